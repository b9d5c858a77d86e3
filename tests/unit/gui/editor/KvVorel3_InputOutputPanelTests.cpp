/*
 * Checks the input and output panels as built against a live parameter state. It checks that every
 * child sits at the rectangle its layout computes, and that each control carries its name, tooltip
 * and parameter. Lock buttons must flip their parameter and their padlock drawing, whether the
 * change comes from a click or from the host. Only the expected colour ids may change with the
 * base colour, and meters must react only to channels zero and one. The padlock is judged from a
 * render of the whole panel, by counting pixels of two shades inside the lock button's bounds.
 */
#include <gtest/gtest.h>

#include "gui/editor/KvVorel3_InputPanel.h"
#include "gui/editor/KvVorel3_LockButton.h"
#include "gui/editor/KvVorel3_OutputPanel.h"
#include "unit/gui/editor/PanelTestSupport.h"

using namespace kvtest;
namespace L = KvVorel3_PanelLayouts;

namespace
{
// Shade the padlock is drawn in while unlocked. padlockPixels counts pixels close to it, and a
// count of zero means no unlocked padlock is visible.
const juce::Colour openPadlock { 0xff535353 };
// Shade of the locked padlock. Its count must drop to zero whenever the lock is open, so the two
// counts together tell which padlock is drawn.
const juce::Colour closedPadlock { 0xffdddddd };

// ProcessorState is a base class, so it is built before the panel members. That guarantees `state`
// exists when the input and output panels are handed it in their initialisers.
struct InputOutputPanels : ProcessorState, ::testing::Test
{
    InputOutputPanels()
    {
        // These sizes are the ones the layout tests use for the default window. Setting them here
        // runs each panel's layout before any test reads child bounds.
        input.setSize (211, 59);
        output.setSize (277, 59);
    }

    KvVorel3_InputPanel input { state };
    KvVorel3_OutputPanel output { state };
};

/** Pixels of each padlock shade inside a lock button, as drawn on its panel. */
struct PadlockPixels
{
    int open = 0, closed = 0;
};

// The lock button's bounds are relative to its parent. They line up with the rendered panel image
// only because the button is a direct child of the panel passed in.
PadlockPixels padlockPixels (juce::Component& panel, juce::Component& lockButton)
{
    const auto image = render (panel);
    return { countNear (image, lockButton.getBounds(), openPadlock, 2),
             countNear (image, lockButton.getBounds(), closedPadlock, 2) };
}
} // namespace

// Each panel's layout is recomputed from its own local bounds and must match every child exactly.
// This check fails if a resize skips a child or uses different bounds.
TEST_F (InputOutputPanels, ChildrenTakeTheirLayoutRectangles)
{
    const auto in = L::InputPanel::compute (input.getLocalBounds());
    EXPECT_EQ (input.getCaption().getBounds(), in.caption);
    EXPECT_EQ (input.getLevelKnob().getBounds(), in.levelKnob);
    EXPECT_EQ (input.getMeter().getBounds(), in.meter);
    EXPECT_EQ (input.getLockButton()->getBounds(), in.lockButton);
    EXPECT_EQ (input.localArea, input.getLocalBounds());

    const auto out = L::OutputPanel::compute (output.getLocalBounds());
    EXPECT_EQ (output.getCaption().getBounds(), out.caption);
    EXPECT_EQ (output.getLevelKnob().getBounds(), out.levelKnob);
    EXPECT_EQ (output.getToggle (0).getBounds(), out.toggles[0]);
    EXPECT_EQ (output.getToggle (1).getBounds(), out.toggles[1]);
    EXPECT_EQ (output.getMeter().getBounds(), out.meter);
    EXPECT_EQ (output.getLockButton()->getBounds(), out.lockButton);
}

TEST_F (InputOutputPanels, ControlsCarryTheirNamesTooltipsAndParameters)
{
    // Each row gives the control, its component name, its tooltip and the parameter id it must be
    // attached to. The toggles expect an empty name, because their visible label is the button
    // text checked below.
    const BoundControl cases[] = {
        { &input.getLevelKnob(), "Level", "Level  :  adjusts the input level", "in_lev" },
        { input.getLockButton(), "Lock Button", KvVorel3_LockButton::tooltip, "in_lock" },
        { &output.getLevelKnob(), "Level", "Level  :  adjusts the main output level", "out_lev" },
        { &output.getToggle (0), "", "Limiter  :  toggles the limiter on/off stateio", "out_lim" },
        { &output.getToggle (1), "", "Bypass  :  toggles the bypass state", "out_byp" },
        { output.getLockButton(), "Lock Button", KvVorel3_LockButton::tooltip, "out_lock" },
    };

    for (const auto& c : cases)
        expectBoundControl (*this, c);

    EXPECT_EQ (output.getToggle (0).getButtonText(), "Limiter");
    EXPECT_EQ (output.getToggle (1).getButtonText(), "Bypass");
    EXPECT_EQ (input.getCaption().getText(), "Input");
    EXPECT_EQ (output.getCaption().getText(), "Output");
}

TEST_F (InputOutputPanels, LockClickFlipsTheParameterAndThePadlock)
{
    struct Case
    {
        juce::Component* panel;
        juce::DrawableButton* lock;
        const char* parameterId;
    };

    // Both lock buttons start unlocked. Each is clicked twice, so the parameter and the padlock
    // are checked going to locked and back again.
    for (const auto& c : { Case { &input, input.getLockButton(), "in_lock" }, Case { &output, output.getLockButton(), "out_lock" } })
    {
        SCOPED_TRACE (c.parameterId);
        // ASSERT ends the whole test, not just this loop pass, if a lock does not start at zero.
        // Otherwise every later count would be meaningless.
        ASSERT_EQ (value (c.parameterId), 0.0f);

        const auto unlocked = padlockPixels (*c.panel, *c.lock);
        // More than 20 pixels of one shade and none of the other means exactly one padlock state
        // is drawn. An anti-aliased edge alone would not pass the first check.
        EXPECT_GT (unlocked.open, 20);
        EXPECT_EQ (unlocked.closed, 0);

        ASSERT_TRUE (clickAndWait (*c.lock));
        EXPECT_EQ (value (c.parameterId), 1.0f);
        const auto locked = padlockPixels (*c.panel, *c.lock);
        EXPECT_GT (locked.closed, 20);
        EXPECT_EQ (locked.open, 0);

        ASSERT_TRUE (clickAndWait (*c.lock));
        EXPECT_EQ (value (c.parameterId), 0.0f);
        EXPECT_GT (padlockPixels (*c.panel, *c.lock).open, 20);
    }
}

TEST_F (InputOutputPanels, HostChangeOfALockSwapsThePadlock)
{
    for (const char* id : { "in_lock", "out_lock" })
    {
        SCOPED_TRACE (id);
        // The cast is needed because the two branches are different panel types. With one of them
        // as juce::Component&, the conditional operator can give both a common reference type.
        auto& panel = juce::String (id) == "in_lock" ? static_cast<juce::Component&> (input) : output;
        auto* lock = juce::String (id) == "in_lock" ? input.getLockButton() : output.getLockButton();

        // A host-side change must update both the button's toggle state and the padlock drawing,
        // with no click involved.
        setFromHost (id, 1.0f);
        EXPECT_TRUE (lock->getToggleState());
        EXPECT_GT (padlockPixels (panel, *lock).closed, 20);

        setFromHost (id, 0.0f);
        EXPECT_FALSE (lock->getToggleState());
        EXPECT_EQ (padlockPixels (panel, *lock).closed, 0);
    }
}

TEST_F (InputOutputPanels, LimiterAndBypassShowTheirStateOnlyInTheTextColour)
{
    // The toggles' on and off background colours are the same, so only the text colour may show
    // whether a toggle is on. When on, the text is the base colour brightened by 0.35; when off,
    // it is black.
    output.setBaseColour (secondBase);
    const auto textOn = secondBase.brighter (0.35f);
    const juce::Colour textOff { 0xff000000 };

    for (int index : { 0, 1 })
    {
        SCOPED_TRACE (index);
        auto& toggle = output.getToggle (index);
        EXPECT_EQ (toggle.findColour (juce::TextButton::buttonOnColourId), toggle.findColour (juce::TextButton::buttonColourId));

        // Inset by 4 pixels on each side, so the counts look at the text area rather than the
        // button's edge.
        const auto face = juce::Rectangle<int> (toggle.getWidth(), toggle.getHeight()).reduced (4);
        // A point 4 pixels in from the left at mid height samples the button plate beside the
        // text. It must be identical in both states.
        const auto plate = juce::Point<int> (4, toggle.getHeight() / 2);

        toggle.setToggleState (false, juce::dontSendNotification);
        const auto off = render (toggle);
        toggle.setToggleState (true, juce::dontSendNotification);
        const auto on = render (toggle);

        EXPECT_TRUE (nearColour (off.getPixelAt (plate.x, plate.y), on.getPixelAt (plate.x, plate.y), 0));
        // Each shade must appear in one state and be absent in the other. This rules out a toggle
        // that draws both text colours or neither.
        EXPECT_GT (countNear (on, face, textOn, 30), 5);
        EXPECT_EQ (countNear (off, face, textOn, 30), 0);
        EXPECT_GT (countNear (off, face, textOff, 20), 5);
        EXPECT_EQ (countNear (on, face, textOff, 20), 0);
    }
}

TEST_F (InputOutputPanels, LevelKnobsSnapToTheCentre)
{
    for (auto* knob : { &input.getLevelKnob(), &output.getLevelKnob() })
    {
        // A value of 0.48 lies close enough to the centre to snap to 0.5, while 0.6 lies outside
        // the snap window and is returned unchanged.
        EXPECT_EQ (knob->snapValue (0.48, juce::Slider::absoluteDrag), 0.5);
        EXPECT_EQ (knob->snapValue (0.6, juce::Slider::absoluteDrag), 0.6);
    }
}

TEST_F (InputOutputPanels, BaseColourRecoloursKnobsMetersAndToggleTextOnly)
{
    input.setBaseColour (firstBase);
    output.setBaseColour (firstBase);
    const auto inputBefore = colourSnapshot (input);
    const auto outputBefore = colourSnapshot (output);
    const auto padlocksBefore = padlockPixels (output, *output.getLockButton());

    input.setBaseColour (secondBase);
    output.setBaseColour (secondBase);

    // On a knob, only the text box outline and the thumb take the base colour. Any other colour id
    // that changes, or any other child whose colours change, makes the map comparison fail.
    const std::set<int> knobIds { juce::Slider::textBoxOutlineColourId, juce::Slider::thumbColourId };

    const auto inputChanged = changedColours (inputBefore, colourSnapshot (input));
    EXPECT_EQ (inputChanged, (std::map<const juce::Component*, std::set<int>> { { &input.getLevelKnob(), knobIds } }));
    // The thumb is the base colour darkened by 0.1, while meter colour slot 4 takes the base
    // colour as it is.
    EXPECT_EQ (input.getLevelKnob().findColour (juce::Slider::thumbColourId), secondBase.darker (0.1f));
    EXPECT_EQ (input.getMeter().colours[4], secondBase);

    const std::set<int> toggleIds { juce::TextButton::textColourOnId };
    const auto outputChanged = changedColours (outputBefore, colourSnapshot (output));
    EXPECT_EQ (outputChanged, (std::map<const juce::Component*, std::set<int>> {
                                  { &output.getLevelKnob(), knobIds },
                                  { &output.getToggle (0), toggleIds },
                                  { &output.getToggle (1), toggleIds } }));
    EXPECT_EQ (output.getMeter().colours[4], secondBase);

    // Captions stay grey on grey and the padlock keeps its shade.
    EXPECT_EQ (output.getCaption().findColour (juce::Label::textColourId), juce::Colour (0xffbfbfbf));
    EXPECT_EQ (output.getCaption().findColour (juce::Label::backgroundColourId), juce::Colour (0xff707070));
    EXPECT_EQ (padlockPixels (output, *output.getLockButton()).open, padlocksBefore.open);
}

TEST_F (InputOutputPanels, MetersFollowTheConnectedLevelsOfChannelsZeroAndOne)
{
    // Channel 2 is connected too, to show that the meter ignores any channel other than 0 and 1.
    juce::Value left, right, stray;
    input.connectMeter (left, 0);
    input.connectMeter (right, 1);
    input.connectMeter (stray, 2);

    const auto meterArea = input.getMeter().getBounds();
    const auto background = input.colours[2];
    // Counts meter pixels that are exactly black or exactly the panel background, meaning unlit. A
    // fully driven meter should leave fewer than a quarter of the starting count.
    const auto unlitCount = [&] {
        const auto image = render (input);
        return countNear (image, meterArea, juce::Colours::black, 0) + countNear (image, meterArea, background, 0);
    };

    const int dark = unlitCount();
    stray = 1.0;
    // Posted messages are flushed first, so an update caused by the stray channel would already be
    // painted before the count is compared.
    ASSERT_TRUE (flushPostedMessages());
    EXPECT_EQ (unlitCount(), dark);

    right = 1.0;
    left = 1.0;
    ASSERT_TRUE (pumpUntil ([&] { return unlitCount() < dark / 4; }));
}
