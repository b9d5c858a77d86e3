/*
 * Builds and lays out the state-variable filter page. The constructor creates five knob units from
 * a table, adds the settings strip and LFO controls, and binds each one to a parameter in the
 * given value-tree state. Layout::compute turns the page size into every rectangle as fractions of
 * width and height. computeLayout stores that result and rebuilds the separator and notch paths
 * from it; resized places the children from the same layout, and paint draws the rest. The LFO
 * rate box and sync-rate combo share one rectangle, and the shared sync rule shows only one of
 * them, both at construction and on each sync click.
 */
#include "gui/editor/KvVorel3_FilterMode_SVF.h"

#include "gui/editor/KvVorel3_FilterPageCommon.h"
#include "gui/editor/KvVorel3_PanelCommon.h"

namespace common = KvVorel3_FilterPageCommon;
using common::fractionOf;
using Rect = juce::Rectangle<int>;

namespace
{
// Static description of one knob unit. The constructor builds the units in table order, so a row's
// position is also its index in units and in Layout::units.
struct UnitRow
{
    const char* name;
    const char* tooltip;
    bool bipolar;
    const char* parameterID;
};

// Only the Offset row is bipolar. Row i becomes units[i], and Layout::compute places units by
// index, so reordering rows changes which rectangle each unit gets.
const std::array<UnitRow, KvVorel3_FilterMode_SVF::numUnits> unitRows { {
    { "Cutoff", "Cutoff :  sets the cutoff frequency of the filter", false, "svf_cf" },
    { "SVF_MODE", "Filter output :  sets the filter output", false, "svf_mode" },
    { "Drive", "Drive  :  sets the drive level", false, "svf_drive" },
    { "Reso", "Reso  :  sets the resonance at th cutoff frequency", false, "svf_reso" },
    { "Offset", "Offset  :  adjusts the frequency offset between left and right", true, "svf_offset" },
} };
} // namespace

KvVorel3_FilterMode_SVF::KvVorel3_FilterMode_SVF (juce::AudioProcessorValueTreeState& state)
{
    for (const auto& row : unitRows)
        units.add (new KvVorel3_KnobUnitWithModPanel (row.name, row.tooltip, row.bipolar, 0, this));

    // Units are added and bound in a second pass over the same indices, each bound to the
    // parameterID of its own row.
    for (int i = 0; i < numUnits; ++i)
    {
        addAndMakeVisible (units[i]);
        units[i]->attachToParameter (state, unitRows[(size_t) i].parameterID);
    }

    KvVorel3_PanelCommon::setupCaptionLabel (*this, settingsCaption, captionLook, "Settings");
    common::applyFlatMenuColours (flatMenuLook, colours[4]);

    common::setupComboBox (*this, offsetRange, flatMenuLook, "Offset Range",
                           "Offset range  :  sets the cutoff offset range (1oct to 3oct)");
    // The items get IDs 1 to 3 and are added before the attachment. The attachment selects an item
    // from the parameter's value as it is created, and it needs the items to exist to do that.
    common::addItems (offsetRange, { "1 Oct", "2 Oct", "3 Oct" });
    offsetRangeAttachment = std::make_unique<ComboBoxAttachment> (state, "svf_offset_range", offsetRange);

    addAndMakeVisible (prePost);
    prePost.attachToParameter (state, "svf_drive_prepost");
    prePost.setButtonsTooltip ("Pre/Post  : drive before / after filter process");

    common::setupNumberBox (*this, cfSmooth, numberBoxLook, "Percent", "CF Smooth  :  smoothen the change of filter cutoff");
    cfSmoothAttachment = std::make_unique<SliderAttachment> (state, "svf_cf_smth", cfSmooth);

    common::setupComboBox (*this, lfoWave, flatMenuLook, "LFO Wave", "Waveform  :  sets the waveform of the lfo");
    common::setupComboBox (*this, lfoSyncRate, flatMenuLook, "LFO SyncRate", "Sync Speed  :  sets the bpm synced lfo speed");
    // Both lists are filled before their attachments are made further down, for the same reason as
    // the offset-range items.
    common::addItems (lfoWave, common::waveNames());
    common::addItems (lfoSyncRate, common::syncRateNames());

    common::setupNumberBox (*this, lfoRate, numberBoxLook, "LFO Rate2", "LFO Rate  :  sets the lfo speed");
    common::setupNumberBox (*this, lfoPhase, numberBoxLook, "LFO Phase", "LFO Phase  :  sets the start points of lfo waveform");
    common::setupNumberBox (*this, lfoDepth, numberBoxLook, "LFO Depth", "LFO Depth  :  sets mopdulation depth of the lfo (+/- 100%)");

    // Makes this page the toggle's listener and gives the toggle the component ID that
    // buttonClicked checks for.
    common::setupSyncToggle (*this, lfoSync, flatButtonLook);

    lfoRateAttachment = std::make_unique<SliderAttachment> (state, "svf_lfo_rate", lfoRate);
    lfoPhaseAttachment = std::make_unique<SliderAttachment> (state, "svf_lfo_phase", lfoPhase);
    lfoDepthAttachment = std::make_unique<SliderAttachment> (state, "svf_lfo_depth", lfoDepth);
    lfoSyncAttachment = std::make_unique<ButtonAttachment> (state, "svf_lfo_sync", lfoSync);
    lfoWaveAttachment = std::make_unique<ComboBoxAttachment> (state, "svf_lfo_wave", lfoWave);
    lfoSyncRateAttachment = std::make_unique<ComboBoxAttachment> (state, "svf_lfo_syncrate", lfoSyncRate);

    // The attachment has set the toggle from the parameter by now.
    common::applySyncRule (lfoSync, lfoRate, lfoSyncRate);

    // paint fills the whole area with colours[2], which is what allows the page to be marked
    // opaque.
    setOpaque (true);
}

KvVorel3_FilterMode_SVF::~KvVorel3_FilterMode_SVF() = default;

// Depends only on the size: every rectangle is a truncated fraction of W, H or an earlier
// rectangle, and the top strip starts at (0, 0), so the result is in local coordinates whatever
// the bounds' position.
KvVorel3_FilterMode_SVF::Layout KvVorel3_FilterMode_SVF::Layout::compute (Rect bounds)
{
    const int W = bounds.getWidth();
    const int H = bounds.getHeight();
    Layout l;

    // Truncation leaves the top strip the remainder. For example, with H = 400, fractionOf (0.7f,
    // 400) = 280, so the top strip is 120 high and the lower part covers y 120 to 400 with no gap.
    l.topStrip = Rect (0, 0, W, H - fractionOf (0.7f, H));
    l.lowerPart = Rect (0, l.topStrip.getHeight(), W, H - l.topStrip.getHeight());
    const auto& T = l.topStrip;
    const auto& B = l.lowerPart;

    l.separator = { (float) T.getX(), (float) T.getBottom(), (float) T.getRight(), (float) T.getBottom() };

    // The caption is cut to about the left 15% of W: a 1% inset on each side, then 83% of W
    // trimmed from the right. Its bottom is then pinned at 48% of the strip height, which works as
    // a y position because T starts at y 0.
    l.settingsCaption = T.reduced (fractionOf (0.01f, W), fractionOf (0.09f, T.getHeight()))
                            .withTrimmedRight (fractionOf (0.83f, W));
    l.settingsCaption = common::withBottomAt (l.settingsCaption, fractionOf (0.48f, T.getHeight()))
                            .withX (fractionOf (0.013f, W));

    // The settings area is inset by 15.7% of the strip height. Its left edge then moves to at
    // least 1 px right of the caption, its right edge to 97% of W and its bottom to 95% of the
    // strip height.
    auto G = T.reduced (fractionOf (0.157f, T.getHeight()));
    G = common::withLeftAt (G, l.settingsCaption.getRight() + juce::jmax (1, fractionOf (0.04f, W)));
    G = common::withRightAt (G, fractionOf (0.97f, W));
    G = common::withBottomAt (G, fractionOf (0.95f, T.getHeight()));
    l.settingsArea = G;

    // Three columns of width cw with two gaps g are centred in G. For example, with G 400 wide, cw
    // = 100 and g = 28, leaving 400 - 56 - 300 = 44, so the first box starts 22 px in.
    const int cw = fractionOf (0.25f, G.getWidth());
    const int g = fractionOf (0.07f, G.getWidth());
    auto box = Rect (G.getX() + (int) (0.5f * (float) (G.getWidth() - 2 * g - 3 * cw)), G.getY(),
                     cw, fractionOf (0.34f, G.getHeight()));

    for (size_t i = 0; i < 3; ++i)
    {
        // Each control starts 12.8% of G's height below its caption box and runs to one pixel
        // above G's bottom. It is then narrowed by 10% and 15% on each side. Because reduced()
        // also pushed its top down, it is moved back to start 12% of a box height under that
        // point.
        const int below = box.getBottom() + fractionOf (0.128f, G.getHeight());
        auto control = common::withBottomAt (box.withY (below), G.getBottom() - 1);
        control = control.reduced (fractionOf (0.1f, control.getWidth()), fractionOf (0.15f, control.getHeight()));
        control = control.withY (below + fractionOf (0.12f, box.getHeight()));

        l.settingsControls[i] = control;
        // The caption box keeps the box's y and height but takes the narrowed control's x and
        // width, so the caption and its control line up.
        l.captionBoxes[i] = box.withX (control.getX()).withWidth (control.getWidth());

        // The next box follows the un-narrowed one.
        box = box.withX (box.getRight() + g);
    }

    // Unit width and height are both fractions of the band's height, so units keep their aspect
    // ratio as the page widens. The row of five units with four gaps is centred the same way as
    // the settings columns.
    const auto K = B.reduced (1, fractionOf (0.073f, H));
    const int uw = fractionOf (0.68f, K.getHeight());
    const int uh = fractionOf (0.735f, K.getHeight());
    const int gu = fractionOf (0.046f, W);
    int x = K.getX() + (int) (0.5f * (float) (K.getWidth() - 4 * gu - 5 * uw));

    // Left to right: Drive, filter mode, Cutoff, Resonance, Offset.
    for (const int unit : { 2, 1, 0, 3, 4 })
    {
        // units stays indexed in table order while x walks the on-screen order, so resized can
        // hand layout.units[i] straight to units[i].
        l.units[(size_t) unit] = Rect (x, K.getY(), uw, uh);
        x += uw + gu;
    }

    // unitBottom sets both the LFO box's top, a gap below it, and the height of the notch's apex.
    const int unitBottom = K.getY() + uh;
    auto L = B.reduced (fractionOf (0.04f, W));
    // withY keeps the old height, so withBottomAt recomputes it so that the box ends at 97.5% of
    // H.
    L = L.withY (unitBottom + juce::jmax (1, fractionOf (0.08f, B.getHeight())));
    L = common::withBottomAt (L, fractionOf (0.975f, H));
    l.lfoBox = L;

    const int lw = L.getWidth();
    const int captionInset = fractionOf (0.2f, L.getHeight());
    l.lfoCaption = Rect (L.getX() + fractionOf (0.024f, lw), L.getY() + captionInset,
                         fractionOf (0.1f, lw), L.getHeight() - 2 * captionInset);

    // Places a rectangle at the caption's y and height, a gap of gap × lw (at least 1 px) right of
    // the given rectangle, with width width × lw. Chained from the 2.4% caption inset, the gaps
    // and widths add up to about 98.1% of lw, so depth ends just inside the box.
    const auto nextTo = [&] (const Rect& left, float gap, float width)
    {
        return l.lfoCaption.withX (left.getRight() + juce::jmax (1, fractionOf (gap, lw))).withWidth (fractionOf (width, lw));
    };

    l.wave = nextTo (l.lfoCaption, 0.03f, 0.12f);
    l.rate = nextTo (l.wave, 0.03f, 0.175f);
    l.sync = nextTo (l.rate, 0.012f, 0.08f);
    l.phase = nextTo (l.sync, 0.03f, 0.175f);
    l.depth = nextTo (l.phase, 0.03f, 0.175f);

    // The triangle's base, 8% of lw wide, sits one pixel below the LFO box's top at its centre,
    // and its apex rises to just below the units. K and L are both centred in the lower part, and
    // the middle slot holds unit 0, so the notch points at Cutoff.
    const float c = (float) (L.getX() + L.getWidth() / 2);
    const float halfBase = 0.04f * (float) lw;
    l.notch = { juce::Point<float> (c - halfBase, (float) L.getY() + 1.0f),
                juce::Point<float> (c, (float) unitBottom + 1.0f),
                juce::Point<float> (c + halfBase, (float) L.getY() + 1.0f) };
    return l;
}

// Caches the bounds, the layout and both paths so that paint and resized only read them.
void KvVorel3_FilterMode_SVF::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();
    layout = Layout::compute (localArea);

    // Each path is cleared first, or every resize would append to the previous outline.
    separatorPath.clear();
    separatorPath.startNewSubPath (layout.separator.getStart());
    separatorPath.lineTo (layout.separator.getEnd());

    notchPath.clear();
    notchPath.addTriangle (layout.notch[0], layout.notch[1], layout.notch[2]);
}

void KvVorel3_FilterMode_SVF::resized()
{
    computeLayout();

    settingsCaption.setBounds (layout.settingsCaption);
    prePost.setBounds (layout.settingsControls[0]);
    cfSmooth.setBounds (layout.settingsControls[1]);
    offsetRange.setBounds (layout.settingsControls[2]);

    // units.size() equals numUnits as built in the constructor, matching the layout array.
    for (int i = 0; i < units.size(); ++i)
        units[i]->setBounds (layout.units[(size_t) i]);

    lfoWave.setBounds (layout.wave);
    // The rate box and the sync-rate combo get the same rectangle; the sync rule keeps only one of
    // them visible.
    lfoRate.setBounds (layout.rate);
    lfoSyncRate.setBounds (layout.rate);
    lfoSync.setBounds (layout.sync);
    lfoPhase.setBounds (layout.phase);
    lfoDepth.setBounds (layout.depth);
}

void KvVorel3_FilterMode_SVF::paint (juce::Graphics& g)
{
    g.fillAll (colours[2]);

    g.setColour (colours[0]);
    g.strokePath (separatorPath, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // One bold font, 68% of a caption box's height, serves all three caption boxes. The LFO label
    // reuses it with its own height.
    auto font = common::boldFont (fractionOf (0.68f, layout.captionBoxes[0].getHeight()));
    g.setFont (font);
    // The labels pair with settingsControls in order, so "Drive" sits above the pre/post selector.
    KvVorel3_PanelCommon::drawCaptionBoxes (g, colours[4], colours[2],
                                            { layout.captionBoxes[0], layout.captionBoxes[1], layout.captionBoxes[2] },
                                            { "Drive", "CF Smooth", "Offset Range" });

    g.setColour (juce::Colour (0xff040404));
    g.fillRoundedRectangle (layout.lfoBox.toFloat(), 4.0f);
    // The notch is filled in the box's colour, so it reads as part of the LFO box.
    g.fillPath (notchPath);

    g.setColour (colours[4].brighter (0.5f).withAlpha (0.2f));
    g.fillRect (layout.lfoCaption);

    g.setColour (colours[4].brighter (0.5f).withAlpha (0.8f));
    g.setFont (font.withPointHeight ((float) fractionOf (0.63f, layout.lfoCaption.getHeight())));
    // Fits the text on one line, allowing it to be squeezed horizontally down to 30% of its normal
    // width.
    g.drawFittedText ("LFO", layout.lfoCaption, juce::Justification::centred, 1, 0.3f);
}

void KvVorel3_FilterMode_SVF::applyColours()
{
    // Every tint derives from colours[4], the same source the setup helpers used at construction,
    // so calling this after a palette change re-tints the page. repaint covers what paint draws.
    const auto base = colours[4];

    for (auto* unit : units)
        unit->setBaseColour (base);

    common::applyFlatMenuColours (flatMenuLook, base);
    prePost.setBaseColour (base);
    // cfSmooth and offsetRange get only their text colour refreshed; their other colours stay as
    // set during setup.
    cfSmooth.setColour (juce::Slider::textBoxTextColourId, base.brighter (0.2f));
    offsetRange.setColour (juce::ComboBox::textColourId, base.brighter (0.2f));
    common::applySyncToggleColours (lfoSync, base);

    for (auto* combo : { &lfoWave, &lfoSyncRate })
        common::applyComboBoxColours (*combo, base);

    for (auto* box : { &lfoRate, &lfoPhase, &lfoDepth })
        common::applyNumberBoxColours (*box, base);

    repaint();
}

void KvVorel3_FilterMode_SVF::buttonClicked (juce::Button* button)
{
    // Only the sync toggle, recognised by its component ID, is handled. Its new state picks which
    // LFO rate control is shown.
    if (button != nullptr && button->getComponentID() == common::syncToggleId)
        common::applySyncRule (*button, lfoRate, lfoSyncRate);
}
