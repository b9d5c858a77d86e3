/*
 * Tests the knob unit that pairs a main knob with a modulation panel: how it lays out and paints,
 * and when its knob snaps to the centre. It also covers how the knob binds to and rebinds between
 * parameters of the processor's value tree state, and how a base colour spreads to both parts.
 * Every unit comes from makeUnit, which varies only the bipolar flag.
 */
#include <gtest/gtest.h>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "gui/toolkit/KvVorel3_KnobUnitWithModPanel.h"
#include "unit/gui/toolkit/WidgetTestSupport.h"

namespace
{
std::unique_ptr<KvVorel3_KnobUnitWithModPanel> makeUnit (bool bipolar)
{
    return std::make_unique<KvVorel3_KnobUnitWithModPanel> ("Cutoff", "Cutoff  :  sets the cutoff", bipolar, 0, nullptr);
}
} // namespace

TEST (KnobUnitLayout, KnobFillsTheTopAndTheModulationPanelNeverGetsASize)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> knob;
    };

    // Expected knob bounds sit 2 pixels in from the left and top, with a height of 1.1 times the
    // width, truncated. A 60-pixel width gives 56 and 61.6 → 61, and 40×40 gives 36×39, taller
    // than the 36 pixels left below the inset.
    const Case cases[] = {
        { 60, 100, { 2, 2, 56, 61 } },
        { 80, 120, { 2, 2, 76, 83 } },
        // The knob keeps its 1.1 aspect even where the unit is too short for it.
        { 40, 40, { 2, 2, 36, 39 } },
        { 4, 4, { 2, 2, 0, 0 } },
    };

    auto unit = makeUnit (false);
    unit->setVisible (true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        unit->setSize (c.width, c.height);

        EXPECT_EQ (unit->getKnob().getBounds(), c.knob);
        EXPECT_EQ (unit->getModPanel().getBounds(), juce::Rectangle<int>());

        // Nowhere in the unit does the mouse reach the panel or a depth knob.
        for (int y = 0; y < c.height; y += 3)
            for (int x = 0; x < c.width; x += 3)
            {
                // Probes a grid every 3 pixels; a hit on the panel or a depth knob would mean it
                // takes mouse events despite its empty bounds.
                auto* hit = unit->getComponentAt (x, y);
                ASSERT_TRUE (hit == unit.get() || hit == &unit->getKnob()) << x << "," << y;
            }
    }

    // Carried as a visible child all the same, with its two depth knobs inside.
    auto& panel = unit->getModPanel();
    EXPECT_EQ (panel.getParentComponent(), unit.get());
    EXPECT_TRUE (panel.isVisible());
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        auto& depth = panel.getDepthKnob (i);
        // Depth knobs are named by their 1-based index.
        EXPECT_EQ (depth.getName(), juce::String (i + 1));
        EXPECT_EQ (depth.getTooltip(), "modulation depth");
        EXPECT_EQ (depth.getParentComponent(), &panel);
    }
}

TEST (KnobUnitLayout, PaintsTheLightenedPanelColourAroundTheKnob)
{
    auto unit = makeUnit (false);
    unit->setSize (60, 100);
    EXPECT_TRUE (unit->isOpaque());

    // This is panel colour 2 with white at 5% alpha over it. The two corners and the bottom middle
    // must all match it within 1 per channel.
    const auto expected = unit->colours[2].overlaidWith (juce::Colours::white.withAlpha (0.05f));
    const auto image = kvtest::render (*unit);

    for (const auto& p : { juce::Point<int> (0, 0), juce::Point<int> (30, 90), juce::Point<int> (59, 99) })
        EXPECT_TRUE (kvtest::nearColour (image.getPixelAt (p.x, p.y), expected, 1)) << p.toString();
}

TEST (KnobUnitSnap, OnlyBipolarUnitsSnapToTheCentre)
{
    struct Case
    {
        bool bipolar;
        double attempted, expected;
    };

    const Case cases[] = {
        { true, 0.48, 0.5 },
        { true, 0.52, 0.5 },
        { true, 0.6, 0.6 },
        { false, 0.48, 0.48 },
        { false, 0.52, 0.52 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bipolar ? "bipolar " : "normal ") + juce::String (c.attempted));
        auto unit = makeUnit (c.bipolar);
        // Only the bipolar rows move 0.48 and 0.52 to 0.5; 0.6 lies outside the window even for
        // them.
        EXPECT_EQ (unit->getKnob().snapValue (c.attempted, juce::Slider::absoluteDrag), c.expected);
    }
}

TEST (KnobUnitBinding, MainKnobFollowsAndDrivesItsParameterAndRebindingReplacesIt)
{
    Kvvorel3_freeAudioProcessor processor;
    auto& state = processor.getValueTreeState();
    auto& cutoff = *state.getParameter ("svf_cf");
    auto& reso = *state.getParameter ("svf_reso");

    auto unit = makeUnit (false);
    auto& knob = unit->getKnob();
    EXPECT_EQ (knob.getName(), "Cutoff");
    EXPECT_EQ (knob.getTooltip(), "Cutoff  :  sets the cutoff");

    unit->attachToParameter (state, "svf_cf");
    // The knob takes the parameter's current value on attach; svf_cf starts at 1.0 in this
    // processor.
    EXPECT_EQ (knob.getValue(), 1.0) << "takes the parameter's value";

    // A host-side change must reach the knob at once; the knob's double is compared as float
    // against the parameter's value.
    cutoff.setValueNotifyingHost (0.25f);
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.25f);

    knob.setValue (0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (cutoff.getValue(), 0.75f);

    // Rebinding must drop the old attachment: a later knob move reaches svf_reso and leaves svf_cf
    // at 0.75.
    unit->attachToParameter (state, "svf_reso");
    knob.setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (reso.getValue(), 0.4f);
    EXPECT_FLOAT_EQ (cutoff.getValue(), 0.75f) << "the first binding is gone";

    // The depth knobs stay unbound: moving one changes no parameter.
    const auto before = processor.createStateXml()->toString();
    unit->getModPanel().getDepthKnob (0).setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (processor.createStateXml()->toString(), before);
}

TEST (KnobUnitColours, BaseColourRecoloursTheMainKnobAndReachesTheModulationPanel)
{
    auto unit = makeUnit (true);
    const auto base = juce::Colour (0xffd04020);
    unit->setBaseColour (base);

    auto& knob = unit->getKnob();
    // Unlike setupSlider's darkened thumb, the thumb and text-box outline take the base colour
    // unchanged; the rotary outline and text colours keep fixed values.
    EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId), base);
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxOutlineColourId), base);
    EXPECT_EQ (knob.findColour (juce::Slider::rotarySliderOutlineColourId), juce::Colour (0xff000000));
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xffcccccc));
    EXPECT_EQ (unit->getModPanel().colours[4], base);
}
