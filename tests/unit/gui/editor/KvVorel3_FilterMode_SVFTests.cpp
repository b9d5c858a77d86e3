/*
 * Checks the SVF filter page at two levels: the pure Layout::compute rectangles, and a live page
 * built over the shared ProcessorState fixture and sized to defaultPageBounds. Layout tests pin
 * exact rectangles at the default size, but at tiny sizes they check only gap and size rules, so
 * they need no widget. Page tests require that each child sits in its layout rectangle, carries
 * its name, tooltip and parameter, follows host changes, writes user changes back and recolours
 * from setBaseColour. Rendering tests sample single pixels and compare them within a small
 * tolerance rather than exactly.
 */
#include <gtest/gtest.h>

#include "gui/editor/KvVorel3_FilterMode_SVF.h"
#include "unit/gui/editor/FilterPageTestSupport.h"

using namespace kvtest;
using Rect = juce::Rectangle<int>;
using Layout = KvVorel3_FilterMode_SVF::Layout;

namespace
{
// ProcessorState is a base class, so the state is built before the page member that is constructed
// from it.
struct SvfPage : ProcessorState, ::testing::Test
{
    // Bounds are set in the constructor so every test starts with the layout already applied to
    // the children.
    SvfPage() { page.setBounds (defaultPageBounds); }

    KvVorel3_FilterMode_SVF page { state };
};
} // namespace

TEST (SvfPageLayout, DefaultSize)
{
    // Layout::compute depends only on the bounds; the default page is 476 by 188, as the top strip
    // plus the lower part show.
    const auto l = Layout::compute (defaultPageBounds);

    // Caption boxes and the settings controls below them share x and width, stepping 115 pixels
    // (128, 243, 358). The five units step 92 pixels from 18 to 386, but their indexes are not in
    // screen order: index 2 (Drive) is leftmost, then mode, Cutoff, Reso and Offset. The LFO
    // widgets share y 162 and height 16, 5 pixels inside the 26-high LFO box.
    expectRects ({ { "top strip", l.topStrip, { 0, 0, 476, 57 } },
                   { "lower part", l.lowerPart, { 0, 57, 476, 131 } },
                   { "settings caption", l.settingsCaption, { 6, 5, 73, 22 } },
                   { "settings area", l.settingsArea, { 98, 8, 363, 46 } },
                   { "caption box 0", l.captionBoxes[0], { 128, 8, 72, 15 } },
                   { "caption box 1", l.captionBoxes[1], { 243, 8, 72, 15 } },
                   { "caption box 2", l.captionBoxes[2], { 358, 8, 72, 15 } },
                   { "pre/post", l.settingsControls[0], { 128, 29, 72, 19 } },
                   { "CF Smooth", l.settingsControls[1], { 243, 29, 72, 19 } },
                   { "offset range", l.settingsControls[2], { 358, 29, 72, 19 } },
                   { "Drive unit", l.units[2], { 18, 70, 71, 77 } },
                   { "mode unit", l.units[1], { 110, 70, 71, 77 } },
                   { "Cutoff unit", l.units[0], { 202, 70, 71, 77 } },
                   { "Reso unit", l.units[3], { 294, 70, 71, 77 } },
                   { "Offset unit", l.units[4], { 386, 70, 71, 77 } },
                   { "LFO box", l.lfoBox, { 19, 157, 438, 26 } },
                   { "LFO caption", l.lfoCaption, { 29, 162, 43, 16 } },
                   { "wave", l.wave, { 85, 162, 52, 16 } },
                   { "rate", l.rate, { 150, 162, 76, 16 } },
                   { "sync", l.sync, { 231, 162, 35, 16 } },
                   { "phase", l.phase, { 279, 162, 76, 16 } },
                   { "depth", l.depth, { 368, 162, 76, 16 } } });

    // The separator spans the full width on the boundary between the top strip and the lower part.
    EXPECT_EQ (l.separator, juce::Line<float> (0.0f, 57.0f, 476.0f, 57.0f));

    // The notch points up from the LFO box's top edge, centred under the Cutoff unit.
    EXPECT_NEAR (l.notch[0].x, 220.48f, 1.0e-3f);
    EXPECT_FLOAT_EQ (l.notch[0].y, 158.0f);
    // The tip at (238, 148) is one pixel below the units' bottom edge (70 + 77 = 147) and 10 above
    // the base; the base corners 220.48 and 255.52 lie 17.52 either side of 238, and y 158 is one
    // below the LFO box top at 157.
    EXPECT_EQ (l.notch[1], juce::Point<float> (238.0f, 148.0f));
    EXPECT_NEAR (l.notch[2].x, 255.52f, 1.0e-3f);
    EXPECT_FLOAT_EQ (l.notch[2].y, 158.0f);
}

TEST (SvfPageLayout, GapsStayOpenAndSizesStayNonNegativeWhenTiny)
{
    // Each size is traced, so a failure names the bounds that caused it.
    for (const auto& size : tinyPageSizes)
    {
        SCOPED_TRACE (size.toString());
        const auto l = Layout::compute (size);

        // Neighbouring rectangles must keep at least one pixel between them even where the
        // proportional gaps round to zero, so controls never overlap.
        EXPECT_GE (gapX (l.settingsCaption, l.settingsArea), 1);
        EXPECT_GE (gapY (l.units[0], l.lfoBox), 1);
        EXPECT_GE (gapX (l.lfoCaption, l.wave), 1);
        EXPECT_GE (gapX (l.wave, l.rate), 1);
        EXPECT_GE (gapX (l.rate, l.sync), 1);
        EXPECT_GE (gapX (l.sync, l.phase), 1);
        EXPECT_GE (gapX (l.phase, l.depth), 1);

        // Sizes may shrink to zero but must not go negative.
        for (const auto& r : { l.settingsCaption, l.settingsArea, l.lfoBox, l.lfoCaption, l.wave, l.rate, l.sync, l.phase, l.depth })
            expectNoNegativeSize (r, "LFO row or settings");
        for (size_t i = 0; i < 3; ++i)
        {
            expectNoNegativeSize (l.captionBoxes[i], "caption box");
            expectNoNegativeSize (l.settingsControls[i], "settings control");
        }
        for (const auto& r : l.units)
            expectNoNegativeSize (r, "unit");
    }
}

TEST_F (SvfPage, ChildrenTakeTheirLayoutRectanglesAndTheDepthKnobsStayHidden)
{
    // Expected rectangles come from the page's own bounds, so this test checks how the children
    // are wired to the layout, not the numbers.
    const auto l = Layout::compute (page.getLocalBounds());

    // The free rate box and the synced rate combo share one rectangle; only one is visible at a
    // time.
    expectRects ({ { "caption", page.getSettingsCaption().getBounds(), l.settingsCaption },
                   { "pre/post", page.getPrePostSelector().getBounds(), l.settingsControls[0] },
                   { "CF Smooth", page.getCfSmoothBox().getBounds(), l.settingsControls[1] },
                   { "offset range", page.getOffsetRangeCombo().getBounds(), l.settingsControls[2] },
                   { "wave", page.getLfoWaveCombo().getBounds(), l.wave },
                   { "rate", page.getLfoRateBox().getBounds(), l.rate },
                   { "sync rate", page.getLfoSyncRateCombo().getBounds(), l.rate },
                   { "sync", page.getSyncToggle().getBounds(), l.sync },
                   { "phase", page.getLfoPhaseBox().getBounds(), l.phase },
                   { "depth", page.getLfoDepthBox().getBounds(), l.depth } });

    for (int i = 0; i < KvVorel3_FilterMode_SVF::numUnits; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (page.getUnit (i).getBounds(), l.units[(size_t) i]);
        // Each unit's mod panel gets an empty rectangle, which keeps its depth knobs hidden on
        // this page.
        EXPECT_TRUE (page.getUnit (i).getModPanel().getBounds().isEmpty());
    }
}

TEST_F (SvfPage, ControlsCarryTheirNamesTooltipsAndParameters)
{
    // Each row gives the control, its component name, tooltip and parameter ID; unit knobs bind by
    // role, not by screen position. The sync toggle must have an empty name and tooltip, so only
    // its binding matters.
    const BoundControl cases[] = {
        { &page.getUnit (0).getKnob(), "Cutoff", "Cutoff :  sets the cutoff frequency of the filter", "svf_cf" },
        { &page.getUnit (1).getKnob(), "SVF_MODE", "Filter output :  sets the filter output", "svf_mode" },
        { &page.getUnit (2).getKnob(), "Drive", "Drive  :  sets the drive level", "svf_drive" },
        { &page.getUnit (3).getKnob(), "Reso", "Reso  :  sets the resonance at th cutoff frequency", "svf_reso" },
        { &page.getUnit (4).getKnob(), "Offset", "Offset  :  adjusts the frequency offset between left and right", "svf_offset" },
        { &page.getCfSmoothBox(), "Percent", "CF Smooth  :  smoothen the change of filter cutoff", "svf_cf_smth" },
        { &page.getLfoRateBox(), "LFO Rate2", "LFO Rate  :  sets the lfo speed", "svf_lfo_rate" },
        { &page.getLfoPhaseBox(), "LFO Phase", "LFO Phase  :  sets the start points of lfo waveform", "svf_lfo_phase" },
        { &page.getLfoDepthBox(), "LFO Depth", "LFO Depth  :  sets mopdulation depth of the lfo (+/- 100%)", "svf_lfo_depth" },
        { &page.getSyncToggle(), "", "", "svf_lfo_sync" },
    };

    for (const auto& c : cases)
        expectBoundControl (*this, c);

    // The caption is a fixed label that cannot be edited.
    EXPECT_EQ (page.getSettingsCaption().getText(), "Settings");
    EXPECT_FALSE (page.getSettingsCaption().isEditable());

    auto& prePost = page.getPrePostSelector();
    // Both pre/post buttons carry the same tooltip.
    for (int i = 0; i < prePost.getNumButtons(); ++i)
        EXPECT_EQ (prePost.getButton (i).getTooltip(), "Pre/Post  : drive before / after filter process");
}

TEST_F (SvfPage, OnlyTheOffsetUnitSnapsToTheCentre)
{
    for (int i = 0; i < KvVorel3_FilterMode_SVF::numUnits; ++i)
    {
        SCOPED_TRACE (i);
        auto& knob = page.getUnit (i).getKnob();
        // Only unit 4 (Offset) snaps 0.49 to its centre 0.5; every other knob returns the value
        // unchanged.
        EXPECT_EQ (knob.snapValue (0.49, juce::Slider::notDragging), i == 4 ? 0.5 : 0.49);
    }
}

TEST_F (SvfPage, OffsetRangeComboListsOctavesAndWritesItsIndex)
{
    auto& combo = page.getOffsetRangeCombo();
    EXPECT_EQ (combo.getName(), "Offset Range");
    EXPECT_EQ (combo.getTooltip(), "Offset range  :  sets the cutoff offset range (1oct to 3oct)");
    ASSERT_EQ (combo.getNumItems(), 3);
    EXPECT_EQ (combo.getItemText (0), "1 Oct");
    EXPECT_EQ (combo.getItemText (2), "3 Oct");

    // Item IDs start at 1 while the parameter stores the index, so ID 3 writes 2.0; the host path
    // below goes the other way, with raw 1.0 selecting ID 2.
    chooseItem (combo, 3);
    EXPECT_EQ (state.getRawParameterValue ("svf_offset_range")->load(), 2.0f);

    // setFromHost takes a normalised value, so the raw index is converted first.
    setFromHost ("svf_offset_range", parameter ("svf_offset_range").convertTo0to1 (1.0f));
    EXPECT_EQ (combo.getSelectedId(), 2);
}

TEST_F (SvfPage, BaseColourRecoloursTheControlsButNotTheSettingsCaption)
{
    // Explicit colours of every child, taken before and after setBaseColour to find exactly which
    // children changed.
    const auto before = colourSnapshot (page);
    const auto menuBefore = page.getFlatMenuLook().findColour (juce::PopupMenu::backgroundColourId);
    page.setBaseColour (secondBase);
    const auto after = colourSnapshot (page);

    std::set<const juce::Component*> expected { &page.getPrePostSelector(), &page.getCfSmoothBox(),
                                                &page.getOffsetRangeCombo(), &page.getLfoWaveCombo(),
                                                &page.getLfoSyncRateCombo(), &page.getSyncToggle(),
                                                &page.getLfoRateBox(), &page.getLfoPhaseBox(), &page.getLfoDepthBox() };
    for (int i = 0; i < KvVorel3_FilterMode_SVF::numUnits; ++i)
        expected.insert (&page.getUnit (i));

    // The changed set must be exactly these controls plus every unit; the settings caption keeps
    // its colours.
    EXPECT_EQ (changedChildren (page, before, after), expected);
    EXPECT_EQ (explicitColours (page.getSettingsCaption()), before.at (&page.getSettingsCaption()));

    // The exact colours of a few of them, from the new base.
    const auto text = secondBase.brighter (0.2f).getARGB();
    EXPECT_EQ (page.getCfSmoothBox().findColour (juce::Slider::textBoxTextColourId).getARGB(), text);
    EXPECT_EQ (page.getLfoDepthBox().findColour (juce::Slider::textBoxTextColourId).getARGB(), text);
    EXPECT_EQ (page.getOffsetRangeCombo().findColour (juce::ComboBox::textColourId).getARGB(), text);
    // The sync toggle's on-text follows the base, brightened less than the box texts, while its
    // off-text is a fixed grey.
    EXPECT_EQ (page.getSyncToggle().findColour (juce::TextButton::textColourOnId), secondBase.brighter (0.1f));
    EXPECT_EQ (page.getSyncToggle().findColour (juce::TextButton::textColourOffId), juce::Colour (0xff757575));

    // The combo boxes' popup menus follow too.
    const auto& menu = page.getFlatMenuLook();
    EXPECT_NE (menu.findColour (juce::PopupMenu::backgroundColourId), menuBefore);
    // Menu backgrounds are the base darkened or brightened by 0.6 at alpha 0.8; the highlighted
    // text stays a fixed translucent black.
    EXPECT_EQ (menu.findColour (juce::PopupMenu::backgroundColourId), secondBase.darker (0.6f).withAlpha (0.8f));
    EXPECT_EQ (menu.findColour (juce::PopupMenu::highlightedBackgroundColourId), secondBase.brighter (0.6f).withAlpha (0.8f));
    EXPECT_EQ (menu.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xbb000000));
}

TEST_F (SvfPage, PaintTintsTheCaptionBoxesWithTheBaseColour)
{
    const auto& l = page.getLayout();
    // colours[2] is the panel background that the caption tints are blended over.
    const auto panel = page.colours[2];

    // Two bases are rendered, so a tint that ignored the base would fail on one of them.
    for (const auto base : { firstBase, secondBase })
    {
        SCOPED_TRACE (base.toDisplayString (true));
        page.setBaseColour (base);
        const auto image = render (page);

        // Corners of the caption boxes and the LFO caption are clear of their texts.
        for (const auto& box : l.captionBoxes)
            EXPECT_TRUE (nearColour (image.getPixelAt (box.getX() + 1, box.getY() + 1), blended (panel, base.brighter (0.9f).withAlpha (0.41f)), 2));

        // The LFO caption is tinted over the near-black LFO box rather than the panel grey, with a
        // weaker tint.
        const auto lfoCaptionCorner = image.getPixelAt (l.lfoCaption.getX() + 1, l.lfoCaption.getY() + 1);
        EXPECT_TRUE (nearColour (lfoCaptionCorner, blended (juce::Colour (0xff040404), base.brighter (0.5f).withAlpha (0.2f)), 2));

        // The LFO box is near-black, the page around it the panel grey; the 1.2-wide separator
        // straddles two pixel rows and covers each by 0.6.
        EXPECT_TRUE (nearColour (image.getPixelAt (l.lfoBox.getX() + 5, l.lfoBox.getBottom() - 3), juce::Colour (0xff040404), 2));
        EXPECT_TRUE (nearColour (image.getPixelAt (2, l.lowerPart.getBottom() - 2), panel, 2));
        const auto halfCovered = panel.interpolatedWith (juce::Colours::black, 0.6f);
        // The sample point is 5 pixels right of the settings area on the top strip's bottom row,
        // so it lies on the separator but clear of every control; the tolerance is wider than for
        // the flat fills.
        EXPECT_TRUE (nearColour (image.getPixelAt (l.settingsArea.getRight() + 5, l.topStrip.getBottom()), halfCovered, 12));
    }
}

TEST_F (SvfPage, PrePostSelectorFollowsAndWritesTheDrivePositionParameter)
{
    auto& prePost = page.getPrePostSelector();
    ASSERT_EQ (prePost.getNumButtons(), 2);
    EXPECT_EQ (prePost.getButton (0).getButtonText(), "Pre");
    EXPECT_EQ (prePost.getButton (1).getButtonText(), "Post");

    // A host change selects the matching button (the selector posts the click).
    setFromHost ("svf_drive_prepost", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return prePost.getButton (1).getToggleState(); }));
    EXPECT_FALSE (prePost.getButton (0).getToggleState());

    // A click on "Pre" writes the parameter back; no other parameter moves.
    const auto before = allValues();
    ASSERT_TRUE (clickAndWait (prePost.getButton (0)));
    ASSERT_TRUE (pumpUntil ([&] { return value ("svf_drive_prepost") == 0.0f; }));
    auto after = allValues();
    // Only the pre/post entry is reset to its old value, so the equality shows that every other
    // parameter stayed where it was.
    after["svf_drive_prepost"] = before.at ("svf_drive_prepost");
    EXPECT_EQ (after, before);
}

TEST_F (SvfPage, PaintWritesTheSettingsCaptionsInTheirBoxes)
{
    EmbeddedFonts fonts;
    const auto& l = page.getLayout();
    // The point height is truncated to an integer: at the default caption box height of 15, 0.68 ×
    // 15 = 10.2 gives 10.
    const auto font = juce::Font ("Bold", 1.0f, juce::Font::bold)
                          .withPointHeight ((float) (int) (0.68f * (float) l.captionBoxes[0].getHeight()));
    // Caption i goes with captionBoxes[i], so the first box reads Drive even though the pre/post
    // selector sits under it.
    const char* captions[] = { "Drive", "CF Smooth", "Offset Range" };
    const auto image = render (page);

    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE (drawsCaption (image, { l.captionBoxes[i], captions[i], font }, captionStyleOf (page))) << i;
}
