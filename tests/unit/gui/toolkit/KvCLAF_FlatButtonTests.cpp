/*
 * Checks how KvCLAF_FlatButton draws a text button: a frame-only background whose corners square
 * off on connected edges, a frame colour that follows hover, press, enabled state and keyboard
 * focus, text coloured by toggle and hover, and a font factor picked by the exact button text. The
 * renderBackground helper paints the background alone, with frameColour as the background colour,
 * unhovered and unpressed. Other tests call the drawing methods directly with their own states.
 * The focus test needs the button in a live window and skips itself when no focus arrives.
 */
#include <gtest/gtest.h>

#include "gui/toolkit/KvCLAF_FlatButton.h"
#include "LookRenderProbe.h"
#include "SyntheticMouse.h"
#include "WidgetTestSupport.h"

namespace
{
const auto frameColour = juce::Colour (0xffff0000);

juce::Image renderBackground (KvCLAF_FlatButton& look, juce::TextButton& button)
{
    return lookprobe::render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g)
                              { look.drawButtonBackground (g, button, frameColour, false, false); });
}
} // namespace

TEST (KvCLAF_FlatButton, FontFactorIsChosenByTheExactButtonText)
{
    // Only the exact strings "Mode 1" to "Mode 3" get 0.65. A change of case, a trailing space,
    // another number, other text or an empty string all get 0.6.
    const struct
    {
        const char* text;
        float factor;
    } cases[] {
        { "Mode 1", 0.65f },
        { "Mode 2", 0.65f },
        { "Mode 3", 0.65f },
        { "mode 1", 0.6f },
        { "MODE 2", 0.6f },
        { "Mode 1 ", 0.6f },
        { "Mode 4", 0.6f },
        { "LP", 0.6f },
        { "", 0.6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string ("text \"") + c.text + "\"");
        EXPECT_FLOAT_EQ (KvCLAF_FlatButton::fontFactorFor (c.text), c.factor);
    }
}

TEST (KvCLAF_FlatButton, ButtonOnePixelWideOrHighDrawsNoBackground)
{
    // A 1-pixel extent in either direction paints nothing at all, while 2 x 2 already paints.
    // countPainted over the whole render tells the two apart.
    const struct
    {
        int width, height;
        bool drawsSomething;
    } cases[] {
        { 1, 20, false },
        { 20, 1, false },
        { 1, 1, false },
        { 2, 2, true },
        { 30, 20, true },
    };

    KvCLAF_FlatButton look;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.width) + " x " + std::to_string (c.height));
        juce::TextButton button ("b");
        button.setSize (c.width, c.height);

        EXPECT_EQ (lookprobe::countPainted (renderBackground (look, button)) > 0, c.drawsSomething);
    }
}

TEST (KvCLAF_FlatButton, CornersAreSquareOnlyOnConnectedSides)
{
    // Each connected side squares its own two corners, and the other corners stay rounded: left
    // squares both left corners, top both top corners, and left with right squares all four. A
    // corner only counts as painted above half alpha, so faint antialiasing at a rounded corner
    // does not count.
    const struct
    {
        const char* name;
        int connectedEdges;
        bool topLeft, topRight, bottomLeft, bottomRight; // corner pixel painted = square corner
    } cases[] {
        { "alone", 0, false, false, false, false },
        { "left", juce::Button::ConnectedOnLeft, true, false, true, false },
        { "right", juce::Button::ConnectedOnRight, false, true, false, true },
        { "top", juce::Button::ConnectedOnTop, true, true, false, false },
        { "left and right", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, true, true, true, true },
    };

    KvCLAF_FlatButton look;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button ("b");
        button.setSize (40, 24);
        button.setConnectedEdges (c.connectedEdges);

        const auto image = renderBackground (look, button);
        const auto painted = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 128; };

        EXPECT_EQ (painted (0, 0), c.topLeft);
        EXPECT_EQ (painted (39, 0), c.topRight);
        EXPECT_EQ (painted (0, 23), c.bottomLeft);
        EXPECT_EQ (painted (39, 23), c.bottomRight);
        // The edges themselves are always drawn, and the inside never is.
        EXPECT_TRUE (painted (20, 0));
        EXPECT_TRUE (painted (0, 12));
        EXPECT_FALSE (painted (20, 12));
    }
}

TEST (KvCLAF_FlatButton, TextColourFollowsToggleAndHover)
{
    const auto offText = juce::Colour (0xff808080);
    const auto onText = juce::Colour (0xff00ff00);

    // Hover brightens the off text by 0.3 but leaves the on text unchanged.
    const struct
    {
        bool toggled, hovered;
        juce::Colour expected;
    } cases[] {
        { false, false, offText },
        { false, true, offText.brighter (0.3f) },
        { true, false, onText },
        { true, true, onText },
    };

    KvCLAF_FlatButton look;
    juce::TextButton button ("Mode 1");
    button.setColour (juce::TextButton::textColourOffId, offText);
    button.setColour (juce::TextButton::textColourOnId, onText);
    button.setSize (80, 30);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.toggled ? "on" : "off") + (c.hovered ? ", hovered" : ""));
        button.setToggleState (c.toggled, juce::dontSendNotification);

        const auto image = lookprobe::render (80, 30, [&] (juce::Graphics& g)
                                              { look.drawButtonText (g, button, c.hovered, false); });

        // More than 20 pixels within 6 of the expected colour count as the text being drawn in it,
        // which leaves room for antialiased glyph edges in other shades.
        EXPECT_GT (lookprobe::countNear (image, c.expected, 6), 20);
    }
}

TEST (KvCLAF_FlatButton, FrameFollowsHoverPressAndTheEnabledState)
{
    const auto onColour = juce::Colour (0xff0000ff);
    // Hover restrokes the frame in buttonOnColourId brightened by 0.3 at 70% alpha. Pressing
    // shifts the frame by contrasting (0.2), hover alone shifts it by 0.1, and disabling drops it
    // to alpha 76 out of 255, about 30%.
    const auto restroke = onColour.brighter (0.3f).withAlpha (0.7f);

    const struct
    {
        const char* name;
        bool enabled, hovered, down;
        juce::Colour expected; // the middle of the top edge
    } cases[] {
        { "idle", true, false, false, frameColour },
        { "hovered", true, true, false, frameColour.contrasting (0.1f).overlaidWith (restroke) },
        { "pressed", true, false, true, frameColour.contrasting (0.2f) },
        { "pressed and hovered", true, true, true, frameColour.contrasting (0.2f).overlaidWith (restroke) },
        { "disabled", false, false, false, frameColour.withAlpha ((juce::uint8) 76) },
    };

    KvCLAF_FlatButton look;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button ("b");
        button.setColour (juce::TextButton::buttonOnColourId, onColour);
        button.setSize (40, 24);
        button.setEnabled (c.enabled);

        const auto image = lookprobe::render (40, 24, [&] (juce::Graphics& g)
                                              { look.drawButtonBackground (g, button, frameColour, c.hovered, c.down); });

        EXPECT_TRUE (kvtest::nearColour (image.getPixelAt (20, 0), c.expected, 3));
        // Whatever the state, the middle of the 40 x 24 button stays transparent.
        EXPECT_EQ (image.getPixelAt (20, 12).getAlpha(), 0);
    }
}

TEST (KvCLAF_FlatButton, KeyboardFocusDeepensTheFrameColour)
{
    // A muted blue, so that a saturation change moves its channels.
    const auto muted = juce::Colour::fromHSV (0.6f, 0.5f, 0.8f, 1.0f);

    KvCLAF_FlatButton look;
    juce::TextButton button ("b");
    button.setSize (40, 24);
    button.setWantsKeyboardFocus (true);
    // The focus checks need the button in a live window, so onScreen must report ready before the
    // test goes on.
    kvtest::SyntheticMouse onScreen (button);
    ASSERT_TRUE (onScreen.isReady());

    const auto topEdge = [&]
    {
        return lookprobe::render (40, 24, [&] (juce::Graphics& g)
                                  { look.drawButtonBackground (g, button, muted, false, false); })
            .getPixelAt (20, 0);
    };

    // Without focus, the top edge is drawn in the given colour itself.
    EXPECT_TRUE (kvtest::nearColour (topEdge(), muted, 2));

    // The window manager hands the window focus asynchronously; ask until it has.
    button.toFront (true);
    // Each poll grabs focus again only while the button lacks it. Polling stops once it has focus
    // or the 5000 limit passed to pumpUntil runs out.
    const auto focused = kvtest::pumpUntil ([&]
                                            {
                                                if (! button.hasKeyboardFocus (true))
                                                    button.grabKeyboardFocus();
                                                return button.hasKeyboardFocus (true);
                                            },
                                            5000);
    // Without focus the deepened colour cannot appear, so the test is skipped rather than failed.
    if (! focused)
        GTEST_SKIP() << "the window manager gave the test window no keyboard focus";

    EXPECT_TRUE (kvtest::nearColour (topEdge(), muted.withMultipliedSaturation (1.3f), 2));
    // The second check, at a wider tolerance, makes sure the focused edge has clearly moved away
    // from the unfocused colour.
    EXPECT_FALSE (kvtest::nearColour (topEdge(), muted, 6));
}
