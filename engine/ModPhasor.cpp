#include "engine/ModPhasor.h"

#include <cmath>

void ModPhasor::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = juce::jmax (1000.0f, (float) spec.sampleRate);
    invSampleRate = 1.0f / sampleRate;
    phaseBuffer.resize ((size_t) spec.maximumBlockSize, 0.0f);
    phase = 0.0f;
    samplesPerBeat = sampleRate * 60.0f / bpm;
    rearmRateRamp();
}

void ModPhasor::rearmRateRamp()
{
    if (sampleRate > 0.0f)
        rateSmoother.reset ((double) sampleRate, 0.001);
}

float ModPhasor::wrapPhase (double value)
{
    // The running phase stays below 2: there fmod is an exact single subtraction
    // (x - 1 is exact for x in 1..2), so the library call is only for the rest.
    auto wrapped = (float) (value >= 0.0 && value < 2.0 ? (value < 1.0 ? value : value - 1.0)
                                                         : std::fmod (value, 1.0));

    if (wrapped < 0.0f)
        wrapped += 1.0f;

    // Rounding to float can land on 1.0; NaN fails the test as well.
    if (! (wrapped >= 0.0f && wrapped < 1.0f))
        wrapped = 0.0f;

    return wrapped;
}

float ModPhasor::wrapRunningPhase (float value)
{
    // Below 2 the double form subtracts at most 1, which is exact in float too.
    if (value >= 0.0f && value < 2.0f)
        return value < 1.0f ? value : value - 1.0f;

    return wrapPhase ((double) value);
}

float ModPhasor::outputFor (float p) const
{
    if (syncOn && phaseOffset > 0.0f)
        return wrapPhase ((double) (p + phaseOffset));

    return p;
}

void ModPhasor::process (juce::dsp::AudioBlock<float>& block, int numSamples)
{
    const auto n = (size_t) juce::jlimit (0, (int) juce::jmin (block.getNumSamples(), phaseBuffer.size()), numSamples);

    if (n == 0 || block.getNumChannels() == 0)
        return;

    auto* out = phaseBuffer.data();

    if (rateSmoother.isSmoothing())
    {
        // The rate glides: step the rate per sample, the phase keeps running.
        for (size_t j = 0; j < n; ++j)
        {
            out[j] = outputFor (phase);
            const auto rate = rateSmoother.getNextValue();
            phase = wrapRunningPhase (phase + rate * invSampleRate);
        }
    }
    else
    {
        const auto increment = rateSmoother.getTargetValue() * invSampleRate;
        auto running = phase;

        for (size_t j = 0; j < n; ++j)
        {
            out[j] = outputFor (running);
            running = wrapRunningPhase (running + increment);
        }

        phase = wrapPhase ((double) (phase + (float) n * increment));
    }

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        juce::FloatVectorOperations::copy (block.getChannelPointer (ch), out, (int) n);
}

void ModPhasor::advance (int numSamples)
{
    const auto n = (size_t) juce::jlimit (0, (int) phaseBuffer.size(), numSamples);

    if (n == 0)
        return;

    if (rateSmoother.isSmoothing())
    {
        for (size_t j = 0; j < n; ++j)
        {
            const auto rate = rateSmoother.getNextValue();
            phase = wrapRunningPhase (phase + rate * invSampleRate);
        }
    }
    else
    {
        // The same single step that ends a settled block in process.
        const auto increment = rateSmoother.getTargetValue() * invSampleRate;
        phase = wrapPhase ((double) (phase + (float) n * increment));
    }
}
