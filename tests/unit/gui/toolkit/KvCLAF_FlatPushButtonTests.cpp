#include <gtest/gtest.h>

#include "gui/toolkit/KvCLAF_FlatPushButton.h"
#include "LookRenderProbe.h"

TEST (KvCLAF_FlatPushButton, PressedShowsAFilledFaceReleasedOnlyItsFrame)
{
    const auto frameColour = juce::Colour (0xff00ff00);
    const auto onColour = juce::Colour (0xffff0000);

    KvCLAF_FlatPushButton look;
    juce::TextButton button ("R");
    button.setColour (juce::TextButton::buttonColourId, frameColour);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    button.setSize (30, 20);

    const auto draw = [&] (bool down)
    {
        return lookprobe::render (30, 20, [&] (juce::Graphics& g)
                                  { look.drawButtonBackground (g, button, {}, false, down); });
    };

    const auto released = draw (false);
    EXPECT_EQ (released.getPixelAt (0, 0), frameColour);
    EXPECT_EQ (released.getPixelAt (29, 19), frameColour);
    EXPECT_EQ (released.getPixelAt (15, 10).getAlpha(), 0);

    const auto pressed = draw (true);
    EXPECT_EQ (pressed.getPixelAt (15, 10), onColour);
    EXPECT_EQ (pressed.getPixelAt (0, 0), onColour);
    EXPECT_EQ (lookprobe::countNear (pressed, frameColour), 0);
}
