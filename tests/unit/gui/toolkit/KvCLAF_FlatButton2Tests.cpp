/*
 * Checks how KvCLAF_FlatButton2 paints a toggle button: a near-black plate, an inner face inset
 * from the edge in the off or on button colour, an inner outline whose colour depends on toggle
 * and hover, and bold text sized from the inner face height. Each case renders one or two draw
 * calls into an image, then probes single pixels or the recorded glyph fonts.
 */
#include <gtest/gtest.h>

#include "gui/toolkit/KvCLAF_FlatButton2.h"
#include "LookRenderProbe.h"
#include "WidgetTestSupport.h"

TEST (KvCLAF_FlatButton2, InnerFaceFollowsTheToggleStateOnADarkPlate)
{
    const auto offColour = juce::Colour (0xff00ff00);
    const auto onColour = juce::Colour (0xffff0000);

    KvCLAF_FlatButton2 look;
    juce::TextButton button ("Limiter");
    button.setColour (juce::TextButton::buttonColourId, offColour);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    button.setSize (60, 30);

    for (const auto toggled : { false, true })
    {
        SCOPED_TRACE (toggled ? "on" : "off");
        button.setToggleState (toggled, juce::dontSendNotification);

        const auto image = lookprobe::render (60, 30, [&] (juce::Graphics& g)
                                              { look.drawButtonBackground (g, button, {}, false, false); });

        // The plate shows between the edge and the inner face (inset max(1, 0.09 * 30) = 2.7).
        EXPECT_TRUE (lookprobe::isNear (image.getPixelAt (30, 1), juce::Colour (0xff050505), 25));
        // (30, 15) is the middle of the 30-pixel height, well inside the face. The face takes
        // buttonOnColourId when toggled and buttonColourId otherwise.
        EXPECT_TRUE (lookprobe::isNear (image.getPixelAt (30, 15), toggled ? onColour : offColour, 8));
    }
}

// Button 100 x 50: the inner face is inset by 4.5, so its outline covers row 4
// exactly, over the plate's ff050505.
TEST (KvCLAF_FlatButton2, InnerOutlineFollowsToggleAndHover)
{
    const auto plate = juce::Colour (0xff050505);
    const auto textOn = juce::Colour (0xffa0c0ff);
    // Hover strokes the outline again in the on-text colour, brightened by 0.2 at 60% alpha. This
    // stroke goes over whichever toggle outline lies below, in both toggle states.
    const auto hoverStroke = textOn.brighter (0.2f).withAlpha (0.6f);

    const struct
    {
        bool toggled, hovered;
        juce::Colour expected;
    } cases[] {
        { false, false, plate.overlaidWith (juce::Colours::white.withAlpha (0.1f)) },
        { true, false, plate.overlaidWith (textOn.brighter (0.18f).withAlpha (0.38f)) },
        { false, true, plate.overlaidWith (juce::Colours::white.withAlpha (0.1f)).overlaidWith (hoverStroke) },
        { true, true, plate.overlaidWith (textOn.brighter (0.18f).withAlpha (0.38f)).overlaidWith (hoverStroke) },
    };

    KvCLAF_FlatButton2 look;
    juce::TextButton button ("Limiter");
    button.setColour (juce::TextButton::buttonColourId, plate);
    // Both face colours equal the plate, so the face cannot be told apart from the plate and only
    // the outline changes between cases. The centre check confirms the face stays plate-coloured.
    button.setColour (juce::TextButton::buttonOnColourId, plate);
    button.setColour (juce::TextButton::textColourOnId, textOn);
    button.setSize (100, 50);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.toggled ? "on" : "off") + (c.hovered ? ", hovered" : ""));
        button.setToggleState (c.toggled, juce::dontSendNotification);

        const auto image = lookprobe::render (100, 50, [&] (juce::Graphics& g)
                                              { look.drawButtonBackground (g, button, {}, c.hovered, false); });

        EXPECT_TRUE (kvtest::nearColour (image.getPixelAt (50, 4), c.expected, 2));
        EXPECT_TRUE (kvtest::nearColour (image.getPixelAt (50, 25), plate, 1));
    }
}

TEST (KvCLAF_FlatButton2, TextIsBoldAtAboutHalfTheInnerHeight)
{
    KvCLAF_FlatButton2 look;
    juce::TextButton button ("Limiter");
    button.setSize (100, 50);

    const auto recording = lookprobe::record (100, 50, [&] (juce::Graphics& g)
                                              {
                                                  look.drawButtonBackground (g, button, {}, false, false);
                                                  look.drawButtonText (g, button, false, false);
                                              });

    // "Limiter" has seven letters, so seven glyph fonts are recorded, one for each.
    ASSERT_EQ (recording.glyphFonts.size(), 7u);

    for (const auto& font : recording.glyphFonts)
    {
        EXPECT_EQ (font.getTypefaceName(), "Bold");
        // The face inset is 0.09 x 50 = 4.5, so the inner height is 50 - 2 x 4.5 = 41. Every glyph
        // is therefore 21.32 high.
        EXPECT_FLOAT_EQ (font.getHeight(), 0.52f * 41.0f); // not rounded
    }
}
