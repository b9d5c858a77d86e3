/*
 * Checks that KvCLAF_ColorButton paints the centre of a 40 x 40 colour button in the button
 * colour, brightened by 0.1 when idle and by 1.0 when hovered. Background and then text are drawn
 * into one image, in the order the button paints itself. The centre pixel is compared with a
 * tolerance of 6.
 */
#include <gtest/gtest.h>

#include "gui/toolkit/KvCLAF_ColorButton.h"
#include "LookRenderProbe.h"

TEST (KvCLAF_ColorButton, SwatchCentreLightsUpWhenHovered)
{
    const auto base = juce::Colour (0xff3060a0);

    KvCLAF_ColorButton look;
    juce::TextButton button ("Colour");
    button.setColour (juce::TextButton::buttonColourId, base);
    button.setSize (40, 40);

    const auto draw = [&] (bool hovered)
    {
        return lookprobe::render (40, 40, [&] (juce::Graphics& g)
                                  {
                                      look.drawButtonBackground (g, button, base, hovered, false);
                                      look.drawButtonText (g, button, hovered, false);
                                  });
    };

    const auto idle = draw (false);
    const auto hovered = draw (true);

    EXPECT_TRUE (lookprobe::isNear (idle.getPixelAt (20, 20), base.brighter (0.1f), 6));
    EXPECT_TRUE (lookprobe::isNear (hovered.getPixelAt (20, 20), base.brighter (1.0f), 6));
    // Whatever the exact amounts, hovering must raise the brightness of the centre.
    EXPECT_GT (hovered.getPixelAt (20, 20).getBrightness(), idle.getPixelAt (20, 20).getBrightness());
}
