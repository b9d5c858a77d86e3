#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** The LFO's phase generator: a 0..1 ramp at a rate in Hz that glides to a
    new rate over 1 ms, with an optional phase offset that only applies while
    the LFO is tempo-synced.

    Audio thread only; its owner applies parameter changes at block start.
*/
class ModPhasor
{
public:
    ModPhasor() = default;

    /** Takes the rate (at least 1000 Hz), sizes the phase buffer, phase 0. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Sets the rate glide to floor(sampleRate * 1 ms) steps and ends any glide. */
    void rearmRateRamp();

    /** Writes n phase values (0 <= value < 1) into every channel of the block. */
    void process (juce::dsp::AudioBlock<float>& block, int numSamples);

    /** Moves the phase and rate on as process would, without writing anything. */
    void advance (int numSamples);

    /** Wraps any value into 0 <= value < 1 (non-finite gives 0). */
    static float wrapPhase (double value);

    /** wrapPhase for a float, the same result without the conversions to double
        and back that would sit on the running phase's chain. */
    static float wrapRunningPhase (float value);

    bool syncOn = false;
    std::vector<float> phaseBuffer;
    juce::LinearSmoothedValue<float> rateSmoother { 0.1f };
    float sampleRate = 48000.0f;
    float invSampleRate = 1.0f / 48000.0f;
    float samplesPerBeat = 24000.0f;
    float bpm = 120.0f;
    float phase = 0.0f;
    float phaseOffset = 0.0f;

private:
    float outputFor (float p) const;
};
