/*
 * Tests the two label looks, the section caption and the tooltip bar. It covers the caption's
 * font-height rule, where each look draws its background and text, and which font each reports and
 * draws with. Each render goes through drawLabel with the look attached only for that call. A
 * recording renderer reads back the fonts of the drawn glyphs.
 */
#include "gui/toolkit/KvCLAF_TooltipLabel.h"
#include "gui/toolkit/KvVorel3_CLAF_SectionLabel.h"

#include "LookTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class LabelLooksTest : public ::testing::Test
{
protected:
    juce::Image render (juce::Label& label, juce::LookAndFeel& look)
    {
        // Attaching only around the draw and detaching before returning means no label keeps a
        // pointer to a look once the test moves on.
        label.setLookAndFeel (&look);
        juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
        {
            juce::Graphics g (image);
            look.drawLabel (g, label);
        }
        label.setLookAndFeel (nullptr);
        return image;
    }

    KvVorel3_CLAF_SectionLabel sectionLook;
    KvCLAF_TooltipLabel tooltipLook;
    // Built after sectionLook, since members initialise in declaration order.
    kvtest::ScopedDefaultLook defaultLook { sectionLook };
};

TEST_F (LabelLooksTest, CaptionFontHeightIsSmallerOnlyForTheExactWordRandomizer)
{
    // Most captions get 0.6 of the label height (24 at 40, 15 at 25). The exact word Randomizer
    // gets half, truncated (20 at 40, 12 at 25), while lower-case randomizer follows the usual
    // rule.
    const struct
    {
        const char* text;
        int labelHeight;
        int fontHeight;
    } cases[] = { { "Randomizer", 40, 20 }, { "randomizer", 40, 24 }, { "Input", 40, 24 },
                  { "Randomizer", 25, 12 }, { "Output", 25, 15 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + " " + juce::String (c.labelHeight));
        EXPECT_EQ (KvVorel3_CLAF_SectionLabel::getCaptionFontHeight (c.text, c.labelHeight), c.fontHeight);
    }
}

TEST_F (LabelLooksTest, SectionCaptionIsCentredAndFramedWhateverItsJustification)
{
    juce::Label label ({}, "Input");
    label.setSize (200, 24);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
    label.setColour (juce::Label::textColourId, juce::Colours::white);

    const auto image = render (label, sectionLook);

    // Red at opposite corners but transparent inside shows the background colour is drawn as an
    // outline.
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red); // 1-pixel frame, not a fill
    EXPECT_EQ (image.getPixelAt (199, 23), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (5, 12).getAlpha(), 0);

    // Measuring ink inside the frame keeps the red outline out of the extent; centredLeft is
    // ignored and the text centres on 99.
    const auto ink = kvtest::inkColumns (image.getClippedImage ({ 1, 1, 198, 22 }), juce::Colours::transparentBlack);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR ((ink.getStart() + ink.getEnd()) / 2, 99, 4);
}

TEST_F (LabelLooksTest, TooltipLabelFillsAndKeepsItsOwnJustification)
{
    const struct
    {
        juce::Justification justification;
        int expectedCentre; // -1: text starts at the left
    } cases[] = { { juce::Justification::centredLeft, -1 }, { juce::Justification::centred, 99 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.justification.getFlags());
        juce::Label label ({}, "Cutoff");
        label.setSize (200, 20);
        label.setJustificationType (c.justification);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::darkblue);
        label.setColour (juce::Label::textColourId, juce::Colours::white);

        const auto image = render (label, tooltipLook);

        // Unlike the caption, the tooltip bar fills its whole area with the background colour.
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::darkblue);
        EXPECT_EQ (image.getPixelAt (199, 19), juce::Colours::darkblue);

        const auto ink = kvtest::inkColumns (image, juce::Colours::darkblue);
        ASSERT_FALSE (ink.isEmpty());

        // A left-justified label must start its ink within 4 pixels of the edge; a centred one
        // must sit around the middle.
        if (c.expectedCentre < 0)
            EXPECT_LE (ink.getStart(), 4);
        else
            EXPECT_NEAR ((ink.getStart() + ink.getEnd()) / 2, c.expectedCentre, 4);
    }
}

TEST_F (LabelLooksTest, LabelFontIsTheLabelsOwn)
{
    juce::Label label;
    label.setFont (juce::Font ("Light", 13.0f, juce::Font::italic));

    for (auto* look : std::initializer_list<juce::LookAndFeel*> { &sectionLook, &tooltipLook })
    {
        // Both looks report the label's own font, even though drawLabel draws with Medium or Bold,
        // as the next test checks.
        EXPECT_EQ (look->getLabelFont (label).getTypefaceName(), "Light");
        EXPECT_FLOAT_EQ (look->getLabelFont (label).getHeight(), 13.0f);
    }
}
TEST_F (LabelLooksTest, CaptionIsMediumAndTooltipBarBoldAtFourFifthsOfTheHeight)
{
    // Section captions are drawn at 0.6 of the label height and tooltip bars at 0.8, rounded to
    // the nearest whole size as the notes beside the rows show.
    const struct
    {
        const char* name;
        juce::LookAndFeel* look;
        int labelHeight;
        const char* typeface;
        float fontHeight;
    } cases[] = {
        { "section", &sectionLook, 24, "Medium", 14.0f }, // round (14.4)
        { "section", &sectionLook, 30, "Medium", 18.0f },
        { "tooltip", &tooltipLook, 20, "Bold", 16.0f },
        { "tooltip", &tooltipLook, 23, "Bold", 18.0f },   // round (18.4)
        { "tooltip", &tooltipLook, 24, "Bold", 19.0f },   // round (19.2)
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.labelHeight));
        juce::Label label ({}, "Cutoff");
        label.setSize (300, c.labelHeight);
        label.setColour (juce::Label::textColourId, juce::Colours::white);

        const auto recording = lookprobe::record (300, c.labelHeight, [&] (juce::Graphics& g) { c.look->drawLabel (g, label); });

        // The recording renderer notes six glyphs, one per letter of Cutoff.
        ASSERT_EQ (recording.glyphFonts.size(), 6u);

        for (const auto& font : recording.glyphFonts)
        {
            EXPECT_EQ (font.getTypefaceName(), c.typeface);
            EXPECT_FLOAT_EQ (font.getHeight(), c.fontHeight);
        }
    }
}
} // namespace
