/*
 * Declares the equaliser panel that owns three gain and three frequency knobs, a power button and
 * a caption, all bound to parameters through the two attachment arrays, plus one icon path per
 * band built from the computed layout. The getters index by band with no range check, so callers
 * must pass 0 to numBands - 1.
 */
#pragma once

#include "gui/editor/KvVorel3_PanelLayouts.h"
#include "gui/toolkit/KvCLAF_PowerButton.h"
#include "gui/toolkit/KvVorel3_CLAF_BipolarKnob.h"
#include "gui/toolkit/KvVorel3_CLAF_SectionLabel.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The three-band equaliser: power button, a gain and a frequency knob per band
    and a drawn icon over each band (low shelf, peak, high shelf). */
class KvVorel3_EqPanel : public KvVorel3_GuiCommon
{
public:
    static constexpr int numBands = 3;

    explicit KvVorel3_EqPanel (juce::AudioProcessorValueTreeState& state);

    void paint (juce::Graphics&) override;
    void resized() override;
    void applyColours() override;
    void computeLayout() override;

    juce::Slider& getGainKnob (int band) { return gainKnobs[(size_t) band]; }
    juce::Slider& getFreqKnob (int band) { return freqKnobs[(size_t) band]; }
    juce::TextButton& getPowerButton() { return powerButton; }
    juce::Label& getCaption() { return caption; }
    const juce::Path& getIconPath (int band) const { return iconPaths[(size_t) band]; }
    float getIconStrokeWidth() const { return iconStrokeWidth; }

private:
    void rebuildIconPaths();

    KvVorel3_CLAF_SectionLabel captionLook;
    KvVorel3_CLAF_BipolarKnob knobLook;
    KvCLAF_PowerButton powerLook;

    juce::Label caption;
    std::array<KvVorel3_GuiCommon::SnapSlider_Center, numBands> freqKnobs;
    std::array<KvVorel3_GuiCommon::SnapSlider_Center, numBands> gainKnobs;
    juce::TextButton powerButton;

    /* Declared after the knobs and the power button, so the attachments are destroyed first while
       the controls they are attached to still exist. */
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;

    KvVorel3_PanelLayouts::EqPanel layout;
    std::array<juce::Path, numBands> iconPaths;
    /* Overwritten from the layout on every computeLayout; 1.0 holds only until the first resize. */
    float iconStrokeWidth = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_EqPanel)
};
