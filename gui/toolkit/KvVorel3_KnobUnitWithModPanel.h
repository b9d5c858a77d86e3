#pragma once

#include "gui/toolkit/KvVorel3_CLAF_BipolarKnob.h"
#include "gui/toolkit/KvVorel3_CLAF_NormalKnob.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"
#include "gui/toolkit/KvVorel3_ModKnobPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A knob of the filter pages: one main knob bound to a parameter, with a
    modulation-depth panel that is carried along but never shown. Bipolar
    units snap their knob to the centre and draw it split at twelve o'clock. */
class KvVorel3_KnobUnitWithModPanel : public KvVorel3_GuiCommon
{
public:
    /** `owner` is the page that holds the unit; the unit does not use it. */
    KvVorel3_KnobUnitWithModPanel (juce::String name, juce::String tooltip, bool bipolar,
                                   int layoutVariant, juce::Component* owner);

    /** Binds the main knob to a parameter, replacing any earlier binding. */
    void attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    void paint (juce::Graphics&) override;
    void resized() override;
    void computeLayout() override;
    void applyColours() override;

    juce::Slider& getKnob() noexcept { return *knob; }
    KvVorel3_ModKnobPanel& getModPanel() noexcept { return *modPanel; }

private:
    KvVorel3_CLAF_NormalKnob normalLook;
    KvVorel3_CLAF_BipolarKnob bipolarLook;
    const int layoutVariant;
    std::unique_ptr<juce::Slider> knob;
    std::unique_ptr<KvVorel3_ModKnobPanel> modPanel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Rectangle<int> knobArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_KnobUnitWithModPanel)
};
