#include "gui/toolkit/KvCLAF_ColorButton.h"

void KvCLAF_ColorButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& /*backgroundColour*/,
                                               bool shouldDrawButtonAsHighlighted, bool /*shouldDrawButtonAsDown*/)
{
    const auto r = button.getLocalBounds().toFloat();
    const auto base = button.findColour (juce::TextButton::buttonColourId);

    // The gradient's outer point sits below the button, so the swatch fades
    // towards its lower edge; hovering lights up the centre.
    juce::ColourGradient gradient (base.brighter (shouldDrawButtonAsHighlighted ? 1.0f : 0.1f),
                                   r.getX() + 0.5f * r.getWidth(), r.getY() + 0.5f * r.getHeight(),
                                   base.brighter (0.1f).withAlpha (0.035f),
                                   r.getX() + 0.5f * r.getWidth(), 1.1f * r.getWidth(),
                                   true);
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (r, 4.0f);

    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
}

void KvCLAF_ColorButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
