#include "engine/ResoBandPassFilter.h"

#include "core/CurveLambdas.h"

#include <cmath>

namespace
{
    const curveLambdas::LogRange cutoffCurve (32.0f, 18000.0f);
} // namespace

ResoBandPassFilter::ResoBandPassFilter()
{
    tanTable.initialise ([] (float x) { return std::tan (x); }, 0.0f, 1.0f, 128);
    resoUpdateCoefficients (0.5f, 0.1f);
}

void ResoBandPassFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = juce::jmax (1000.0f, (float) spec.sampleRate);
    reset();
}

void ResoBandPassFilter::reset()
{
    cutoffSmoothed = 0.0f;

    for (int ch = 0; ch < maxChannels; ++ch)
        s1[ch] = s2[ch] = 0.0f;
}

float ResoBandPassFilter::cutoffToHz (float cutoff)
{
    return cutoffCurve (cutoff);
}

void ResoBandPassFilter::resoUpdateCoefficients (float cutoff, float shapedResonance)
{
    const auto fc = cutoffToHz (cutoff);

    // The table ends at 1, so the prewarped gain stops at tan(1): above about
    // 14 kHz at 44.1 kHz the band no longer rises.
    const auto g = tanTable (juce::jlimit (0.0f, 1.0f, 3.1415927f * fc / sampleRate));

    k = 2.0f - 2.0f * shapedResonance;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void ResoBandPassFilter::process (juce::dsp::AudioBlock<float>& block, const float* modulation, float resonance, size_t numSamples)
{
    process (block, block, modulation, resonance, numSamples);
}

void ResoBandPassFilter::process (const juce::dsp::AudioBlock<float>& source, juce::dsp::AudioBlock<float>& destination,
                                  const float* modulation, float resonance, size_t numSamples)
{
    const auto numChannels = juce::jmin ((size_t) maxChannels, source.getNumChannels(), destination.getNumChannels());
    numSamples = juce::jmin (numSamples, source.getNumSamples(), destination.getNumSamples());

    const auto shapedResonance = (float) std::pow ((double) resonance, 0.5) * 0.892f + 0.1f;
    smoothingCoefficient = 0.693147f / juce::jmax (1.0f, sampleRate * rateFactor * cutoffSmoothTime);
    updateCountdown = 0;

    const float* in[maxChannels] {};
    float* out[maxChannels] {};

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        in[ch] = source.getChannelPointer (ch);
        out[ch] = destination.getChannelPointer (ch);
    }

    // Without modulation the cutoff reads a single zero.
    static constexpr float noModulation[1] {};
    const auto modulationLength = modulation != nullptr ? juce::jmax ((size_t) 1, numSamples / 2) : (size_t) 1;

    if (modulation == nullptr)
        modulation = noModulation;

    if (numChannels == 2)
        processChannels<2> (in, out, modulation, modulationLength, shapedResonance, numSamples);
    else if (numChannels == 1)
        processChannels<1> (in, out, modulation, modulationLength, shapedResonance, numSamples);
    else
        processChannels<0> (in, out, modulation, modulationLength, shapedResonance, numSamples);

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        for (auto* state : { &s1[ch], &s2[ch] })
        {
            // Denormal guard, and a way back after a non-finite input.
            if (std::abs (*state) <= 1.0e-8f || ! std::isfinite (*state))
                *state = 0.0f;
        }
    }

    if (! std::isfinite (cutoffSmoothed))
        cutoffSmoothed = 0.0f;
}

template <int numChannels>
void ResoBandPassFilter::processChannels (const float* const* in, float* const* out, const float* modulation,
                                          size_t modulationLength, float shapedResonance, size_t numSamples)
{
    // Locals throughout: stores to the audio could alias the members, which
    // would otherwise go back to memory on every sample.
    const auto target = cutoffTarget;
    const auto smoothing = smoothingCoefficient;
    auto smoothed = cutoffSmoothed;
    float z1[maxChannels], z2[maxChannels];

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        z1[ch] = s1[ch];
        z2[ch] = s2[ch];
    }

    // One host-rate modulation value serves two oversampled samples.
    auto stepCutoff = [&] (size_t i)
    {
        auto index = i >> 1;

        if (index >= modulationLength)
            index %= modulationLength;

        const auto c = juce::jlimit (0.0f, 1.0f, modulation[index] + target);
        smoothed += (c - smoothed) * smoothing;
    };

    // The coefficients follow the smoothed cutoff at the first sample of every 32.
    for (size_t start = 0; start < numSamples; start += (size_t) updateInterval)
    {
        const auto end = juce::jmin (numSamples, start + (size_t) updateInterval);

        stepCutoff (start);
        resoUpdateCoefficients (smoothed, shapedResonance);
        const auto c1 = a1, c2 = a2, c3 = a3;

        auto filterSample = [&] (size_t i)
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto x = in[ch][i];
                const auto u = x - z2[ch];
                const auto band = c1 * z1[ch] + c2 * u;
                const auto low = z2[ch] + c2 * z1[ch] + c3 * u;
                z1[ch] = 2.0f * band - z1[ch];
                z2[ch] = 2.0f * low - z2[ch];
                out[ch][i] = band;
            }
        };

        filterSample (start);

        for (auto i = start + 1; i < end; ++i)
        {
            stepCutoff (i);
            filterSample (i);
        }
    }

    cutoffSmoothed = smoothed;

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        s1[ch] = z1[ch];
        s2[ch] = z2[ch];
    }
}
