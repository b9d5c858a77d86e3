#pragma once

#include "gui/editor/KvRndRstButton.h"
#include "gui/editor/KvVorel3_PanelLayouts.h"
#include "gui/toolkit/KvVorel3_CLAF_NumbBoxSlider.h"
#include "gui/toolkit/KvVorel3_CLAF_SectionLabel.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Six randomizer targets in columns, each with an R/C button pair and a range
    knob. Only the Filter and AmpPan targets act; the other four are inert
    placeholders. The panel reports clicks and does nothing with them itself. */
class KvVorel3_RandomizerPanel : public KvVorel3_GuiCommon
{
public:
    static constexpr int numTargets = KvVorel3_PanelLayouts::RandomizerPanel::numTargets;

    struct Target
    {
        const char* randomizeId;
        const char* clearId;
        const char* caption;
        const char* rangeKnobId;
        const char* rangeParameterId;
        bool takesMouseClicks;
    };

    static const std::array<Target, numTargets> targets;

    /** Either listener may be null; a null listener is not registered. */
    KvVorel3_RandomizerPanel (juce::AudioProcessorValueTreeState& state,
                              juce::Slider::Listener* sliderListener,
                              juce::Button::Listener* buttonListener);

    void paint (juce::Graphics&) override;
    void resized() override;
    void applyColours() override;
    void computeLayout() override;

    KvRndRstButton& getButtonPair (int target) { return buttonPairs[(size_t) target]; }
    juce::Slider& getRangeKnob (int target) { return rangeKnobs[(size_t) target]; }
    juce::Label& getCaption() { return caption; }

private:
    void setupRangeKnob (juce::Slider& knob, const juce::String& name, const juce::String& tooltip);
    void applyRangeKnobColours (juce::Slider& knob);

    KvVorel3_CLAF_SectionLabel captionLook;
    KvVorel3_CLAF_NumbBoxSlider numberLook;

    std::array<KvRndRstButton, numTargets> buttonPairs;
    std::array<juce::Slider, numTargets> rangeKnobs;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::Label caption;

    KvVorel3_PanelLayouts::RandomizerPanel layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_RandomizerPanel)
};
