/*
 * Checks the menu-button look by rendering its background and text into images, then sampling
 * single pixels or counting pixels near a colour. The fixture holds one 60 × 40 TextButton with
 * fixed face, on and text colours, and background() and text() each draw one part with highlight
 * and down both false. A text of exactly "<" or ">" becomes an arrow drawn by the background, and
 * any other text is drawn as text. The look's geometry build count shows that its shapes are
 * cached per button size, and the text drawing relies on that cache.
 */
#include <gtest/gtest.h>

#include "gui/toolkit/KvCLAF_MenuButton.h"
#include "LookRenderProbe.h"

namespace
{
const auto faceColour = juce::Colour (0xff101010);
const auto onColour = juce::Colour (0xff2040ff);
const auto textColour = juce::Colour (0xffff0000);

struct MenuButtonFixture : public ::testing::Test
{
    // The off and on text colours are the same, so any drawn text or arrow can be found with
    // textColour whatever the button's state.
    MenuButtonFixture()
    {
        button.setColour (juce::TextButton::buttonColourId, faceColour);
        button.setColour (juce::TextButton::buttonOnColourId, onColour);
        button.setColour (juce::TextButton::textColourOffId, textColour);
        button.setColour (juce::TextButton::textColourOnId, textColour);
        button.setSize (60, 40);
    }

    juce::Image background()
    {
        return lookprobe::render (button.getWidth(), button.getHeight(), [this] (juce::Graphics& g)
                                  { look.drawButtonBackground (g, button, faceColour, false, false); });
    }

    juce::Image text()
    {
        return lookprobe::render (button.getWidth(), button.getHeight(), [this] (juce::Graphics& g)
                                  { look.drawButtonText (g, button, false, false); });
    }

    // Inside one arrow and outside the other: the upper arm of "<" is on the
    // right, that of ">" on the left.
    bool leftArrowShown (const juce::Image& image) const
    {
        // For 60 × 40 this samples (39, 12). That point lies on the upper arm of "<" and on bare
        // face for ">", so each probe tells the two arrows apart.
        return lookprobe::isNear (image.getPixelAt ((int) (0.65f * (float) image.getWidth()), (int) (0.3f * (float) image.getHeight())), textColour);
    }

    bool rightArrowShown (const juce::Image& image) const
    {
        // The mirror probe at (21, 12) lies on the upper arm of ">" and outside "<".
        return lookprobe::isNear (image.getPixelAt ((int) (0.35f * (float) image.getWidth()), (int) (0.3f * (float) image.getHeight())), textColour);
    }

    KvCLAF_MenuButton look;
    juce::TextButton button;
};
} // namespace

TEST_F (MenuButtonFixture, ArrowTextsShowOnlyTheirArrowOtherTextsOnlyText)
{
    // Only the exact one-character texts become arrows; "<<" and "< Back" start with the same
    // character but still count as ordinary text.
    const struct
    {
        const char* text;
        bool leftArrow, rightArrow, drawsText;
    } cases[] {
        { "<", true, false, false },
        { ">", false, true, false },
        { "<<", false, false, true },
        { "< Back", false, false, true },
        { "Menu", false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string ("text \"") + c.text + "\"");
        button.setButtonText (c.text);

        const auto face = background();
        EXPECT_EQ (leftArrowShown (face), c.leftArrow);
        EXPECT_EQ (rightArrowShown (face), c.rightArrow);

        // A face without an arrow must hold no pixel near the text colour, so the background never
        // draws text itself.
        if (! c.leftArrow && ! c.rightArrow)
        {
            EXPECT_EQ (lookprobe::countNear (face, textColour), 0);
        }

        // For "<" and ">" drawButtonText draws nothing, so the arrow comes from the background
        // alone and is never drawn twice.
        EXPECT_EQ (lookprobe::countNear (text(), textColour) > 0, c.drawsText);
    }
}

TEST_F (MenuButtonFixture, GeometryIsRebuiltOnlyWhenTheSizeChanges)
{
    button.setButtonText ("<");

    // The first draw at 60 × 40 builds the geometry once, and a second draw at the same size
    // reuses it.
    background();
    EXPECT_EQ (look.getGeometryBuildCount(), 1);

    background();
    EXPECT_EQ (look.getGeometryBuildCount(), 1);

    // A new size forces exactly one rebuild, and the probe scales with it: at 100 × 24 it samples
    // (65, 7), which must still lie on the rebuilt arrow.
    button.setSize (100, 24);
    const auto resized = background();
    EXPECT_EQ (look.getGeometryBuildCount(), 2);
    EXPECT_TRUE (leftArrowShown (resized));
}

TEST_F (MenuButtonFixture, PressedButtonFillsItsInnerFace)
{
    button.setButtonText ("Save");

    const auto released = background();
    const auto pressed = lookprobe::render (button.getWidth(), button.getHeight(), [this] (juce::Graphics& g)
                                            { look.drawButtonBackground (g, button, faceColour, false, true); });

    // The centre (30, 20) lies inside the inner face; the tolerance of 8 allows for anti-aliasing.
    EXPECT_TRUE (lookprobe::isNear (released.getPixelAt (30, 20), faceColour, 8));
    EXPECT_TRUE (lookprobe::isNear (pressed.getPixelAt (30, 20), onColour, 8));
    // The outer 1-pixel rim keeps the face colour.
    EXPECT_TRUE (lookprobe::isNear (pressed.getPixelAt (0, 0), faceColour, 8));
}

TEST_F (MenuButtonFixture, InnerFrameIsStrongerUnderTheMouse)
{
    button.setButtonText ("Save");
    // A clear face leaves only the inner frame (x 1, y 1 .. 38) in the on colour.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);

    for (const bool hovered : { false, true })
    {
        SCOPED_TRACE (hovered ? "hovered" : "idle");
        const auto image = lookprobe::render (60, 40, [&] (juce::Graphics& g)
                                              { look.drawButtonBackground (g, button, faceColour, hovered, false); });

        const auto innerFrame = image.getPixelAt (1, 20);
        EXPECT_EQ (innerFrame.getAlpha(), hovered ? 212 : 74); // 0.83 and 0.29 of 255
        EXPECT_TRUE (lookprobe::isNear (innerFrame.withAlpha (1.0f), onColour, 3));
        // With a clear face, the outer rim at x 0 and the centre draw nothing, so the frame at x 1
        // is the only ink.
        EXPECT_EQ (image.getPixelAt (0, 20).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (30, 20).getAlpha(), 0);
    }
}

TEST_F (MenuButtonFixture, TextBrightensUnderTheMouseAndTakesTheOnColourWhenDown)
{
    const auto offText = juce::Colour (0xff404040);
    const auto onText = juce::Colour (0xff00ff00);
    button.setButtonText ("Save");
    button.setColour (juce::TextButton::textColourOffId, offText);
    button.setColour (juce::TextButton::textColourOnId, onText);

    // Hovering alone brightens the off colour by 0.8, and hovered plus down switches to the on
    // colour.
    const struct
    {
        bool hovered, down;
        juce::Colour expected;
    } cases[] {
        { false, false, offText },
        { true, false, offText.brighter (0.8f) },
        { true, true, onText },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.hovered ? "hovered" : "idle") + (c.down ? ", down" : ""));
        background(); // the text uses the geometry the background caches
        const auto image = lookprobe::render (60, 40, [&] (juce::Graphics& g)
                                              { look.drawButtonText (g, button, c.hovered, c.down); });

        EXPECT_GT (lookprobe::countNear (image, c.expected, 6), 20);
        // No state may show the off colour brightened by only 0.3, so the hover brightening here
        // is the stronger 0.8.
        EXPECT_EQ (lookprobe::countNear (image, offText.brighter (0.3f), 6), 0);
    }
}
