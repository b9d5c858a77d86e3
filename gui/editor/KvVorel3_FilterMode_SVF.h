/*
 * Declares the state-variable filter page. It owns its look-and-feel objects, its controls and
 * their parameter attachments, the computed Layout and the paths built from it, and it exposes
 * each control through a getter. The constructor needs the value-tree state to bind the controls.
 * From then on, computeLayout keeps the layout and paths current, resized places the controls from
 * them and paint draws from them.
 */
#pragma once

#include "gui/toolkit/KvCLAF_FlatButton.h"
#include "gui/toolkit/KvCLAF_Vorel3_FlatMenu.h"
#include "gui/toolkit/KvVorel3_CLAF_NumbBoxSlider.h"
#include "gui/toolkit/KvVorel3_CLAF_SectionLabel.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"
#include "gui/toolkit/KvVorel3_KnobUnitWithModPanel.h"
#include "gui/toolkit/KvVorel3_PrePostButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

/** The page of the state-variable filter engine: a settings strip (drive
    pre/post, cutoff smoothing, offset range), five knob units and the LFO box. */
class KvVorel3_FilterMode_SVF : public KvVorel3_GuiCommon
{
public:
    /** Unit order: Cutoff, filter mode, Drive, Resonance, Offset. */
    static constexpr int numUnits = 5;

    /** The page's rectangles, computed from its size alone. */
    struct Layout
    {
        // captionBoxes[i] sits above settingsControls[i]; paint labels them Drive, CF Smooth and
        // Offset Range.
        juce::Rectangle<int> topStrip, lowerPart, settingsCaption, settingsArea;
        std::array<juce::Rectangle<int>, 3> captionBoxes, settingsControls; // pre/post, CF Smooth, offset range
        // Indexed in the unit order above, not in left-to-right screen order.
        std::array<juce::Rectangle<int>, numUnits> units;
        // rate holds both the rate box and the sync-rate combo.
        juce::Rectangle<int> lfoBox, lfoCaption, wave, rate, sync, phase, depth;
        juce::Line<float> separator;
        // Triangle corners: left end of the base, apex just below the units, right end of the
        // base.
        std::array<juce::Point<float>, 3> notch;

        static Layout compute (juce::Rectangle<int> bounds);
    };

    explicit KvVorel3_FilterMode_SVF (juce::AudioProcessorValueTreeState& state);
    ~KvVorel3_FilterMode_SVF() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void applyColours() override;
    void computeLayout() override;
    void buttonClicked (juce::Button*) override;

    // The index follows the unit order. units owns the objects, so the reference lasts as long as
    // the page.
    KvVorel3_KnobUnitWithModPanel& getUnit (int index) { return *units[index]; }
    juce::Label& getSettingsCaption() { return settingsCaption; }
    KvVorel3_PrePostButton& getPrePostSelector() { return prePost; }
    juce::Slider& getCfSmoothBox() { return cfSmooth; }
    juce::ComboBox& getOffsetRangeCombo() { return offsetRange; }
    juce::ComboBox& getLfoWaveCombo() { return lfoWave; }
    juce::Slider& getLfoRateBox() { return lfoRate; }
    juce::Slider& getLfoPhaseBox() { return lfoPhase; }
    juce::TextButton& getSyncToggle() { return lfoSync; }
    juce::ComboBox& getLfoSyncRateCombo() { return lfoSyncRate; }
    juce::Slider& getLfoDepthBox() { return lfoDepth; }
    const KvCLAF_Vorel3_FlatMenu& getFlatMenuLook() const { return flatMenuLook; }
    const Layout& getLayout() const { return layout; }

private:
    // The look-and-feel objects are declared before the controls that point at them, so they are
    // destroyed after those controls.
    KvVorel3_CLAF_SectionLabel captionLook;
    KvVorel3_CLAF_NumbBoxSlider numberBoxLook;
    KvCLAF_Vorel3_FlatMenu flatMenuLook;
    KvCLAF_FlatButton flatButtonLook;

    // Filled once in the constructor with numUnits entries.
    juce::OwnedArray<KvVorel3_KnobUnitWithModPanel> units;
    juce::Label settingsCaption;
    KvVorel3_PrePostButton prePost;
    juce::Slider cfSmooth;
    juce::ComboBox offsetRange;
    juce::ComboBox lfoWave;
    juce::Slider lfoRate;
    juce::Slider lfoPhase;
    juce::TextButton lfoSync;
    juce::ComboBox lfoSyncRate;
    juce::Slider lfoDepth;

    // Declared after the controls they drive, so they go first.
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<SliderAttachment> cfSmoothAttachment;
    std::unique_ptr<SliderAttachment> lfoRateAttachment, lfoPhaseAttachment, lfoDepthAttachment;
    std::unique_ptr<ComboBoxAttachment> offsetRangeAttachment;
    std::unique_ptr<ComboBoxAttachment> lfoWaveAttachment, lfoSyncRateAttachment;
    std::unique_ptr<ButtonAttachment> lfoSyncAttachment;

    // Only computeLayout writes these; paint and resized read them.
    Layout layout;
    juce::Path separatorPath, notchPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_FilterMode_SVF)
};
