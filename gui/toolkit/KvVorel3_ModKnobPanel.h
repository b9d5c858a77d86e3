#pragma once

#include "gui/toolkit/KvVorel3_CLAF_ModKnob.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The two modulation-depth knobs of a knob unit, "1" and "2". The unit never
    sizes this panel and nothing binds the knobs, so they stay hidden and inert. */
class KvVorel3_ModKnobPanel : public KvVorel3_GuiCommon
{
public:
    explicit KvVorel3_ModKnobPanel (bool arrangementFlag);

    void paint (juce::Graphics&) override {}
    void resized() override {}
    void computeLayout() override {}
    void applyColours() override {}

    juce::Slider& getDepthKnob (int index) { return depthKnobs[(size_t) index]; }

private:
    KvVorel3_CLAF_ModKnob modKnobLook;
    bool arrangement = true;
    std::array<KvVorel3_GuiCommon::SnapSlider_Center, 2> depthKnobs;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> depthAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_ModKnobPanel)
};
