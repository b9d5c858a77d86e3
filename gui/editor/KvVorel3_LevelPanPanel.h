/*
 * Declares the amp/pan panel. The looks come before the knobs and the attachments after them, so
 * destruction removes the attachments first, then the knobs, then the looks.
 */
#pragma once

#include "gui/editor/KvVorel3_PanelLayouts.h"
#include "gui/toolkit/KvVorel3_CLAF_BipolarKnob.h"
#include "gui/toolkit/KvVorel3_CLAF_NormalKnob.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The amp/pan stage after the filter: amplitude and pan knobs, stacked. */
class KvVorel3_LevelPanPanel : public KvVorel3_GuiCommon
{
public:
    explicit KvVorel3_LevelPanPanel (juce::AudioProcessorValueTreeState& state);

    void paint (juce::Graphics&) override;
    void resized() override;
    void applyColours() override;
    void computeLayout() override;

    juce::Slider& getAmpKnob() { return ampKnob; }
    juce::Slider& getPanKnob() { return panKnob; }

private:
    /* normalLook styles ampKnob and bipolarLook styles panKnob, both set in the constructor. */
    KvVorel3_CLAF_NormalKnob normalLook;
    KvVorel3_CLAF_BipolarKnob bipolarLook;

    juce::Slider ampKnob;
    /* The pan knob uses the SnapSlider_Center type, while amp is a plain juce::Slider. */
    KvVorel3_GuiCommon::SnapSlider_Center panKnob;

    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;

    /* computeLayout fills this, and resized reads it. */
    KvVorel3_PanelLayouts::LevelPanPanel layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_LevelPanPanel)
};
