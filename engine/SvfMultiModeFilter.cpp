#include "engine/SvfMultiModeFilter.h"

#include <cmath>

#include "core/CurveLambdas.h"

namespace
{
    constexpr float minCutoffHz = 26.0f;
    constexpr float maxCutoffHz = 20060.0f;
    // The offset channel may reach slightly higher than the cutoff range itself.
    constexpr float maxOffsetCutoffHz = 20065.0f;
    constexpr float denormalFloor = 1.0e-8f;

    void flushTiny (float& value)
    {
        if (std::abs (value) <= denormalFloor)
            value = 0.0f;
    }
} // namespace

SvfMultiModeFilter::SvfMultiModeFilter()
{
    sqrtTable.initialise ([] (float x) { return std::sqrt (x); }, 0.0f, 1.0f, 128);
    tanTable.initialise ([] (float x) { return std::tan (x); }, 0.0f, 1.0f, 128);
}

void SvfMultiModeFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = juce::jmax (1000.0f, (float) spec.sampleRate);
    reset();
}

void SvfMultiModeFilter::reset()
{
    cutoffSmoothed = 0.0f;
    clearStates();
}

void SvfMultiModeFilter::clearStates()
{
    s1.fill (0.0f);
    s2.fill (0.0f);

    if (! std::isfinite (cutoffSmoothed))
        cutoffSmoothed = 0.0f;
}

float SvfMultiModeFilter::shapeResonance (float resonance)
{
    return (float) std::pow ((double) resonance, 0.21) * 0.868f + 0.13f;
}

void SvfMultiModeFilter::svfUpdateCoefficients (float cutoff, float shapedResonance, float offsetOctaves)
{
    // No factor pi: the tan argument is fc / sampleRate, tuned by ear that way.
    const auto fc = curveLambdas::curveLogRange (cutoff, minCutoffHz, maxCutoffHz);
    const auto gRight = tanTable.processSampleUnchecked (juce::jlimit (0.0f, 1.0f, fc / sampleRate));

    auto fcLeft = offsetOctaves == 0.0f ? fc : fc * std::pow (2.0f, offsetOctaves);
    fcLeft = juce::jlimit (minCutoffHz, maxOffsetCutoffHz, fcLeft);
    const auto gLeft = tanTable.processSampleUnchecked (juce::jlimit (0.0f, 1.0f, fcLeft / sampleRate));

    const auto k = juce::jmax (0.001f, 2.0f - 2.0f * shapedResonance);
    const float g[maxChannels] { gLeft, gRight };

    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
    {
        auto& c = coefficients[ch];
        c.a1 = 1.0f / (1.0f + g[ch] * (g[ch] + k));
        c.a2 = g[ch] * c.a1;
        c.a3 = g[ch] * c.a2;
        c.k = k;
    }
}

void SvfMultiModeFilter::svfModeMorph (float mode)
{
    auto root = [this] (float x) { return juce::jlimit (0.0f, 1.0f, sqrtTable.processSampleUnchecked (x)); };

    if (mode <= 0.0f)
    {
        lowPassWeight = 1.0f; bandPassWeight = 0.0f; highPassWeight = 0.0f;
    }
    else if (mode < 0.5f)
    {
        const auto t = 2.0f * mode;
        lowPassWeight = root (1.0f - t); bandPassWeight = root (t); highPassWeight = 0.0f;
    }
    else if (mode == 0.5f)
    {
        lowPassWeight = 0.0f; bandPassWeight = 1.0f; highPassWeight = 0.0f;
    }
    else if (mode < 1.0f)
    {
        const auto t = 2.0f * (mode - 0.5f);
        lowPassWeight = 0.0f; bandPassWeight = root (1.0f - t); highPassWeight = root (t);
    }
    else
    {
        lowPassWeight = 0.0f; bandPassWeight = 0.0f; highPassWeight = 1.0f;
    }
}

void SvfMultiModeFilter::process (juce::dsp::AudioBlock<float>& block, const float* lfo, float mode,
                                  float offsetOctaves, float resonance, int numSamples)
{
    const auto n = juce::jlimit (0, (int) block.getNumSamples(), numSamples);
    const auto numChannels = juce::jmin ((size_t) maxChannels, block.getNumChannels());
    const auto shapedResonance = shapeResonance (resonance);
    const auto lfoLength = numSamples / 2;

    smoothingCoefficient = 0.693147f / juce::jmax (1.0f, sampleRate * rateFactor * cutoffSmoothTime);
    updateCountdown = 0;

    float* channels[maxChannels] {};
    for (size_t ch = 0; ch < numChannels; ++ch)
        channels[ch] = block.getChannelPointer (ch);

    float lfoValue = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        // One host-rate LFO value serves two oversampled samples.
        if ((i & 1) == 0 && lfo != nullptr)
            lfoValue = lfo[lfoLength > 0 ? (i / 2) % lfoLength : 0];

        const auto c = juce::jlimit (0.0f, 1.0f, lfoValue + cutoffTarget);
        cutoffSmoothed += (c - cutoffSmoothed) * smoothingCoefficient;

        if (--updateCountdown <= 0)
        {
            updateCountdown = updateInterval;
            svfUpdateCoefficients (cutoffSmoothed, shapedResonance, offsetOctaves);
            svfModeMorph (mode);
        }

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            const auto& co = coefficients[ch];
            auto& z1 = s1[ch];
            auto& z2 = s2[ch];
            const auto x = channels[ch][i];

            const auto u = x - z2;
            const auto band = co.a1 * z1 + co.a2 * u;
            const auto low = z2 + co.a2 * z1 + co.a3 * u;
            z1 = 2.0f * band - z1;
            z2 = 2.0f * low - z2;
            const auto high = x - co.k * band - low;

            channels[ch][i] = bandPassWeight * band + lowPassWeight * low + highPassWeight * high;
        }
    }

    flushTiny (cutoffSmoothed);

    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
    {
        flushTiny (s1[ch]);
        flushTiny (s2[ch]);
    }
}

bool SvfMultiModeFilter::hasNonFiniteState() const noexcept
{
    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
        if (! std::isfinite (s1[ch]) || ! std::isfinite (s2[ch]))
            return true;

    return ! std::isfinite (cutoffSmoothed);
}
