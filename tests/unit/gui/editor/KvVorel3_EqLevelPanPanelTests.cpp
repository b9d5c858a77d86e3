/*
 * Checks the equaliser panel and the level/pan panel against the rectangles from
 * KvVorel3_PanelLayouts, their parameter bindings and tooltips, centre snapping, band-icon drawing
 * and recolouring. The fixture inherits ProcessorState ahead of ::testing::Test, so its state
 * exists before the two panel members are built on it. The constructor then sizes both panels.
 * Each test recomputes the expected layout from the panel's current local bounds rather than from
 * fixed numbers.
 */
#include <gtest/gtest.h>

#include "gui/editor/KvVorel3_EqPanel.h"
#include "gui/editor/KvVorel3_LevelPanPanel.h"
#include "unit/gui/editor/PanelTestSupport.h"

using namespace kvtest;
namespace L = KvVorel3_PanelLayouts;

namespace
{
struct EqAndLevelPan : ProcessorState, ::testing::Test
{
    EqAndLevelPan()
    {
        // Each test compares against a layout computed from getLocalBounds, so these sizes only
        // pick the case under test.
        eq.setSize (163, 188);
        levelPan.setSize (85, 188);
    }

    KvVorel3_EqPanel eq { state };
    KvVorel3_LevelPanPanel levelPan { state };
};

// One tooltip is shared by all three gain knobs and one by all three frequency knobs, so the
// bindings table can reuse them.
constexpr const char* gainTip = "Gain :  sets the amount of boost or cut";
constexpr const char* freqTip = "Freq  :  sets the center or turnover frequencies";
} // namespace

TEST_F (EqAndLevelPan, ChildrenTakeTheirLayoutRectangles)
{
    // The expected rectangles come from the same compute call the panel uses on its own bounds, so
    // this checks placement, not particular pixel values.
    const auto e = L::EqPanel::compute (eq.getLocalBounds());
    EXPECT_EQ (eq.getCaption().getBounds(), e.caption);
    EXPECT_EQ (eq.getPowerButton().getBounds(), e.powerButton);
    for (int band = 0; band < KvVorel3_EqPanel::numBands; ++band)
    {
        EXPECT_EQ (eq.getGainKnob (band).getBounds(), e.gainKnobs[(size_t) band]);
        EXPECT_EQ (eq.getFreqKnob (band).getBounds(), e.freqKnobs[(size_t) band]);
    }

    const auto l = L::LevelPanPanel::compute (levelPan.getLocalBounds());
    EXPECT_EQ (levelPan.getAmpKnob().getBounds(), l.ampKnob);
    EXPECT_EQ (levelPan.getPanKnob().getBounds(), l.panKnob);
}

TEST_F (EqAndLevelPan, ControlsCarryTheirNamesTooltipsAndParameters)
{
    // Each row gives the control, its expected component name, tooltip and parameter ID; the power
    // button is the only row with an empty name.
    const BoundControl cases[] = {
        { &eq.getGainKnob (0), "Gain", gainTip, "eq_low_g" },
        { &eq.getGainKnob (1), "Gain", gainTip, "eq_mid_g" },
        { &eq.getGainKnob (2), "Gain", gainTip, "eq_hi_g" },
        { &eq.getFreqKnob (0), "Freq", freqTip, "eq_low_f" },
        { &eq.getFreqKnob (1), "Freq", freqTip, "eq_mid_f" },
        { &eq.getFreqKnob (2), "Freq", freqTip, "eq_hi_f" },
        { &eq.getPowerButton(), "", "Power Button  :  toggles the on/off state of 3band equalizer", "eq_on" },
        { &levelPan.getAmpKnob(), "Amp", "AMP  :   sets the amp level of filter output", "filt_amp" },
        { &levelPan.getPanKnob(), "Pan", "Pan  :   sets the pan position of filter output", "filt_pan" },
    };

    for (const auto& c : cases)
        expectBoundControl (*this, c);

    // The power button carries no text of its own, and the EQ caption is a fixed, non-editable
    // label.
    EXPECT_TRUE (eq.getPowerButton().getButtonText().isEmpty());
    EXPECT_EQ (eq.getCaption().getText(), "EQ");
    EXPECT_FALSE (eq.getCaption().isEditable());
}

TEST_F (EqAndLevelPan, EveryKnobButAmpSnapsToTheCentre)
{
    struct Case
    {
        juce::Slider* knob;
        bool snaps;
    };

    const Case cases[] = {
        { &eq.getGainKnob (0), true }, { &eq.getGainKnob (1), true }, { &eq.getGainKnob (2), true },
        { &eq.getFreqKnob (0), true }, { &eq.getFreqKnob (1), true }, { &eq.getFreqKnob (2), true },
        { &levelPan.getPanKnob(), true }, { &levelPan.getAmpKnob(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knob->getName());
        // A value of 0.52 just off centre is passed through snapValue: a snapping knob returns
        // 0.5, while the amp knob returns 0.52 unchanged.
        EXPECT_EQ (c.knob->snapValue (0.52, juce::Slider::absoluteDrag), c.snaps ? 0.5 : 0.52);
    }
}

TEST_F (EqAndLevelPan, BandIconsAreDrawnAndRebuiltFromScratchOnEveryLayout)
{
    std::array<juce::String, 3> first;
    for (int band = 0; band < 3; ++band)
        first[(size_t) band] = eq.getIconPath (band).toString();

    // Resizing away and back must leave each icon path string identical to the first one, so a
    // relayout cannot leave old segments in the path.
    eq.setSize (300, 400);
    eq.setSize (163, 188);

    const auto image = render (eq);
    const auto layout = L::EqPanel::compute (eq.getLocalBounds());

    for (int band = 0; band < 3; ++band)
    {
        SCOPED_TRACE (band);
        EXPECT_EQ (eq.getIconPath (band).toString(), first[(size_t) band]);
        // Each icon's rectangle must hold more than ten pixels within tolerance 8 of the icon
        // grey, which shows the icon is actually painted there.
        EXPECT_GT (countNear (image, layout.icons[(size_t) band].getSmallestIntegerContainer(), juce::Colour (0xff909090), 8), 10);
    }

    // Even at a 12 by 9 panel the stroke width must not drop below one pixel.
    eq.setSize (12, 9);
    EXPECT_GE (eq.getIconStrokeWidth(), 1.0f);
}

TEST_F (EqAndLevelPan, BaseColourRecoloursKnobsAndPowerButtonOnly)
{
    // Applying firstBase first sets a baseline, so the snapshot difference lists only what the
    // change to secondBase touches.
    eq.setBaseColour (firstBase);
    levelPan.setBaseColour (firstBase);
    const auto eqBefore = colourSnapshot (eq);
    const auto levelPanBefore = colourSnapshot (levelPan);

    eq.setBaseColour (secondBase);
    levelPan.setBaseColour (secondBase);

    const std::set<int> knobIds { juce::Slider::textBoxOutlineColourId, juce::Slider::thumbColourId };
    std::map<const juce::Component*, std::set<int>> expected;
    for (int band = 0; band < 3; ++band)
    {
        expected[&eq.getGainKnob (band)] = knobIds;
        expected[&eq.getFreqKnob (band)] = knobIds;
    }
    expected[&eq.getPowerButton()] = { juce::TextButton::buttonOnColourId, juce::TextButton::textColourOnId,
                                       juce::TextButton::textColourOffId };

    EXPECT_EQ (changedColours (eqBefore, colourSnapshot (eq)), expected);
    EXPECT_EQ (eq.getGainKnob (1).findColour (juce::Slider::thumbColourId), secondBase);
    // The power button's off fill, the caption text and the level/pan captions do not follow the
    // base colour; they stay at their fixed values.
    EXPECT_EQ (eq.getPowerButton().findColour (juce::TextButton::buttonColourId), juce::Colour (0xff000000));
    EXPECT_EQ (eq.getCaption().findColour (juce::Label::textColourId), juce::Colour (0xffbfbfbf));

    EXPECT_EQ (changedColours (levelPanBefore, colourSnapshot (levelPan)),
               (std::map<const juce::Component*, std::set<int>> { { &levelPan.getAmpKnob(), knobIds },
                                                                   { &levelPan.getPanKnob(), knobIds } }));
    // The amp thumb is a slightly darker shade of the base, unlike the EQ gain thumb, which takes
    // the base unchanged.
    EXPECT_EQ (levelPan.getAmpKnob().findColour (juce::Slider::thumbColourId), secondBase.darker (0.1f));
}

TEST_F (EqAndLevelPan, ShelfIconsRaiseTheirOwnSideOfTheBand)
{
    const auto image = render (eq);
    const auto layout = L::EqPanel::compute (eq.getLocalBounds());
    // Any pixel farther than 30 from this panel background colour counts as drawn.
    const auto panel = eq.colours[2];

    // The top line of a shelf icon lies over the band it boosts: low on the left, high on the right.
    const auto drawnIn = [&] (juce::Rectangle<float> area)
    {
        return lookprobe::countPixels (image, area.getSmallestIntegerContainer(),
                                       [&] (juce::Colour c) { return ! (bool) nearColour (c, panel, 30); });
    };

    const struct
    {
        int band;
        const char* name;
        bool raisedOnTheLeft;
    } shelves[] = { { 0, "low shelf", true }, { 2, "high shelf", false } };

    for (const auto& shelf : shelves)
    {
        SCOPED_TRACE (shelf.name);
        const auto icon = layout.icons[(size_t) shelf.band];
        // This probe covers the left third and the top quarter of the icon; upperRight is the same
        // box moved flush to the icon's right edge.
        const auto upperLeft = icon.withWidth (icon.getWidth() / 3.0f).withHeight (icon.getHeight() / 4.0f);
        const auto upperRight = upperLeft.withX (icon.getRight() - upperLeft.getWidth());

        EXPECT_GT (drawnIn (shelf.raisedOnTheLeft ? upperLeft : upperRight), 3);
        // The raised side must hold more than three drawn pixels and the opposite top corner none,
        // so the test tells the two shelves apart.
        EXPECT_EQ (drawnIn (shelf.raisedOnTheLeft ? upperRight : upperLeft), 0);
    }
}
