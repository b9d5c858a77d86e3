/*
 * Tests the shared panel base and its centre-snapping slider. It covers the snap window around
 * 0.5, the default palette and empty layout of a fresh panel, the order in which setBaseColour
 * stores and applies colours, and the house style setupSlider gives a knob. Small subclasses that
 * record overridden calls expose what the base does on them.
 */
#include "gui/toolkit/KvVorel3_GuiCommon.h"

#include <gtest/gtest.h>

namespace
{
struct SnapCase
{
    double attempted;
    double expected;
};

class SnapSliderCenterTest : public ::testing::TestWithParam<SnapCase>
{
};

// The cases pin an open window. (double) 0.47f, the float edge itself, stays put, while 0.47 just
// above it snaps. 0.53 lies above float (0.53) and stays, while 0.5299999 below it snaps.
TEST_P (SnapSliderCenterTest, SnapsOnlyInsideTheSinglePrecisionWindow)
{
    KvVorel3_GuiCommon::SnapSlider_Center slider;
    const auto c = GetParam();

    // Both drag modes must give the same answer, so the snap does not depend on the kind of drag.
    EXPECT_EQ (slider.snapValue (c.attempted, juce::Slider::absoluteDrag), c.expected);
    EXPECT_EQ (slider.snapValue (c.attempted, juce::Slider::velocityDrag), c.expected);
}

// The window edges are float(0.47) and float(0.53), both just below their decimals.
INSTANTIATE_TEST_SUITE_P (Window, SnapSliderCenterTest,
                          ::testing::Values (SnapCase { 0.47, 0.5 },
                                             SnapCase { 0.53, 0.53 },
                                             SnapCase { 0.4699999, 0.4699999 },
                                             SnapCase { 0.5300001, 0.5300001 },
                                             SnapCase { (double) 0.47f, (double) 0.47f },
                                             SnapCase { 0.5299999, 0.5 },
                                             SnapCase { 0.5, 0.5 },
                                             SnapCase { 0.0, 0.0 },
                                             SnapCase { 1.0, 1.0 }));

/** A panel that records what the base calls on it. */
struct RecordingPanel : public KvVorel3_GuiCommon
{
    // Copies entry 4 at the moment of the call, so a test can tell whether setBaseColour stored
    // the colour before calling this.
    void applyColours() override
    {
        ++applyCount;
        colourSeenByApply = colours[4];
    }

    int applyCount = 0;
    juce::Colour colourSeenByApply;
};

struct LookChangeCountingSlider : public juce::Slider
{
    // Counts notifications, so a test can see whether a repeated setLookAndFeel sends another.
    void lookAndFeelChanged() override { ++lookChanges; }
    int lookChanges = 0;
};

TEST (KvVorel3_GuiCommon, FreshPanelHasDefaultPaletteAndEmptyLayout)
{
    KvVorel3_GuiCommon panel;

    const juce::uint32 expected[] = { 0xff000000, 0xff909090, 0xff2f3337, 0xff0b0d0e,
                                      0xff59bed2, 0xff121212, 0xff606060, 0x50eb6ea0 };

    // Compares each palette entry by raw ARGB, so alpha is checked along with colour.
    for (int i = 0; i < KvVorel3_CommonColor::numColours; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (panel.colours[(size_t) i].getARGB(), expected[i]);
    }

    EXPECT_TRUE (panel.localArea.isEmpty());
    EXPECT_EQ (panel.localArea, juce::Rectangle<int>());
    EXPECT_EQ (panel.localAreaF, juce::Rectangle<float>());
    EXPECT_FALSE (panel.isTimerRunning());
    EXPECT_FALSE (panel.isUpdatePending());
    EXPECT_TRUE (panel.getName().isEmpty());
}

TEST (KvVorel3_GuiCommon, SetBaseColourStoresEntryFourBeforeApplyingColours)
{
    RecordingPanel panel;
    const juce::Colour picked (0xffe04020);

    panel.setBaseColour (picked);

    // There must be exactly one applyColours call, and it already saw the new colour. Entries 0
    // and 2 keep their defaults, so only entry 4 is replaced.
    EXPECT_EQ (panel.applyCount, 1);
    EXPECT_EQ (panel.colourSeenByApply, picked);
    EXPECT_EQ (panel.colours[4], picked);
    EXPECT_EQ (panel.colours[0].getARGB(), 0xff000000u);
    EXPECT_EQ (panel.colours[2].getARGB(), 0xff2f3337u);
}

TEST (KvVorel3_GuiCommon, SetupSliderMakesAHouseStyleKnob)
{
    KvVorel3_GuiCommon panel;
    panel.setBaseColour (juce::Colour (0xff4080c0));
    juce::Slider first, knob;
    juce::LookAndFeel_V4 look;

    panel.addAndMakeVisible (first);
    panel.setupSlider (&knob, &look, "Level", "Level  :  adjusts the input level");

    EXPECT_EQ (knob.getParentComponent(), &panel);
    // first was added earlier, so index 1 shows setupSlider adds the knob after existing children.
    EXPECT_EQ (panel.getIndexOfChildComponent (&knob), 1); // appended at the end of the z-order
    EXPECT_TRUE (knob.isVisible());
    EXPECT_EQ (knob.getName(), "Level");
    EXPECT_EQ (knob.getTooltip(), "Level  :  adjusts the input level");
    EXPECT_EQ (&knob.getLookAndFeel(), &look);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);

    const auto rotary = knob.getRotaryParameters();
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 4.08407021f);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.48230076f);
    EXPECT_FALSE (rotary.stopAtEnd);

    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getInterval(), 0.0);

    EXPECT_EQ (knob.findColour (juce::Slider::rotarySliderOutlineColourId), juce::Colours::black);
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxOutlineColourId), panel.colours[0]);
    // The thumb takes the base colour darkened by 0.1, while the text-box outline reuses palette
    // entry 0.
    EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId), juce::Colour (0xff4080c0).darker (0.1f));
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xffccccccu);

    // look is declared after knob and so is destroyed first; clearing it here keeps the knob from
    // pointing at it past that point.
    knob.setLookAndFeel (nullptr);
}

TEST (KvVorel3_GuiCommon, SetupSliderTwiceWithTheSameLookSendsOneLookChange)
{
    KvVorel3_GuiCommon panel;
    LookChangeCountingSlider knob;
    juce::LookAndFeel_V4 look;

    panel.setupSlider (&knob, &look, "Drive", "first");
    const int afterFirst = knob.lookChanges;
    panel.setupSlider (&knob, &look, "Drive", "second");

    EXPECT_GE (afterFirst, 1);
    // JUCE sends lookAndFeelChanged only when the look pointer changes, so the repeat call adds
    // none while still replacing the tooltip.
    EXPECT_EQ (knob.lookChanges, afterFirst);
    EXPECT_EQ (knob.getTooltip(), "second");

    knob.setLookAndFeel (nullptr);
}
} // namespace
