#include <gtest/gtest.h>

#include "gui/toolkit/KvCLAF_FlatPushButton.h"
#include "LookRenderProbe.h"
#include "SyntheticMouse.h"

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

// The text turns to the on colour only while a mouse button is held on the
// button: a button held down by other means keeps the off colour.
TEST (KvCLAF_FlatPushButton, TextTakesTheOnColourOnlyUnderAHeldMouseButton)
{
    const auto offText = juce::Colour (0xff606060);
    const auto onText = juce::Colour (0xffffff00);

    KvCLAF_FlatPushButton look;
    juce::TextButton button ("RANDOM");
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff00ff00));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffff0000));
    button.setColour (juce::TextButton::textColourOffId, offText);
    button.setColour (juce::TextButton::textColourOnId, onText);
    button.setSize (80, 30);
    button.setLookAndFeel (&look);

    const auto textIn = [&] (juce::Colour colour) { return lookprobe::countNear (lookprobe::render (button), colour, 6); };

    {
        kvtest::SyntheticMouse mouse (button);
        ASSERT_TRUE (mouse.isReady());

        mouse.hover();
        ASSERT_TRUE (button.isOver());
        EXPECT_GT (textIn (offText.brighter (0.3f)), 20);
        EXPECT_EQ (textIn (onText), 0);

        mouse.press();
        ASSERT_TRUE (button.isMouseButtonDown());
        EXPECT_GT (textIn (onText), 20);

        mouse.release();
        mouse.leave();
        EXPECT_GT (textIn (offText), 20);
        EXPECT_EQ (textIn (onText), 0);
    }

    // Held down without the mouse, as by the keyboard: a filled face, and the
    // text as under a hovering mouse (the framework draws a down button highlighted).
    button.setState (juce::Button::buttonDown);
    EXPECT_GT (textIn (offText.brighter (0.3f)), 20);
    EXPECT_EQ (textIn (onText), 0);

    button.setLookAndFeel (nullptr);
}
