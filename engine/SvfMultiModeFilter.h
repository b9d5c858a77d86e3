#pragma once

#include <array>
#include <limits>

#include <juce_dsp/juce_dsp.h>

#include "core/CurveLambdas.h"
#include "engine/SineDrive.h"

/** Stereo state-variable filter (trapezoidal integration) that morphs from
    low-pass (mode 0) through band-pass (0.5) to high-pass (1), with an
    equal-power crossfade in between.

    Runs on the 2x oversampled block with coefficients computed at the host rate. The
    cutoff (0..1 on a log scale, 26..20060) is smoothed per sample; the
    coefficients follow every 32 samples, read from 128-point tan and sqrt
    tables. The left channel can sit some octaves away from the right one.
    Handles up to two channels, a stereo pair in SIMD lanes; allocation-free
    after construction.
*/
class SvfMultiModeFilter
{
public:
    struct Coefficients
    {
        float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, k = 0.0f;
    };

    static constexpr int maxChannels = 2;
    static constexpr int updateInterval = 32;

    SvfMultiModeFilter();

    /** Takes the host rate (at least 1000 Hz) and clears the state. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Smoothed cutoff and filter states to 0. */
    void reset();

    /** Filter states to 0, keeping the smoothed cutoff unless it is not finite
        (recovery after non-finite input). */
    void clearStates();

    /** Filters numSamples oversampled samples in place.
        @param lfo            host-rate cutoff offsets, one per two samples (may be null)
        @param mode           0..1 morph LP -> BP -> HP
        @param offsetOctaves  left channel's cutoff offset against the right one
        @param resonance      0..1
        @param driveBefore    shapes the input first (may be null)
        @param driveAfter     shapes the output (may be null)
    */
    void process (juce::dsp::AudioBlock<float>& block, const float* lfo, float mode,
                  float offsetOctaves, float resonance, int numSamples,
                  const SineDrive* driveBefore = nullptr, const SineDrive* driveAfter = nullptr);

    /** Coefficients for cutoff 0..1, shaped resonance and offset in octaves. */
    void svfUpdateCoefficients (float cutoff, float shapedResonance, float offsetOctaves);

    /** The LP/BP/HP output weights for mode 0..1. */
    void svfModeMorph (float mode);

    /** Shaped resonance pow (r, 0.21) * 0.868 + 0.13 (0.13 .. 0.998). */
    static float shapeResonance (float resonance);

    bool hasNonFiniteState() const noexcept;

    Coefficients getCoefficients (int channel) const noexcept { return coefficients[(size_t) juce::jlimit (0, maxChannels - 1, channel)]; }
    float getCutoffSmoothed() const noexcept { return cutoffSmoothed; }
    float getLowPassWeight() const noexcept { return lowPassWeight; }
    float getBandPassWeight() const noexcept { return bandPassWeight; }
    float getHighPassWeight() const noexcept { return highPassWeight; }

    float sampleRate = 44100.0f;
    float rateFactor = 1.0f;
    float cutoffTarget = 1.0f;      // 0..1, the cutoff parameter
    float cutoffSmoothTime = 0.015f; // seconds

private:
    template <int numChannels>
    void processChannels (float* const* channels, const float* lfo, int lfoLength, float mode,
                          float offsetOctaves, float shapedResonance, int numSamples);

    // Both channels side by side in SIMD lanes, with the drive in the same loop.
    template <bool shapeBefore, bool shapeAfter>
    void processStereo (float* const* channels, const float* lfo, int lfoLength, float mode, float offsetOctaves,
                        float shapedResonance, int numSamples, const SineDrive* drive);

    int updateCountdown = 0;
    std::array<float, maxChannels> s1 {}, s2 {};
    std::array<Coefficients, maxChannels> coefficients {};
    float lowPassWeight = 1.0f, bandPassWeight = 0.0f, highPassWeight = 0.0f;
    float cutoffSmoothed = 0.0f;
    float smoothingCoefficient = 0.0f;
    juce::dsp::LookupTableTransform<float> sqrtTable, tanTable;
    curveLambdas::LogRange cutoffCurve;
    // 2^offset for the last offset seen: the offset holds for a whole block.
    float cachedOffsetOctaves = 0.0f, cachedOffsetFactor = 1.0f;
    // What the coefficients were last computed from (NaN: nothing yet).
    struct CoefficientInputs
    {
        float cutoff, shapedResonance, offsetOctaves, sampleRate;
    };
    CoefficientInputs builtFor { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f };

    // The shaped resonance for the last resonance seen: a pow per block shows at small blocks.
    float cachedResonance = 0.0f, cachedShapedResonance = shapeResonance (0.0f);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvfMultiModeFilter)
};
