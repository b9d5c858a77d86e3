#pragma once

#include "gui/toolkit/KvVorel3_ButtonGroupSelector.h"

/** Drive before or after the filter: "Pre" and "Post" in one row. */
class KvVorel3_PrePostButton : public KvVorel3_ButtonGroupSelector
{
public:
    KvVorel3_PrePostButton();

    /** Binds the buttons to a stepped parameter (the SVF page passes "svf_drive_prepost"). */
    void attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    /** One tooltip for both buttons, chosen by the owner. */
    void setButtonsTooltip (const juce::String& tooltip);

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_PrePostButton)
};
