#pragma once

#include <juce_dsp/juce_dsp.h>

#include "engine/SineDrive.h"

/** One band-pass filter of the resonator: a two-channel state-variable filter
    whose smoothed cutoff follows its setting plus a per-sample modulation,
    with coefficients refreshed every 32 samples from a tan table.

    Everything here runs on the audio thread; the engine hands it the
    cutoff setting and smoothing time once per block.
*/
class ResoBandPassFilter
{
public:
    ResoBandPassFilter();

    /** Takes the sample rate (at least 1000 Hz) and clears the state. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Smoothed cutoff and filter states back to 0. */
    void reset();

    /** Filters up to two channels of `block` in place over numSamples.
        `modulation` holds numSamples / 2 values, one per pair of samples
        (the block runs at twice the modulation's rate); `resonance` is 0..1. */
    void process (juce::dsp::AudioBlock<float>& block, const float* modulation, float resonance, size_t numSamples);

    /** As above, reading `source` and writing `destination` (same channel
        count and length), which saves copying the input first. */
    void process (const juce::dsp::AudioBlock<float>& source, juce::dsp::AudioBlock<float>& destination,
                  const float* modulation, float resonance, size_t numSamples);

    /** Runs three filters over a stereo pair side by side in SIMD lanes and
        replaces the pair with their mix: left = sum of band b * leftWeights[b],
        right likewise. The same numbers as three process calls and a mix.
        `modulation[b]` is band b's modulation as for process; `drive`, if not
        null, shapes the input first. */
    static void processThreeMixed (ResoBandPassFilter* const* filters, const float* const* modulation, float resonance,
                                   float* left, float* right, size_t numSamples,
                                   const float* leftWeights, const float* rightWeights, const SineDrive* drive);

    /** Sets a1..a3 and k for a cutoff 0..1 and an already shaped resonance. */
    void resoUpdateCoefficients (float cutoff, float shapedResonance);

    void setCutoffTarget (float newTarget) noexcept { cutoffTarget = newTarget; }
    void setCutoffSmoothTime (float seconds) noexcept { cutoffSmoothTime = seconds; }

    float getCutoffSmoothed() const noexcept { return cutoffSmoothed; }
    float getK() const noexcept { return k; }

    /** The band's centre in Hz for a cutoff 0..1, before the tan cap. */
    static float cutoffToHz (float cutoff);

    float rateFactor = 1.0f;

private:
    static float shapeResonance (float resonance);
    void startBlock();
    void finishBlock();

    template <int numChannels>
    void processChannels (const float* const* in, float* const* out, const float* modulation,
                          size_t modulationLength, float shapedResonance, size_t numSamples);

    static constexpr int updateInterval = 32;
    static constexpr int maxChannels = 2;

    float sampleRate = 44100.0f;
    float cutoffTarget = 0.5f;
    int updateCountdown = 0;
    float s1[maxChannels] = {};
    float s2[maxChannels] = {};
    float cutoffSmoothed = 0.0f;
    float smoothingCoefficient = 0.0f;
    float cutoffSmoothTime = 0.015f;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, k = 0.0f;
    juce::dsp::LookupTableTransform<float> tanTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResoBandPassFilter)
};
