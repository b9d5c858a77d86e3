/*
 * Draws the plate-style toggles. The background pass fills a dark plate and then an inset face in
 * the on or off colour, and stores both rectangles in members. The text pass then sizes and places
 * the label from those members. Every button using this look shares the members, so the text
 * follows whichever background was drawn last.
 */
#include "gui/toolkit/KvCLAF_FlatButton2.h"

void KvCLAF_FlatButton2::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& /*backgroundColour*/,
                                               bool shouldDrawButtonAsHighlighted, bool /*shouldDrawButtonAsDown*/)
{
    outer = button.getLocalBounds().toFloat();
    // The face is inset by 9% of the height, at least 1 pixel: 2.7 for a 30-pixel button.
    inner = outer.reduced (juce::jmax (1.0f, 0.09f * outer.getHeight()));

    const auto toggled = button.getToggleState();
    const auto textOn = button.findColour (juce::TextButton::textColourOnId);

    g.setColour (juce::Colour (0xff050505));
    g.fillRoundedRectangle (outer, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (outer, 4.0f, 1.0f);

    g.setColour (button.findColour (toggled ? juce::TextButton::buttonOnColourId
                                            : juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (inner, 4.0f);

    // The rim of the face is tinted from the on-text colour when toggled, and is faint white
    // otherwise.
    g.setColour (toggled ? textOn.brighter (0.18f).withAlpha (0.38f)
                         : juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (inner, 4.0f, 1.0f);

    // Hover adds a brighter rim over the first.
    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (textOn.brighter (0.2f).withAlpha (0.6f));
        g.drawRoundedRectangle (inner, 4.0f, 1.0f);
    }
}

void KvCLAF_FlatButton2::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                         bool /*shouldDrawButtonAsHighlighted*/, bool /*shouldDrawButtonAsDown*/)
{
    // Text is nudged down by 3% of the face height, at least 1 pixel.
    const auto textArea = inner.withTrimmedTop (juce::jmax (1.0f, 0.03f * inner.getHeight()))
                              .toNearestInt();

    // Font is 52% of the face height: 12.48 for a 24-pixel face.
    g.setFont (juce::Font ("Bold", 0.52f * inner.getHeight(), juce::Font::bold));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.drawFittedText (button.getButtonText(), textArea, juce::Justification::centred, 1, 0.3f);
}
