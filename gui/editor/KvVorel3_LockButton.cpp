/*
 * Builds the padlock toggle from two embedded SVG drawings. They are parsed, stored in the
 * caller's array, recoloured and installed as the button's normal and toggled-on images.
 */
#include "gui/editor/KvVorel3_LockButton.h"

#include "KvBinaryData.h"

std::unique_ptr<juce::DrawableButton> KvVorel3_LockButton::create (std::array<std::unique_ptr<juce::Drawable>, 2>& images)
{
    auto button = std::make_unique<juce::DrawableButton> ("Lock Button", juce::DrawableButton::ImageFitted);
    button->setTooltip (tooltip);

    const auto openDocument = juce::XmlDocument::parse (juce::String::fromUTF8 (KvBinaryData::padlock_open_svg,
                                                                                KvBinaryData::padlock_open_svgSize));
    const auto closedDocument = juce::XmlDocument::parse (juce::String::fromUTF8 (KvBinaryData::padlock_closed_svg,
                                                                                  KvBinaryData::padlock_closed_svgSize));

    // If either drawing fails to parse, neither image is installed and the button stays without
    // images.
    if (openDocument != nullptr && closedDocument != nullptr)
    {
        images[0] = juce::Drawable::createFromSVG (*openDocument);
        images[1] = juce::Drawable::createFromSVG (*closedDocument);

        // The drawings carry one fill colour, swapped for each state's shade.
        if (images[0] != nullptr && images[1] != nullptr)
        {
            images[0]->replaceColour (juce::Colour (0xff4b4b4b), juce::Colour (0xff535353));
            images[1]->replaceColour (juce::Colour (0xff4b4b4b), juce::Colour (0xffdddddd));
            // The open drawing is the normal image and the closed drawing is the normal-on image.
            // The closed padlock therefore shows while the toggle state is on.
            button->setImages (images[0].get(), nullptr, nullptr, nullptr, images[1].get());
        }
    }

    // Each click flips the toggle state, which a button attachment passes on to the parameter.
    button->setClickingTogglesState (true);
    button->setEdgeIndent (1);
    // Both backgrounds are fully transparent, so only the drawing shows in either state.
    button->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    return button;
}
