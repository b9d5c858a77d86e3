/*
 * Draws the randomizer push buttons. The background pass records the button's bounds in
 * lastBounds, and the text pass sizes and places the label from them, so it relies on running
 * second.
 */
#include "gui/toolkit/KvCLAF_FlatPushButton.h"

void KvCLAF_FlatPushButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& /*backgroundColour*/,
                                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    lastBounds = button.getLocalBounds();

    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);

    // Pressed fills the face with the on colour. Released draws only a frame in the button colour.
    if (shouldDrawButtonAsDown)
    {
        g.setColour (onColour);
        g.fillRect (lastBounds);
    }
    else
    {
        g.setColour (button.findColour (juce::TextButton::buttonColourId));
        g.drawRect (lastBounds, 1);
    }

    // Hover frames the button in the on colour, drawn over the frame above.
    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (onColour);
        g.drawRect (lastBounds, 1);
    }
}

void KvCLAF_FlatPushButton::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                            bool shouldDrawButtonAsHighlighted, bool /*shouldDrawButtonAsDown*/)
{
    // Font is 65% of the height: 13 for a 20-pixel button.
    g.setFont (juce::Font ("Bold", 0.65f * (float) lastBounds.getHeight(), juce::Font::bold));

    // The text colour follows whether a mouse button is held on the button, not the down flag
    // passed in.
    if (button.isMouseButtonDown())
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    else if (shouldDrawButtonAsHighlighted)
        g.setColour (button.findColour (juce::TextButton::textColourOffId).brighter (0.3f));
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId));

    g.drawFittedText (button.getButtonText(), lastBounds, juce::Justification::centred, 1, 0.3f);
}
