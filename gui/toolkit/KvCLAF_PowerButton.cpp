/*
 * Draws a toggle button as a power symbol: an open ring and a rounded stem in the on or off
 * colour, framed on hover, with no text.
 */
#include "gui/toolkit/KvCLAF_PowerButton.h"

void KvCLAF_PowerButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& /*backgroundColour*/,
                                               bool shouldDrawButtonAsHighlighted, bool /*shouldDrawButtonAsDown*/)
{
    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);
    const auto colour = button.getToggleState() ? onColour
                                                : button.findColour (juce::TextButton::buttonColourId);
    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();
    const auto pi = juce::MathConstants<float>::pi;

    // Ring open at the top, where the stem goes.
    const auto r = 0.45f * width;
    juce::Path ring;
    // Angles run clockwise from twelve o'clock, so 0.2π to 1.8π leaves a 72° gap centred on top;
    // the inner radius is 0.69 of r.
    ring.addPieSegment (0.5f * width - r, 0.5f * height - r, 2.0f * r, 2.0f * r, 0.2f * pi, 1.8f * pi, 0.69f);
    ring.closeSubPath();

    g.setColour (colour);
    g.fillPath (ring);

    const auto bounds = button.getLocalBounds();
    // For a 40-pixel button, side is 17, leaving a 6-pixel stem over the top 55% of the height.
    const auto side = (int) (0.447f * width);
    const auto stem = bounds.withTrimmedBottom ((int) (0.45f * height))
                          .withTrimmedLeft (side)
                          .withTrimmedRight (side);
    g.fillRoundedRectangle (stem.toFloat(), 3.0f);

    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (onColour.withAlpha (0.7f));
        g.drawRect (bounds, 1);
    }
}

void KvCLAF_PowerButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
