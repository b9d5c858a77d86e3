/*
 * Tests the resonance filter mode page, starting with its pure Layout::compute. They pin exact
 * rectangles at the default size and check gaps and non-negative sizes at tiny sizes. The ResoPage
 * fixture builds the page on the shared processor state and gives it the default bounds. The tests
 * then check child placement, parameter bindings and colours. They also check the painted captions
 * and the mode routing text. That text is updated by the page's timer, not at once, so those tests
 * pump the message loop until the shown mode index catches up. One of them installs a cached image
 * that records each repaint request.
 */
#include <gtest/gtest.h>

#include "gui/editor/KvVorel3_FilterMode_Reso.h"
#include "unit/gui/editor/FilterPageTestSupport.h"

#include <algorithm>

using namespace kvtest;
using Rect = juce::Rectangle<int>;
using Layout = KvVorel3_FilterMode_Reso::Layout;

namespace
{
struct ResoPage : ProcessorState, ::testing::Test
{
    ResoPage() { page->setBounds (defaultPageBounds); }

    // The integer mode is mapped through the parameter's own range to a normalised value and
    // pushed in as a host change.
    void setMode (int mode) { setFromHost ("reso_mode", parameter ("reso_mode").convertTo0to1 ((float) mode)); }

    // Held by unique_ptr so a test can replace the page after changing the state it is built from.
    std::unique_ptr<KvVorel3_FilterMode_Reso> page = std::make_unique<KvVorel3_FilterMode_Reso> (state);
};
} // namespace

TEST (ResoPageLayout, DefaultSize)
{
    const auto l = Layout::compute (defaultPageBounds);

    // At the default size the lower part starts at y 57, where the 57-pixel top strip ends.
    // Caption boxes step by 42 with width 39, leaving 3 pixels between them. Each control row
    // starts at y 32, six pixels below the boxes that end at 11 + 15 = 26.
    expectRects ({ { "top strip", l.topStrip, { 0, 0, 476, 57 } },
                   { "lower part", l.lowerPart, { 0, 57, 476, 131 } },
                   { "LFO caption", l.lfoCaption, { 6, 5, 42, 19 } },
                   { "LFO area", l.lfoArea, { 52, 11, 128, 38 } },
                   { "Wave box", l.lfoCaptionBoxes[0], { 54, 11, 39, 15 } },
                   { "Rate box", l.lfoCaptionBoxes[1], { 96, 11, 39, 15 } },
                   { "Phase box", l.lfoCaptionBoxes[2], { 138, 11, 39, 15 } },
                   { "wave", l.lfoControls[0], { 54, 32, 39, 17 } },
                   { "rate", l.lfoControls[1], { 96, 32, 39, 17 } },
                   { "phase", l.lfoControls[2], { 138, 32, 39, 17 } },
                   { "sync", l.sync, { 10, 32, 34, 17 } },
                   { "EnvF caption", l.envCaption, { 185, 5, 42, 19 } },
                   { "Attack box", l.envCaptionBoxes[0], { 234, 11, 39, 15 } },
                   { "Release box", l.envCaptionBoxes[1], { 276, 11, 39, 15 } },
                   { "Gain box", l.envCaptionBoxes[2], { 318, 11, 39, 15 } },
                   { "attack", l.envControls[0], { 234, 32, 39, 17 } },
                   { "release", l.envControls[1], { 276, 32, 39, 17 } },
                   { "gain", l.envControls[2], { 318, 32, 39, 17 } },
                   { "Drive caption", l.driveCaption, { 365, 5, 42, 19 } },
                   { "Level box", l.driveCaptionBox, { 414, 11, 39, 15 } },
                   { "drive level", l.driveLevel, { 414, 32, 39, 17 } },
                   { "drive power", l.drivePower, { 377, 32, 19, 19 } },
                   { "band-pass area", l.bandPassArea, { 140, 66, 196, 71 } },
                   { "BP1", l.bandPass[0], { 139, 66, 60, 71 } },
                   { "BP2", l.bandPass[1], { 208, 66, 60, 71 } },
                   { "BP3", l.bandPass[2], { 277, 66, 60, 71 } },
                   { "mode selector", l.modeSelector, { 144, 141, 188, 25 } },
                   { "mode text", l.modeText, { 144, 169, 188, 15 } },
                   { "unit area", l.unitArea, { 11, 89, 118, 67 } },
                   { "Reso unit", l.units[0], { 11, 89, 56, 67 } },
                   { "Spread unit", l.units[1], { 74, 89, 56, 67 } },
                   { "LFO depth unit", l.units[2], { 348, 89, 56, 67 } },
                   { "EnvF depth unit", l.units[3], { 411, 89, 56, 67 } },
                   { "Cutoff Smooth", l.cutoffSmooth, { 11, 167, 119, 14 } } });

    // The separator runs along the seam between top strip and lower part, across the full
    // 476-pixel width.
    EXPECT_EQ (l.separator, juce::Line<float> (0.0f, 57.0f, 476.0f, 57.0f));
}

TEST (ResoPageLayout, GapsStayOpenAndSizesStayNonNegativeWhenTiny)
{
    for (const auto& size : tinyPageSizes)
    {
        SCOPED_TRACE (size.toString());
        const auto l = Layout::compute (size);

        // Neighbours must stay at least one pixel apart at every tiny size, both between captions
        // and areas and between each caption box and the control under it.
        EXPECT_GE (gapX (l.lfoCaption, l.lfoArea), 1);
        EXPECT_GE (gapX (l.lfoCaptionBoxes[0], l.lfoCaptionBoxes[1]), 1);
        EXPECT_GE (gapX (l.envCaptionBoxes[1], l.envCaptionBoxes[2]), 1);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_GE (gapY (l.lfoCaptionBoxes[i], l.lfoControls[i]), 1);
            EXPECT_GE (gapY (l.envCaptionBoxes[i], l.envControls[i]), 1);
        }
        EXPECT_GE (gapY (l.driveCaptionBox, l.driveLevel), 1);
        // The band-pass area must start at least one pixel below the top of the lower part.
        EXPECT_GE (l.bandPassArea.getY() - l.lowerPart.getY(), 1);
        EXPECT_GE (gapY (l.modeSelector, l.modeText), 1);
        EXPECT_GE (gapX (l.units[0], l.units[1]), 1);
        EXPECT_GE (gapX (l.units[2], l.units[3]), 1);
        EXPECT_GE (gapY (l.units[0], l.cutoffSmooth), 1);

        // Every rectangle, single or per row or per unit, is checked for negative width or height.
        for (const auto& r : { l.lfoCaption, l.lfoArea, l.sync, l.envCaption, l.driveCaption, l.driveCaptionBox, l.driveLevel,
                               l.drivePower, l.bandPassArea, l.modeSelector, l.modeText, l.unitArea, l.cutoffSmooth })
            expectNoNegativeSize (r, "single element");
        for (size_t i = 0; i < 3; ++i)
            for (const auto& r : { l.lfoCaptionBoxes[i], l.lfoControls[i], l.envCaptionBoxes[i], l.envControls[i], l.bandPass[i] })
                expectNoNegativeSize (r, "row element");
        for (const auto& r : l.units)
            expectNoNegativeSize (r, "unit");
    }
}

TEST_F (ResoPage, ChildrenTakeTheirLayoutRectanglesAndTheDepthKnobsStayHidden)
{
    const auto l = Layout::compute (page->getLocalBounds());

    expectRects ({ { "LFO label", page->getCaptionLabel (0).getBounds(), l.lfoCaption },
                   { "EnvF label", page->getCaptionLabel (1).getBounds(), l.envCaption },
                   { "Drive label", page->getCaptionLabel (2).getBounds(), l.driveCaption },
                   { "wave", page->getLfoWaveCombo().getBounds(), l.lfoControls[0] },
                   { "rate", page->getLfoRateBox().getBounds(), l.lfoControls[1] },
                   { "sync rate", page->getLfoSyncRateCombo().getBounds(), l.lfoControls[1] },
                   { "phase", page->getLfoPhaseBox().getBounds(), l.lfoControls[2] },
                   { "sync", page->getSyncToggle().getBounds(), l.sync },
                   { "attack", page->getEnvelopeBox (0).getBounds(), l.envControls[0] },
                   { "release", page->getEnvelopeBox (1).getBounds(), l.envControls[1] },
                   { "gain", page->getEnvelopeBox (2).getBounds(), l.envControls[2] },
                   { "drive level", page->getDriveLevelBox().getBounds(), l.driveLevel },
                   { "drive power", page->getDrivePowerButton().getBounds(), l.drivePower },
                   { "BP1", page->getBandPassKnob (0).getBounds(), l.bandPass[0] },
                   { "BP2", page->getBandPassKnob (1).getBounds(), l.bandPass[1] },
                   { "BP3", page->getBandPassKnob (2).getBounds(), l.bandPass[2] },
                   { "mode selector", page->getModeSelector().getBounds(), l.modeSelector },
                   { "Cutoff Smooth", page->getCutoffSmoothBox().getBounds(), l.cutoffSmooth } });

    for (int i = 0; i < KvVorel3_FilterMode_Reso::numUnits; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (page->getUnit (i).getBounds(), l.units[(size_t) i]);
        // Every unit takes its layout rectangle, but its mod panel is given empty bounds.
        EXPECT_TRUE (page->getUnit (i).getModPanel().getBounds().isEmpty());
    }
}

TEST_F (ResoPage, ControlsCarryTheirNamesTooltipsAndParameters)
{
    auto& p = *page;
    // The sync toggle is bound to its parameter with both an empty name and an empty tooltip. The
    // power button has a tooltip but no name.
    const BoundControl cases[] = {
        { &p.getBandPassKnob (0), "BP1", "BP1  :  sets the cutoff frequency of the bandpass filter unit1", "reso_bp1" },
        { &p.getBandPassKnob (1), "BP2", "BP2  :  sets the cutoff frequency of the bandpass filter unit2", "reso_bp2" },
        { &p.getBandPassKnob (2), "BP3", "BP3  :  sets the cutoff frequency of the bandpass filter unit3", "reso_bp3" },
        { &p.getUnit (0).getKnob(), "Reso", "Reso  :  sets the resonance at th cutoff frequency", "reso_reso" },
        { &p.getUnit (1).getKnob(), "Spread", "Spread  :  sets the cutoff frequency of the bandpass filter unit2", "reso_sprd" },
        { &p.getUnit (2).getKnob(), "LFO", "LFO  :  sets the level of modulation from the lfo to bandpass cutoff freq", "reso_lfo_dep" },
        { &p.getUnit (3).getKnob(), "EnvF", "EnvF  :  sets the level of modulation from the envelope follower to bandpass cutoff freq", "reso_envf_dep" },
        { &p.getLfoRateBox(), "LFO Rate", "Rate  :  set the lfo speed", "reso_lfo_rate" },
        { &p.getLfoPhaseBox(), "Percent", "Phase  :  set the start points of lfo waveform", "reso_lfo_phase" },
        { &p.getEnvelopeBox (0), "Attack", "Attack  :   sets the attack time of the envelope follower", "reso_envf_atk" },
        { &p.getEnvelopeBox (1), "Release", "Release  :   sets the release time of the envelope follower", "reso_envf_rel" },
        { &p.getEnvelopeBox (2), "Gain", "Gain  :  controls the gain level of the envelope follower output", "reso_envf_gain" },
        { &p.getDriveLevelBox(), "Gain", "Level  :  control the drive level", "reso_drive_drive" },
        { &p.getCutoffSmoothBox(), "Cutoff Smooth", "Smooth  :   controls the cutoff change smoothness", "reso_cfsmooth" },
        { &p.getDrivePowerButton(), "", "Drive OnOff  :   switches drive process on/off", "reso_drive_onoff" },
        { &p.getSyncToggle(), "", "", "reso_lfo_sync" },
    };

    for (const auto& c : cases)
        expectBoundControl (*this, c);

    const char* captions[] = { "LFO", "EnvF", "Drive" };
    for (int i = 0; i < 3; ++i)
    {
        // The three group captions read LFO, EnvF and Drive and cannot be edited.
        EXPECT_EQ (p.getCaptionLabel (i).getText(), captions[i]);
        EXPECT_FALSE (p.getCaptionLabel (i).isEditable());
    }

    // Only the envelope-follower depth is bipolar and snaps to its centre.
    for (int i = 0; i < KvVorel3_FilterMode_Reso::numUnits; ++i)
        EXPECT_EQ (p.getUnit (i).getKnob().snapValue (0.49, juce::Slider::notDragging), i == 3 ? 0.5 : 0.49) << i;
}

TEST (ResoRouting, EachModeHasItsText)
{
    // Modes 0 to 2 each have a routing description; 3 and -1, outside that range, both give an
    // empty string.
    const std::pair<int, const char*> cases[] = {
        { 0, "LFO1(+) > BP1,  LFO1(+) > BP2,  LFO1(+) > BP3" },
        { 1, "LFO1(+) > BP1,  LFO2(+/-) > BP2,  LFO1(-) > BP3" },
        { 2, "LFO1(+) > BP1,  LFO1(-) > BP2,  LFO2(+/-) > BP3" },
        { 3, "" },
        { -1, "" },
    };

    for (const auto& [mode, text] : cases)
        EXPECT_EQ (KvVorel3_FilterMode_Reso::routingText (mode), text) << mode;
}

TEST_F (ResoPage, RoutingTextFollowsAHostChangeOfTheModeOnTheTimer)
{
    const auto textArea = page->getLayout().modeText;
    std::map<int, juce::Image> drawn;

    // Starting at 2 makes every step a real change, since a fresh page shows mode 0. Each step
    // waits for the timer to catch up, checks that the selector lights the matching button, then
    // stores a picture of the text area.
    for (const int mode : { 2, 1, 0 })
    {
        SCOPED_TRACE (mode);
        setMode (mode);
        // ASSERT stops the test at once if the timer never catches up, so no pictures are compared
        // for a mode that was never shown.
        ASSERT_TRUE (pumpUntil ([&] { return page->getShownModeIndex() == mode; }));
        EXPECT_TRUE (page->getModeSelector().getButton (mode).getToggleState());
        drawn[mode] = render (*page).getClippedImage (textArea);
    }

    // Each mode draws its own text: the three pictures of the text area differ.
    const auto differs = [] (const juce::Image& a, const juce::Image& b)
    {
        int different = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                different += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return different;
    };

    EXPECT_GT (differs (drawn[0], drawn[1]), 0);
    EXPECT_GT (differs (drawn[1], drawn[2]), 0);
    EXPECT_GT (differs (drawn[0], drawn[2]), 0);

    // The text is drawn in its light grey inside the area.
    EXPECT_GT (countNear (render (*page), textArea, juce::Colour (0xffb0b0b0), 12), 0);
}

TEST_F (ResoPage, OpenedOnTheSecondModeShowsTheFirstTextUntilTheFirstTick)
{
    // The mode is set before a new page is built, so the replacement starts out with mode 1
    // already in the state.
    setMode (1);
    page = std::make_unique<KvVorel3_FilterMode_Reso> (state);
    page->setBounds (defaultPageBounds);

    // The selector reflects the stored mode at once, while the routing text still shows mode 0
    // until the first timer tick.
    EXPECT_EQ (page->getModeSelector().getCurrentIndex(), 1);
    EXPECT_EQ (page->getShownModeIndex(), 0);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (pumpUntil ([&] { return page->getShownModeIndex() == 1; }));
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    // 500 ms, written out rather than taken from the code: a slower timer must not pass.
    EXPECT_EQ (page->getTimerInterval(), 500);
    // The 400 ms lower bound sits below the 500 ms interval to allow for timer jitter; an update
    // long before the first tick fails.
    EXPECT_GE (elapsed, 400.0);
}

namespace
{
/** Stands in for a window: records what the page asks to have redrawn. */
struct RepaintRecorder : juce::CachedComponentImage
{
    // References to the test's own counters; the recorder must be removed before they go out of
    // scope.
    std::vector<juce::Rectangle<int>>& areas;
    int& wholeRepaints;

    // Every request is recorded and answered true; paint and releaseResources do nothing because
    // nothing is drawn.
    RepaintRecorder (std::vector<juce::Rectangle<int>>& a, int& w) : areas (a), wholeRepaints (w) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++wholeRepaints; return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return true; }
    void releaseResources() override {}
};
} // namespace

TEST_F (ResoPage, TimerRedrawsOnlyTheRoutingTextAndOnlyWhenTheModeChanged)
{
    std::vector<juce::Rectangle<int>> areas;
    int wholeRepaints = 0;
    // The page is made visible so that its repaint calls reach the cached image.
    page->setVisible (true);
    // The component takes ownership of the recorder and deletes it when it is replaced.
    page->setCachedComponentImage (new RepaintRecorder (areas, wholeRepaints));
    wholeRepaints = 0; // installing the recorder asks for one full redraw
    const auto textArea = page->getLayout().modeText;

    setMode (2);
    ASSERT_TRUE (pumpUntil ([&] { return page->getShownModeIndex() == 2; }));
    // Among the recorded areas there must be exactly the routing text rectangle, and the whole
    // page must never be invalidated.
    EXPECT_NE (std::find (areas.begin(), areas.end(), textArea), areas.end());
    EXPECT_EQ (wholeRepaints, 0);

    // Mode buttons redraw themselves; nothing else outside the text may be asked for.
    const auto selector = page->getModeSelector().getBounds();
    for (const auto& area : areas)
        EXPECT_TRUE (textArea.contains (area) || selector.contains (area)) << area.toString();

    // With the mode left alone, two ticks pass (a later timer is the witness) without a redraw.
    ASSERT_TRUE (flushPostedMessages());
    areas.clear();
    bool witness = false;
    // 1100 ms covers two 500 ms timer intervals with some margin.
    juce::Timer::callAfterDelay (1100, [&witness] { witness = true; });
    ASSERT_TRUE (pumpUntil ([&] { return witness; }));
    EXPECT_TRUE (areas.empty());
    EXPECT_EQ (wholeRepaints, 0);

    // Replacing the image with nullptr deletes the recorder while areas and wholeRepaints still
    // exist.
    page->setCachedComponentImage (nullptr);
}

TEST_F (ResoPage, ClickingAModeButtonWritesTheParameterAndMovesTheText)
{
    ASSERT_TRUE (clickAndWait (page->getModeSelector().getButton (2)));
    // The raw parameter value is the mode number itself, so button 2 must make it exactly 2.0; the
    // shown text follows on a later tick.
    ASSERT_TRUE (pumpUntil ([&] { return state.getRawParameterValue ("reso_mode")->load() == 2.0f; }));
    ASSERT_TRUE (pumpUntil ([&] { return page->getShownModeIndex() == 2; }));
}

TEST_F (ResoPage, BaseColourRecoloursTheControlsButNotTheCaptionLabels)
{
    auto& p = *page;
    // Only the change to secondBase is compared, so the expected set lists exactly the children
    // whose colours it changes.
    const auto before = colourSnapshot (p);
    p.setBaseColour (secondBase);
    const auto after = colourSnapshot (p);

    std::set<const juce::Component*> expected { &p.getModeSelector(), &p.getSyncToggle(), &p.getLfoWaveCombo(),
                                                &p.getLfoSyncRateCombo(), &p.getLfoRateBox(), &p.getLfoPhaseBox(),
                                                &p.getCutoffSmoothBox(), &p.getDriveLevelBox(), &p.getDrivePowerButton() };
    for (int i = 0; i < 3; ++i)
    {
        expected.insert (&p.getBandPassKnob (i));
        expected.insert (&p.getEnvelopeBox (i));
    }
    for (int i = 0; i < KvVorel3_FilterMode_Reso::numUnits; ++i)
        expected.insert (&p.getUnit (i));

    EXPECT_EQ (changedChildren (p, before, after), expected);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (explicitColours (p.getCaptionLabel (i)), before.at (&p.getCaptionLabel (i))) << i;

    auto& bp = p.getBandPassKnob (1);
    EXPECT_EQ (bp.findColour (juce::Slider::thumbColourId), secondBase);
    EXPECT_EQ (bp.findColour (juce::Slider::textBoxOutlineColourId), secondBase);
    // Band-pass knobs take the base for thumb and outline, but keep a fixed light text colour.
    EXPECT_EQ (bp.findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xffcccccc));

    auto& power = p.getDrivePowerButton();
    // The drive power button's on fill is a brighter base, its off fill is the page's first
    // palette colour, and its off text is the base at 0.7 alpha.
    EXPECT_EQ (power.findColour (juce::TextButton::buttonOnColourId), secondBase.brighter (0.15f));
    EXPECT_EQ (power.findColour (juce::TextButton::buttonColourId), p.colours[0]);
    EXPECT_EQ (power.findColour (juce::TextButton::textColourOffId), secondBase.withAlpha (0.7f));
    EXPECT_EQ (p.getEnvelopeBox (0).findColour (juce::Slider::textBoxTextColourId), secondBase.brighter (0.2f));

    const auto& menu = p.getFlatMenuLook();
    // The flat popup-menu look is recoloured along with the controls, so combo menus match the new
    // tint.
    EXPECT_EQ (menu.findColour (juce::PopupMenu::textColourId), secondBase.brighter (0.9f).withAlpha (0.7f));

    // The caption boxes take the new tint.
    const auto image = render (p);
    const auto& box = p.getLayout().envCaptionBoxes[1];
    // The pixel just inside the Release caption box's top-left corner must be the panel colour
    // blended with the base tint at 0.41 alpha, within tolerance 2.
    EXPECT_TRUE (nearColour (image.getPixelAt (box.getX() + 1, box.getY() + 1),
                             blended (p.colours[2], secondBase.brighter (0.9f).withAlpha (0.41f)), 2));
}

TEST_F (ResoPage, PaintWritesTheGroupCaptionsInTheirBoxes)
{
    EmbeddedFonts fonts;
    const auto& l = page->getLayout();
    // The point height is 0.68 of a caption box's height, cut to a whole number: at the default
    // size boxes are 15 high, so 10.2 becomes 10.
    const auto font = juce::Font ("Bold", 1.0f, juce::Font::bold)
                          .withPointHeight ((float) (int) (0.68f * (float) l.lfoCaptionBoxes[0].getHeight()));
    const CaptionBox captions[] = {
        { l.lfoCaptionBoxes[0], "Wave", font },    { l.lfoCaptionBoxes[1], "Rate", font },
        { l.lfoCaptionBoxes[2], "Phase", font },   { l.envCaptionBoxes[0], "Attack", font },
        { l.envCaptionBoxes[1], "Release", font }, { l.envCaptionBoxes[2], "Gain", font },
        { l.driveCaptionBox, "Level", font },
    };
    const auto image = render (*page);

    // Each of the seven group captions must be drawn in its own box, in the page's caption style.
    for (const auto& caption : captions)
        EXPECT_TRUE (drawsCaption (image, caption, captionStyleOf (*page)));
}
