#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

#include "engine/EngineParameter.h"

/** The three-band equaliser after the dry/wet sum: a low peak, a mid peak and
    a high shelf in series, each with a gain of -12..+12 dB and a frequency
    inside the band's own range. Gain and frequency changes glide per block;
    coefficients are rebuilt only while a band is moving, in place, so a
    settled equaliser only filters and nothing allocates while processing.
*/
class ThreeBandEq
{
public:
    ThreeBandEq();

    /** Takes the host's rate, block size and channel count. The smoothers keep
        their positions and targets; the filters start from silence. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the bands' filter state only; smoothers and coefficients stay. */
    void reset();

    /** "eq_low_g", "eq_mid_g", "eq_hi_g", "eq_low_f", "eq_mid_f", "eq_hi_f",
        normalised 0..1. Safe from any thread; reaches the next block. */
    void parameterChanged (const juce::String& parameterID, float value);

    /** The same for a parameter resolved beforehand; any other changes nothing. */
    void setParameter (EngineParameter parameter, float value);

    /** Moves the smoothers one step, then runs the three bands in place. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    enum Band
    {
        low = 0,
        mid,
        high,
        numBands
    };

    static constexpr float bandQ[numBands] = { 0.5f, 0.73f, 0.71f };
    static constexpr float bandLowerHz[numBands] = { 20.0f, 160.0f, 1000.0f };
    static constexpr float bandUpperHz[numBands] = { 300.0f, 10000.0f, 20000.0f };

    /** The frequency in Hz the band's coefficients were last built for. */
    float getBandFrequency (int band) const noexcept { return builtFrequency[(size_t) band]; }

    /** The linear gain the band's coefficients were last built for. */
    float getBandGain (int band) const noexcept { return builtGain[(size_t) band]; }

private:
    /** One band's biquad memory for one channel (transposed direct form II). */
    struct BandState
    {
        float v1 = 0.0f, v2 = 0.0f;
    };

    void processChannels (juce::dsp::AudioBlock<float>& block, size_t numChannels, size_t numSamples, const float (&c)[numBands][5]);
    // Both channels side by side in SIMD lanes.
    void processStereo (float* left, float* right, size_t numSamples, const float (&c)[numBands][5]);
    void initCoefficients();
    void clearStates();
    void updateCoefficients();
    void buildBand (size_t band, float frequency, float gain);
    void takeTargets();

    juce::dsp::ProcessSpec processSpec { 44100.0, 512, 2 };
    // The bands run in series; each sample goes through all three before the
    // next, so the three recurrences overlap instead of taking turns.
    std::array<juce::dsp::IIR::Coefficients<float>, numBands> coefficients;
    std::vector<std::array<BandState, numBands>> states;

    std::array<juce::LinearSmoothedValue<float>, numBands> gainSmoothers;
    std::array<juce::LinearSmoothedValue<float>, numBands> frequencySmoothers;

    // Written by parameterChanged on any thread, taken once per block.
    std::array<std::atomic<float>, numBands> gainTargets;
    std::array<std::atomic<float>, numBands> frequencyTargets;

    std::array<float, numBands> builtFrequency {};
    std::array<float, numBands> builtGain {};

    static constexpr double smoothingSeconds = 0.0004;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreeBandEq)
};
