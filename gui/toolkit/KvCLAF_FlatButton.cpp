/*
 * Draws the outlined toggle buttons. The background pass only strokes a 1-pixel rounded frame,
 * tinted by enabled, focus, press and hover state, and fills nothing. The text pass picks the font
 * size from the exact button text and the colour from the toggle and hover state.
 */
#include "gui/toolkit/KvCLAF_FlatButton.h"

float KvCLAF_FlatButton::fontFactorFor (const juce::String& buttonText)
{
    // The mode selector's labels are short and get a slightly larger font.
    if (buttonText == "Mode 1" || buttonText == "Mode 2" || buttonText == "Mode 3")
        return 0.65f;

    return 0.6f;
}

void KvCLAF_FlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Disabled buttons fade to 30% alpha. Focus on the button or any child raises saturation by
    // 30%.
    const auto alphaFactor = button.isEnabled() ? 1.0f : 0.3f;
    const auto saturationFactor = button.hasKeyboardFocus (true) ? 1.3f : 1.0f;

    auto colour = backgroundColour.withMultipliedSaturation (saturationFactor)
                      .withMultipliedAlpha (alphaFactor);

    // Pressed takes precedence over hover, and moves the colour twice as far towards its contrast.
    if (shouldDrawButtonAsDown)
        colour = colour.contrasting (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.contrasting (0.1f);

    // One pixel is taken off, and the path starts at 0.5, to keep the 1-pixel stroke inside the
    // button: a 40x20 button gets a frame from 0.5 to 39.5.
    const auto width = (float) (button.getWidth() - 1);
    const auto height = (float) (button.getHeight() - 1);

    // A button 1 pixel or less in either direction draws no frame.
    if (width <= 0.0f || height <= 0.0f)
        return;

    const auto left = button.isConnectedOnLeft();
    const auto right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop();
    const auto bottom = button.isConnectedOnBottom();

    juce::Path outline;
    // A corner stays round only when neither side it touches is connected; a button connected on
    // the left alone gets square top-left and bottom-left corners.
    outline.addRoundedRectangle (0.5f, 0.5f, width, height, 4.0f, 4.0f,
                                 ! (left || top), ! (right || top),
                                 ! (left || bottom), ! (right || bottom));

    g.setColour (colour);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    // Hover strokes a second frame in the on colour over the first.
    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId).brighter (0.3f).withAlpha (0.7f));
        g.strokePath (outline, juce::PathStrokeType (1.0f));
    }
}

void KvCLAF_FlatButton::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool /*shouldDrawButtonAsDown*/)
{
    const auto area = button.getLocalBounds().reduced (2, 1);
    // The height is truncated: a 24-pixel button has a 22-pixel area, giving 13 (13.2), or 14
    // (14.3) for "Mode 1".
    const auto fontHeight = (float) (int) ((float) area.getHeight() * fontFactorFor (button.getButtonText()));

    g.setFont (juce::Font ("Bold", fontHeight, juce::Font::bold));

    // The toggled colour wins over hover.
    if (button.getToggleState())
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    else if (shouldDrawButtonAsHighlighted)
        g.setColour (button.findColour (juce::TextButton::textColourOffId).brighter (0.3f));
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId));

    // One line, squeezed down to 30% width before the text is cut.
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, 0.3f);
}
