#pragma once

#include "core/Kvvorel3_freeAudioProcessor.h"

namespace kvtest
{
/** Listens to the processor's four level Values, as the editor's meters do,
    and counts the readings that reach the message thread. */
struct MeterReadings : juce::Value::Listener
{
    explicit MeterReadings (Kvvorel3_freeAudioProcessor& processor)
        : meters { processor.getInputLevelValue (0), processor.getInputLevelValue (1),
                   processor.getOutputLevelValue (0), processor.getOutputLevelValue (1) }
    {
        for (auto& v : meters)
            v.addListener (this);
    }

    ~MeterReadings() override
    {
        for (auto& v : meters)
            v.removeListener (this);
    }

    void valueChanged (juce::Value&) override { ++readings; }

    juce::Value meters[4];
    int readings = 0;
};
} // namespace kvtest
