#include "engine/ResoBandPassFilter.h"

#include "core/CurveLambdas.h"

#include <cmath>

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
    return curveLambdas::curveLogRange (cutoff, 32.0f, 18000.0f);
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
    const auto numChannels = juce::jmin ((size_t) maxChannels, block.getNumChannels());
    numSamples = juce::jmin (numSamples, block.getNumSamples());

    const auto shapedResonance = (float) std::pow ((double) resonance, 0.5) * 0.892f + 0.1f;
    smoothingCoefficient = 0.693147f / juce::jmax (1.0f, sampleRate * rateFactor * cutoffSmoothTime);
    updateCountdown = 0;

    const auto halfLength = juce::jmax ((size_t) 1, numSamples / 2);
    float modulationValue = 0.0f;

    for (size_t i = 0; i < numSamples; ++i)
    {
        // One host-rate modulation value serves two oversampled samples.
        if ((i & 1) == 0)
            modulationValue = modulation != nullptr ? modulation[(i / 2) % halfLength] : 0.0f;

        const auto c = juce::jlimit (0.0f, 1.0f, modulationValue + cutoffTarget);
        cutoffSmoothed += (c - cutoffSmoothed) * smoothingCoefficient;

        if (--updateCountdown <= 0)
        {
            updateCountdown = updateInterval;
            resoUpdateCoefficients (cutoffSmoothed, shapedResonance);
        }

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);
            const auto x = data[i];
            const auto u = x - s2[ch];
            const auto band = a1 * s1[ch] + a2 * u;
            const auto low = s2[ch] + a2 * s1[ch] + a3 * u;
            s1[ch] = 2.0f * band - s1[ch];
            s2[ch] = 2.0f * low - s2[ch];
            data[i] = band;
        }
    }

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
