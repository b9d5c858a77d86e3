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
    kvtest::ScopedDefaultLook defaultLook { sectionLook };
};

TEST_F (LabelLooksTest, CaptionFontHeightIsSmallerOnlyForTheExactWordRandomizer)
{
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

    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red); // 1-pixel frame, not a fill
    EXPECT_EQ (image.getPixelAt (199, 23), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (5, 12).getAlpha(), 0);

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

        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::darkblue);
        EXPECT_EQ (image.getPixelAt (199, 19), juce::Colours::darkblue);

        const auto ink = kvtest::inkColumns (image, juce::Colours::darkblue);
        ASSERT_FALSE (ink.isEmpty());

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
        EXPECT_EQ (look->getLabelFont (label).getTypefaceName(), "Light");
        EXPECT_FLOAT_EQ (look->getLabelFont (label).getHeight(), 13.0f);
    }
}
} // namespace
