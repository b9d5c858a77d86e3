#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

#include "engine/EngineParameter.h"
#include "engine/KvMod_ModBufHandler.h"

/** The amp/pan stage after the equaliser: sets the level of the filtered
    signal (-24..0 dB, never muting), pans it with an equal-power law and
    adds a fixed make-up gain of 1.3.

    parameterChanged may run on any thread; process reads the values once per
    block on the audio thread. The amp gain ramps per sample over 20 ms, the
    pan glides once per block.
*/
class KvVorel3_Amp : public KvMod_ModBufHandler
{
public:
    KvVorel3_Amp();
    virtual ~KvVorel3_Amp() = default;

    void prepare (const juce::dsp::ProcessSpec& newSpec);

    /** Amp gain and pan jump to the current "filt_amp" and "filt_pan". */
    void reset();

    /** "filt_amp" and "filt_pan", 0..1. Any thread. */
    void parameterChanged (const juce::String& parameterID, float value);

    /** The same for a parameter resolved beforehand; any other changes nothing. */
    void setParameter (EngineParameter parameter, float value);

    /** Channel 0 is left, channel 1 right; the modulation sources are not read. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context,
                  const juce::AudioBuffer<float>& modulationSources,
                  int numSamples);

    static constexpr float makeUpGain = 1.3f;

private:
    float ampGainDb() const;

    std::atomic<float> ampValue { 1.0f };
    std::atomic<float> panValue { 0.5f };
    juce::dsp::Gain<float> ampGain;
    juce::LinearSmoothedValue<float> panSmoother { 0.5f };
    juce::dsp::LookupTableTransform<float> panLookupTable;

    static constexpr double ampRampSeconds = 0.02;
    static constexpr double panRampSeconds = 0.0004;
    static constexpr size_t gainPieceLength = 1024;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_Amp)
};
