/*
 * Builds the resonator filter page: three band-pass cutoff knobs, four knob units with modulation
 * panels, LFO, envelope-follower and drive controls, a routing-mode selector and a
 * cutoff-smoothing box, each tied to a parameter by ID. Layout::compute derives every rectangle
 * from the bounds alone, computeLayout caches that result together with the separator path, and
 * resized then places the children from the cache. A 500 ms timer polls the mode selector and
 * repaints only the routing text when its index changes, while buttonClicked reapplies the sync
 * rule when the sync toggle is clicked.
 */
#include "gui/editor/KvVorel3_FilterMode_Reso.h"

#include "gui/editor/KvVorel3_FilterPageCommon.h"
#include "gui/editor/KvVorel3_PanelCommon.h"

namespace common = KvVorel3_FilterPageCommon;
using common::fractionOf;
using Rect = juce::Rectangle<int>;
using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

namespace
{
// One row per control: the name passed to the setup helper, the tooltip and the parameter ID; each
// table is indexed the same way as the component array it feeds.
struct ControlRow
{
    const char* name;
    const char* tooltip;
    const char* parameterID;
};

// Row i feeds bandPass[i] both in setup and in the attachment loop, so reordering rows moves
// parameters between knobs.
const std::array<ControlRow, 3> bandPassRows { {
    { "BP1", "BP1  :  sets the cutoff frequency of the bandpass filter unit1", "reso_bp1" },
    { "BP2", "BP2  :  sets the cutoff frequency of the bandpass filter unit2", "reso_bp2" },
    { "BP3", "BP3  :  sets the cutoff frequency of the bandpass filter unit3", "reso_bp3" },
} };

// Row i becomes units[i], which also fixes its layout slot: units 0 and 1 sit left of the
// band-pass knobs and units 2 and 3 right of them.
const std::array<ControlRow, KvVorel3_FilterMode_Reso::numUnits> unitRows { {
    { "Reso", "Reso  :  sets the resonance at th cutoff frequency", "reso_reso" },
    { "Spread", "Spread  :  sets the cutoff frequency of the bandpass filter unit2", "reso_sprd" },
    { "LFO", "LFO  :  sets the level of modulation from the lfo to bandpass cutoff freq", "reso_lfo_dep" },
    { "EnvF", "EnvF  :  sets the level of modulation from the envelope follower to bandpass cutoff freq", "reso_envf_dep" },
} };

// Only the envelope-follower depth swings both ways.
constexpr int bipolarUnit = 3;

const std::array<ControlRow, 3> envelopeRows { {
    { "Attack", "Attack  :   sets the attack time of the envelope follower", "reso_envf_atk" },
    { "Release", "Release  :   sets the release time of the envelope follower", "reso_envf_rel" },
    { "Gain", "Gain  :  controls the gain level of the envelope follower output", "reso_envf_gain" },
} };

// Used both at construction and in applyColours, so the four drive power colours, including the
// off fill, are always set together from the same palette.
void applyDrivePowerColours (juce::TextButton& button, const KvVorel3_CommonColor& palette)
{
    const auto base = palette.colours[4];
    button.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
    button.setColour (juce::TextButton::buttonColourId, palette.colours[0]);
    button.setColour (juce::TextButton::textColourOnId, base);
    button.setColour (juce::TextButton::textColourOffId, base.withAlpha (0.7f));
}
} // namespace

// Any index outside 0 to numModes - 1 yields an empty string, so paint then draws no routing text;
// mode 1, for example, gives BP2 a bipolar modulation from LFO2.
juce::String KvVorel3_FilterMode_Reso::routingText (int modeIndex)
{
    static const std::array<const char*, numModes> texts {
        "LFO1(+) > BP1,  LFO1(+) > BP2,  LFO1(+) > BP3",
        "LFO1(+) > BP1,  LFO2(+/-) > BP2,  LFO1(-) > BP3",
        "LFO1(+) > BP1,  LFO1(-) > BP2,  LFO2(+/-) > BP3",
    };

    return juce::isPositiveAndBelow (modeIndex, numModes) ? juce::String (texts[(size_t) modeIndex]) : juce::String();
}

KvVorel3_FilterMode_Reso::KvVorel3_FilterMode_Reso (juce::AudioProcessorValueTreeState& state)
{
    for (size_t i = 0; i < bandPass.size(); ++i)
        setupSlider (&bandPass[i], &normalKnobLook, bandPassRows[i].name, bandPassRows[i].tooltip);

    for (size_t i = 0; i < bandPass.size(); ++i)
        sliderAttachments.add (new SliderAttachment (state, bandPassRows[i].parameterID, bandPass[i]));

    addAndMakeVisible (modeSelector);
    modeSelector.attachToParameter (state, "reso_mode");

    // Only the unit at bipolarUnit, the envelope-follower depth, is built with its bipolar flag
    // set to true.
    for (int i = 0; i < numUnits; ++i)
        units.add (new KvVorel3_KnobUnitWithModPanel (unitRows[(size_t) i].name, unitRows[(size_t) i].tooltip,
                                                      i == bipolarUnit, 0, this));

    for (int i = 0; i < numUnits; ++i)
    {
        // The units are all created first, then each is made visible and attached to the parameter
        // in its own row.
        addAndMakeVisible (units[i]);
        units[i]->attachToParameter (state, unitRows[(size_t) i].parameterID);
    }

    const std::array<const char*, 3> captions { "LFO", "EnvF", "Drive" };
    for (size_t i = 0; i < captionLabels.size(); ++i)
        KvVorel3_PanelCommon::setupCaptionLabel (*this, captionLabels[i], captionLook, captions[i]);

    common::setupComboBox (*this, lfoWave, flatMenuLook, "LFO Wave", "Waveform  :  set the waveform of the lfo");
    common::setupComboBox (*this, lfoSyncRate, flatMenuLook, "LFO SyncRate", "Sync Speed  :  set the bpm synced lfo speed");
    common::addItems (lfoWave, common::waveNames());
    common::addItems (lfoSyncRate, common::syncRateNames());

    common::setupNumberBox (*this, lfoRate, numberBoxLook, "LFO Rate", "Rate  :  set the lfo speed");
    common::setupNumberBox (*this, lfoPhase, numberBoxLook, "Percent", "Phase  :  set the start points of lfo waveform");

    common::setupSyncToggle (*this, lfoSync, flatButtonLook);

    for (size_t i = 0; i < envBoxes.size(); ++i)
        common::setupNumberBox (*this, envBoxes[i], numberBoxLook, envelopeRows[i].name, envelopeRows[i].tooltip);

    // Named "Gain" on purpose: the number-box look then shows the drive level as it shows the envelope gain.
    common::setupNumberBox (*this, driveLevel, numberBoxLook, "Gain", "Level  :  control the drive level");

    drivePower.setLookAndFeel (&powerButtonLook);
    drivePower.setTooltip ("Drive OnOff  :   switches drive process on/off");
    drivePower.setClickingTogglesState (true);
    applyDrivePowerColours (drivePower, *this);
    addAndMakeVisible (drivePower);

    common::setupNumberBox (*this, cutoffSmooth, numberBoxLook, "Cutoff Smooth", "Smooth  :   controls the cutoff change smoothness");

    // All slider attachments are made after every control has been set up.
    sliderAttachments.add (new SliderAttachment (state, "reso_lfo_rate", lfoRate));
    sliderAttachments.add (new SliderAttachment (state, "reso_lfo_phase", lfoPhase));
    for (size_t i = 0; i < envBoxes.size(); ++i)
        sliderAttachments.add (new SliderAttachment (state, envelopeRows[i].parameterID, envBoxes[i]));
    sliderAttachments.add (new SliderAttachment (state, "reso_drive_drive", driveLevel));
    sliderAttachments.add (new SliderAttachment (state, "reso_cfsmooth", cutoffSmooth));

    drivePowerAttachment = std::make_unique<ButtonAttachment> (state, "reso_drive_onoff", drivePower);
    lfoSyncAttachment = std::make_unique<ButtonAttachment> (state, "reso_lfo_sync", lfoSync);
    lfoWaveAttachment = std::make_unique<ComboBoxAttachment> (state, "reso_lfo_wave", lfoWave);
    lfoSyncRateAttachment = std::make_unique<ComboBoxAttachment> (state, "reso_lfo_syncrate", lfoSyncRate);

    // The attachment has set the toggle from the parameter by now.
    common::applySyncRule (lfoSync, lfoRate, lfoSyncRate);

    // The mode index is polled rather than observed; a changed mode shows up within half a second.
    startTimer (500);
    setOpaque (true);
}

KvVorel3_FilterMode_Reso::~KvVorel3_FilterMode_Reso()
{
    // Polling stops before any member is destroyed, so no callback reads the selector during
    // teardown.
    stopTimer();
}

void KvVorel3_FilterMode_Reso::timerCallback()
{
    // shownModeIndex keeps the index last painted; paint reads it and not the selector, so the
    // text can lag the selector by up to one timer period.
    const int index = modeSelector.getCurrentIndex();

    if (index != shownModeIndex)
    {
        shownModeIndex = index;
        // Only the routing text depends on the index.
        repaint (layout.modeText);
    }
}

void KvVorel3_FilterMode_Reso::buttonClicked (juce::Button* button)
{
    // A null button or any button whose ID is not the sync toggle's is ignored.
    if (button != nullptr && button->getComponentID() == common::syncToggleId)
        common::applySyncRule (*button, lfoRate, lfoSyncRate);
}

KvVorel3_FilterMode_Reso::Layout KvVorel3_FilterMode_Reso::Layout::compute (Rect bounds)
{
    // Every rectangle comes from the width W, the height H or the size of an earlier rectangle, so
    // the same bounds always give the same layout.
    const int W = bounds.getWidth();
    const int H = bounds.getHeight();
    Layout l;

    // The top strip gets what remains of H after 70% of it, and the lower part takes the rest from
    // the strip's bottom, so the two always cover exactly H together.
    l.topStrip = Rect (0, 0, W, H - fractionOf (0.7f, H));
    l.lowerPart = Rect (0, l.topStrip.getHeight(), W, H - l.topStrip.getHeight());
    const auto& A = l.topStrip;
    const auto& B = l.lowerPart;
    const int Ah = A.getHeight();
    const int Bh = B.getHeight();

    // The separator is a horizontal line along the bottom of the top strip.
    l.separator = { (float) A.getX(), (float) A.getBottom(), (float) A.getRight(), (float) A.getBottom() };

    // Top strip: the three caption labels share the LFO label's shape.
    const auto Lc = common::withBottomAt (A.reduced (fractionOf (0.01f, W), fractionOf (0.09f, Ah))
                                              .withTrimmedRight (fractionOf (0.895f, W)),
                                          fractionOf (0.43f, Ah))
                        .withX (fractionOf (0.013f, W));
    // The right trim of 89.5% of W leaves a narrow caption; the env and drive captions copy its
    // size and change only its x.
    l.lfoCaption = Lc;

    // Q starts one gap right of the caption at 20% of the strip height with zero size, then its
    // right edge and bottom are set at 38% of W and 86% of the strip height.
    auto Q = Rect (Lc.getRight() + juce::jmax (1, fractionOf (0.01f, W)), fractionOf (0.2f, Ah), 0, 0);
    Q = common::withRightAt (Q, fractionOf (0.38f, W));
    Q = common::withBottomAt (Q, fractionOf (0.86f, Ah));
    l.lfoArea = Q;

    const int qw = fractionOf (0.31f, Q.getWidth());
    const int qg = juce::jmax (1, fractionOf (0.03f, Q.getWidth()));
    // Caption boxes take the top 38% of Q, and the controls fill from controlGap below them down
    // to Q's bottom.
    const int boxHeight = Q.getHeight() - fractionOf (0.62f, Q.getHeight());
    const int controlGap = juce::jmax (1, fractionOf (0.18f, Q.getHeight()));

    const auto controlUnder = [&] (const Rect& box)
    {
        return common::withBottomAt (box.withY (box.getBottom() + controlGap), Q.getBottom());
    };

    // Writes three boxes, each qw wide and qg apart, and the control under each box, into the two
    // arrays passed in.
    const auto rowOfBoxes = [&] (int firstX, std::array<Rect, 3>& boxes, std::array<Rect, 3>& controls)
    {
        auto box = Rect (firstX, Q.getY(), qw, boxHeight);
        for (size_t i = 0; i < 3; ++i)
        {
            boxes[i] = box;
            controls[i] = controlUnder (box);
            box = box.withX (box.getRight() + qg);
        }
    };

    // The row is centred in Q: with Q 100 wide, qw 31 and qg 3, the offset is (100 - 6 - 93) / 2 =
    // 0.5, which truncates to 0.
    rowOfBoxes (Q.getX() + (int) (0.5f * (float) (Q.getWidth() - 2 * qg - 3 * qw)), l.lfoCaptionBoxes, l.lfoControls);

    // The sync toggle is the LFO caption shrunk by 10% on each side and moved below it by 15% of
    // the strip height.
    l.sync = Lc.reduced (fractionOf (0.1f, Lc.getWidth()), fractionOf (0.1f, Lc.getHeight()));
    l.sync = l.sync.withY (Lc.getBottom() + fractionOf (0.15f, Ah));

    // Each following group starts just right of the previous group's last column: env after the
    // third LFO control, drive after the third env box.
    l.envCaption = Lc.withX (l.lfoControls[2].getRight() + fractionOf (0.018f, W));
    rowOfBoxes (l.envCaption.getRight() + fractionOf (0.016f, W), l.envCaptionBoxes, l.envControls);

    l.driveCaption = Lc.withX (l.envCaptionBoxes[2].getRight() + fractionOf (0.018f, W));
    // The drive box copies the size of the first LFO box, so all caption boxes match.
    l.driveCaptionBox = l.lfoCaptionBoxes[0].withX (l.driveCaption.getRight() + fractionOf (0.016f, W));
    l.driveLevel = controlUnder (l.driveCaptionBox);

    const int side = l.driveCaption.getHeight();
    // A square as tall as the drive caption, centred horizontally under it and vertically on 72%
    // of the strip height.
    l.drivePower = Rect (l.driveCaption.getX() + l.driveCaption.getWidth() / 2 - side / 2,
                         fractionOf (0.72f, Ah) - side / 2, side, side);

    // Lower part: band-pass knobs in the middle, routing selector and its text under them.
    auto P = B.reduced (fractionOf (0.295f, W), fractionOf (0.12f, Bh)).withTrimmedBottom (fractionOf (0.23f, Bh));
    // After the insets and bottom trim, P is moved up to sit just below the top of the lower part.
    P = P.withY (B.getY() + juce::jmax (1, fractionOf (0.07f, Bh)));
    l.bandPassArea = P;

    const int bw = fractionOf (0.31f, P.getWidth());
    const int bg = fractionOf (0.05f, P.getWidth());
    // The three knobs are centred in P the same way the caption boxes are centred in Q, and each
    // takes P's full height.
    auto knob = Rect (P.getX() + (int) (0.5f * (float) (P.getWidth() - 2 * bg - 3 * bw)), P.getY(), bw, P.getHeight());
    for (auto& r : l.bandPass)
    {
        r = knob;
        knob = knob.withX (knob.getRight() + bg);
    }

    const int selectorInset = fractionOf (0.009f, W);
    const auto& bp = l.bandPass[0];
    // The selector spans P less an inset on each side, starting just under the first knob; the
    // width is clamped at 0 for very narrow bounds.
    l.modeSelector = Rect (P.getX() + selectorInset, bp.getBottom() + fractionOf (0.06f, bp.getHeight()),
                           juce::jmax (0, P.getWidth() - 2 * selectorInset), fractionOf (0.196f, Bh));
    // The text runs from just below the selector down to 98.3% of the full height H, since the
    // lower part ends at H.
    l.modeText = common::withBottomAt (l.modeSelector.withY (l.modeSelector.getBottom() + juce::jmax (1, fractionOf (0.03f, Bh))),
                                       fractionOf (0.983f, H));

    // Knob units: Reso and Spread left of the band-pass knobs, the two depths right of them.
    const int d = fractionOf (0.09f, Bh);
    // U is the lower part inset by d and 25% of its height, with its right edge d left of P.
    const auto U = common::withRightAt (B.reduced (d, fractionOf (0.25f, Bh)), P.getX() - d);
    l.unitArea = U;

    const int uw = fractionOf (0.48f, U.getWidth());
    const int ug = juce::jmax (1, fractionOf (0.06f, U.getWidth()));
    // o centres the left pair of units in U; the right pair reuses o after bandPass[2], so both
    // pairs sit the same way against the band-pass knobs.
    const int o = (int) (0.5f * (float) (U.getWidth() - 2 * uw - ug));
    l.units[0] = Rect (U.getX() + o, U.getY(), uw, U.getHeight());
    l.units[1] = l.units[0].withX (l.units[0].getRight() + ug);
    l.units[2] = l.units[0].withX (l.bandPass[2].getRight() + d + o);
    l.units[3] = l.units[0].withX (l.units[2].getRight() + ug);

    // The smoothing box spans units 0 and 1, starts a small gap below them and ends at 96.5% of H.
    auto smooth = Rect (l.units[0].getX(), l.units[0].getBottom() + juce::jmax (1, fractionOf (0.06f, H)), 0, 0);
    smooth = common::withRightAt (smooth, l.units[1].getRight());
    l.cutoffSmooth = common::withBottomAt (smooth, fractionOf (0.965f, H));
    return l;
}

void KvVorel3_FilterMode_Reso::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();
    layout = Layout::compute (localArea);

    // The path is cleared before it is rebuilt, or each resize would add another segment.
    separatorPath.clear();
    separatorPath.startNewSubPath (layout.separator.getStart());
    separatorPath.lineTo (layout.separator.getEnd());
}

void KvVorel3_FilterMode_Reso::resized()
{
    computeLayout();

    // Caption indices follow the construction order LFO, EnvF, Drive.
    captionLabels[0].setBounds (layout.lfoCaption);
    lfoWave.setBounds (layout.lfoControls[0]);
    lfoRate.setBounds (layout.lfoControls[1]);
    // The sync-rate box sits exactly over the rate box; the sync rule, called with both, runs
    // after the attachments are made and on each sync click.
    lfoSyncRate.setBounds (layout.lfoControls[1]);
    lfoPhase.setBounds (layout.lfoControls[2]);
    lfoSync.setBounds (layout.sync);

    captionLabels[1].setBounds (layout.envCaption);
    for (size_t i = 0; i < envBoxes.size(); ++i)
        envBoxes[i].setBounds (layout.envControls[i]);

    captionLabels[2].setBounds (layout.driveCaption);
    driveLevel.setBounds (layout.driveLevel);
    drivePower.setBounds (layout.drivePower);

    for (size_t i = 0; i < bandPass.size(); ++i)
        bandPass[i].setBounds (layout.bandPass[i]);

    modeSelector.setBounds (layout.modeSelector);

    // units holds numUnits entries from construction, matching the four layout slots.
    for (int i = 0; i < units.size(); ++i)
        units[i]->setBounds (layout.units[(size_t) i]);

    cutoffSmooth.setBounds (layout.cutoffSmooth);
}

void KvVorel3_FilterMode_Reso::paint (juce::Graphics& g)
{
    g.fillAll (colours[2]);
    g.setColour (colours[0]);
    g.strokePath (separatorPath, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // One font size, taken from the first LFO caption box, serves all seven caption texts.
    const auto font = common::boldFont (fractionOf (0.68f, layout.lfoCaptionBoxes[0].getHeight()));
    g.setFont (font);

    const auto& lfo = layout.lfoCaptionBoxes;
    const auto& env = layout.envCaptionBoxes;
    // The rectangles and labels are parallel lists and must stay in the same order; the drive box
    // is labelled "Level".
    KvVorel3_PanelCommon::drawCaptionBoxes (g, colours[4], colours[2],
                                            { lfo[0], env[0], layout.driveCaptionBox, lfo[1], env[1], lfo[2], env[2] },
                                            { "Wave", "Attack", "Level", "Rate", "Release", "Phase", "Gain" });

    g.setColour (juce::Colour (0xffb0b0b0));
    g.setFont (common::boldFont (fractionOf (0.6f, layout.modeText.getHeight())));
    // At most one line, squeezed down to 30% of its width if it does not fit.
    g.drawFittedText (routingText (shownModeIndex), layout.modeText, juce::Justification::centred, 1, 0.3f);
}

void KvVorel3_FilterMode_Reso::applyColours()
{
    const auto base = colours[4];

    for (auto& knob : bandPass)
        KvVorel3_PanelCommon::applyKnobColours (knob, base, base);

    for (auto* unit : units)
        unit->setBaseColour (base);

    modeSelector.setBaseColour (base);
    common::applySyncToggleColours (lfoSync, base);

    for (auto* combo : { &lfoWave, &lfoSyncRate })
        common::applyComboBoxColours (*combo, base);

    common::applyFlatMenuColours (flatMenuLook, base);

    // Every number box on the page takes the same base colour.
    for (auto* box : { &lfoRate, &lfoPhase, &cutoffSmooth, &envBoxes[0], &envBoxes[1], &envBoxes[2], &driveLevel })
        common::applyNumberBoxColours (*box, base);

    applyDrivePowerColours (drivePower, *this);
    // Repainted because the caption boxes in paint are drawn from the palette.
    repaint();
}
