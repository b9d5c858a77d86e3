#pragma once

#include "gui/toolkit/KvCLAF_FlatButton.h"
#include "gui/toolkit/KvCLAF_PowerButton.h"
#include "gui/toolkit/KvCLAF_Vorel3_FlatMenu.h"
#include "gui/toolkit/KvVorel3_CLAF_NormalKnob.h"
#include "gui/toolkit/KvVorel3_CLAF_NumbBoxSlider.h"
#include "gui/toolkit/KvVorel3_CLAF_SectionLabel.h"
#include "gui/toolkit/KvVorel3_FilterMode_Reso_ModeButton.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"
#include "gui/toolkit/KvVorel3_KnobUnitWithModPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

/** The page of the resonator engine: LFO, envelope-follower and drive groups
    along the top; the three band-pass knobs with the routing selector and the
    text of the chosen routing below, flanked by two pairs of knob units. */
class KvVorel3_FilterMode_Reso : public KvVorel3_GuiCommon
{
public:
    /** Unit order: Reso, Spread, LFO depth, envelope-follower depth. */
    static constexpr int numUnits = 4;
    static constexpr int numModes = 3;

    /** The page's rectangles, computed from its size alone. */
    struct Layout
    {
        juce::Rectangle<int> topStrip, lowerPart;
        juce::Line<float> separator;
        juce::Rectangle<int> lfoCaption, lfoArea;
        std::array<juce::Rectangle<int>, 3> lfoCaptionBoxes, lfoControls;     // wave, rate (and sync rate), phase
        juce::Rectangle<int> sync, envCaption;
        std::array<juce::Rectangle<int>, 3> envCaptionBoxes, envControls;     // attack, release, gain
        juce::Rectangle<int> driveCaption, driveCaptionBox, driveLevel, drivePower;
        juce::Rectangle<int> bandPassArea;
        std::array<juce::Rectangle<int>, 3> bandPass;
        juce::Rectangle<int> modeSelector, modeText, unitArea;
        std::array<juce::Rectangle<int>, numUnits> units;
        juce::Rectangle<int> cutoffSmooth;

        static Layout compute (juce::Rectangle<int> bounds);
    };

    /** The text that tells how the LFOs reach the three band-pass filters in a routing mode. */
    static juce::String routingText (int modeIndex);

    explicit KvVorel3_FilterMode_Reso (juce::AudioProcessorValueTreeState& state);
    ~KvVorel3_FilterMode_Reso() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void applyColours() override;
    void computeLayout() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    /** The routing mode whose text the page draws; follows the selector on the timer. */
    int getShownModeIndex() const noexcept { return shownModeIndex; }

    juce::Slider& getBandPassKnob (int index) { return bandPass[(size_t) index]; }
    juce::Slider& getCutoffSmoothBox() { return cutoffSmooth; }
    KvVorel3_FilterMode_Reso_ModeButton& getModeSelector() { return modeSelector; }
    KvVorel3_KnobUnitWithModPanel& getUnit (int index) { return *units[index]; }
    juce::Label& getCaptionLabel (int index) { return captionLabels[(size_t) index]; }
    juce::ComboBox& getLfoWaveCombo() { return lfoWave; }
    juce::Slider& getLfoRateBox() { return lfoRate; }
    juce::Slider& getLfoPhaseBox() { return lfoPhase; }
    juce::TextButton& getSyncToggle() { return lfoSync; }
    juce::ComboBox& getLfoSyncRateCombo() { return lfoSyncRate; }
    juce::Slider& getEnvelopeBox (int index) { return envBoxes[(size_t) index]; }
    juce::Slider& getDriveLevelBox() { return driveLevel; }
    juce::TextButton& getDrivePowerButton() { return drivePower; }
    const KvCLAF_Vorel3_FlatMenu& getFlatMenuLook() const { return flatMenuLook; }
    const Layout& getLayout() const { return layout; }

private:
    KvCLAF_FlatButton flatButtonLook;
    KvCLAF_PowerButton powerButtonLook;
    KvVorel3_CLAF_NormalKnob normalKnobLook;
    KvVorel3_CLAF_SectionLabel captionLook;
    KvVorel3_CLAF_NumbBoxSlider numberBoxLook;
    KvCLAF_Vorel3_FlatMenu flatMenuLook;

    std::array<juce::Slider, 3> bandPass;
    juce::Slider cutoffSmooth;
    KvVorel3_FilterMode_Reso_ModeButton modeSelector;
    juce::OwnedArray<KvVorel3_KnobUnitWithModPanel> units;
    std::array<juce::Label, 3> captionLabels; // "LFO", "EnvF", "Drive"
    juce::ComboBox lfoWave;
    juce::Slider lfoRate;
    juce::Slider lfoPhase;
    juce::TextButton lfoSync;
    juce::ComboBox lfoSyncRate;
    std::array<juce::Slider, 3> envBoxes; // attack, release, gain
    juce::Slider driveLevel;
    juce::TextButton drivePower;

    // Declared after the controls they drive, so they go first.
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> drivePowerAttachment, lfoSyncAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> lfoWaveAttachment, lfoSyncRateAttachment;

    Layout layout;
    juce::Path separatorPath;
    int shownModeIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_FilterMode_Reso)
};
