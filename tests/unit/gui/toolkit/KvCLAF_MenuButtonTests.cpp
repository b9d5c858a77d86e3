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
        return lookprobe::isNear (image.getPixelAt ((int) (0.65f * (float) image.getWidth()), (int) (0.3f * (float) image.getHeight())), textColour);
    }

    bool rightArrowShown (const juce::Image& image) const
    {
        return lookprobe::isNear (image.getPixelAt ((int) (0.35f * (float) image.getWidth()), (int) (0.3f * (float) image.getHeight())), textColour);
    }

    KvCLAF_MenuButton look;
    juce::TextButton button;
};
} // namespace

TEST_F (MenuButtonFixture, ArrowTextsShowOnlyTheirArrowOtherTextsOnlyText)
{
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

        if (! c.leftArrow && ! c.rightArrow)
        {
            EXPECT_EQ (lookprobe::countNear (face, textColour), 0);
        }

        EXPECT_EQ (lookprobe::countNear (text(), textColour) > 0, c.drawsText);
    }
}

TEST_F (MenuButtonFixture, GeometryIsRebuiltOnlyWhenTheSizeChanges)
{
    button.setButtonText ("<");

    background();
    EXPECT_EQ (look.getGeometryBuildCount(), 1);

    background();
    EXPECT_EQ (look.getGeometryBuildCount(), 1);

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

    EXPECT_TRUE (lookprobe::isNear (released.getPixelAt (30, 20), faceColour, 8));
    EXPECT_TRUE (lookprobe::isNear (pressed.getPixelAt (30, 20), onColour, 8));
    // The outer 1-pixel rim keeps the face colour.
    EXPECT_TRUE (lookprobe::isNear (pressed.getPixelAt (0, 0), faceColour, 8));
}
