#pragma once

#include "gui/toolkit/KvVorel3_ButtonGroupSelector.h"

/** The resonator routing selector: "Mode 1" to "Mode 3" in one row. */
class KvVorel3_FilterMode_Reso_ModeButton : public KvVorel3_ButtonGroupSelector
{
public:
    KvVorel3_FilterMode_Reso_ModeButton();

    /** Binds the buttons to a stepped parameter (the resonator page passes "reso_mode"). */
    void attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    /** The index of the selected routing mode; the resonator page polls it. */
    int getCurrentIndex() const noexcept { return currentIndex; }

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_FilterMode_Reso_ModeButton)
};
