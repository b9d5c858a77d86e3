#pragma once

#include "engine/KvProcBase.h"

/** The audio engine owned by the processor: routes parameter changes to its
    modules, renders every block and publishes the four meter levels.
*/
class KvVorel3_MainEngine : public KvProcBase,
                            private juce::Timer
{
public:
    KvVorel3_MainEngine();
    ~KvVorel3_MainEngine() override;

    void initialise() override;
    void prepare (const juce::dsp::ProcessSpec& spec);
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void parameterChanged (const juce::String& parameterID, float value) override;
    void reset() override;

    juce::Value getInputLevelValue (int channel) { return juce::Value (inputLevelValues[juce::jlimit (0, 1, channel)]); }
    juce::Value getOutputLevelValue (int channel) { return juce::Value (outputLevelValues[juce::jlimit (0, 1, channel)]); }

    bool prepared = false;
    bool transportNeedsConfirmation = false;

    juce::Value inputLevelValues[2];
    juce::Value outputLevelValues[2];

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_MainEngine)
};
