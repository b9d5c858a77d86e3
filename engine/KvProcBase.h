#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

/** Base of the audio engine: a juce::AudioProcessor that is never hosted,
    driven directly by the plug-in's processor through the virtuals below.
*/
class KvProcBase : public juce::AudioProcessor
{
public:
    KvProcBase();
    ~KvProcBase() override = default;

    const juce::String getName() const override { return "KV-Vorel3_free"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    /** One-time set-up of the derived engine. */
    virtual void initialise() = 0;

    /** Renders one block in place. */
    virtual void process (const juce::dsp::ProcessContextReplacing<float>&) {}

    /** Host tempo in bpm; called on the audio thread. */
    virtual void setBpm (float newBpm) { bpm = newBpm; }

    /** A parameter change in the parameter's own units; may come from any thread. */
    virtual void parameterChanged (const juce::String& /*parameterID*/, float /*value*/) {}

    juce::dsp::ProcessSpec processSpec {};
    float bpm = 10.0f;
    // Owned by juce::AudioProcessor; nothing reads it, the engine is never hosted.
    juce::AudioParameterFloat* testParameter = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvProcBase)
};
