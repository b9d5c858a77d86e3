#include "engine/EnvFollower.h"

#include "core/CurveLambdas.h"

#include <algorithm>
#include <cmath>

EnvFollower::EnvFollower()
{
    gainSmoother.reset (spec.sampleRate, gainRampSeconds);
    gainSmoother.setCurrentAndTargetValue (0.0f);
    setAttackTime (attackValue);
    setReleaseTime (releaseValue);
    workBuffer.clear();
}

void EnvFollower::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    workBuffer.setSize (2, (int) juce::jmax ((juce::uint32) 1, spec.maximumBlockSize), false, false, true);
    gainSmoother.reset (spec.sampleRate, gainRampSeconds);
    workBuffer.clear();

    // Coefficients made before (at the 44.1 kHz default) would stretch or
    // shrink the times at any other host rate.
    setAttackTime (attackValue);
    setReleaseTime (releaseValue);
}

void EnvFollower::clearWorkBuffer()
{
    workBuffer.clear();
}

float EnvFollower::coefficientFor (double seconds) const
{
    const auto c = (float) std::exp (-1.0 / (spec.sampleRate * seconds));
    return std::isfinite (c) ? c : 0.99f;
}

void EnvFollower::setAttackTime (float value)
{
    attackValue = value;
    attackCoefficient = coefficientFor ((double) curveLambdas::curveExp20 (attackValue) * 0.12 + 0.03);
}

void EnvFollower::setReleaseTime (float value)
{
    releaseValue = value;
    releaseCoefficient = coefficientFor ((double) curveLambdas::curveExp20 (releaseValue) * 0.92 + 0.08);
}

void EnvFollower::setGainDb (float value)
{
    const auto level = 2.0f * value;
    gainSmoother.setTargetValue (level > -100.0f ? std::pow (10.0f, level / 20.0f) : 0.0f);
}

void EnvFollower::process (const juce::dsp::AudioBlock<float>& input, juce::dsp::AudioBlock<float>& output, size_t numSamples)
{
    numSamples = std::min ({ numSamples, input.getNumSamples(), output.getNumSamples(),
                               (size_t) workBuffer.getNumSamples() });

    if (numSamples == 0 || input.getNumChannels() == 0 || output.getNumChannels() == 0)
        return;

    // Rectified mid signal (or the only channel).
    auto* w = workBuffer.getWritePointer (0);
    const auto* left = input.getChannelPointer (0);

    if (input.getNumChannels() >= 2)
        juce::FloatVectorOperations::add (w, left, input.getChannelPointer (1), (int) numSamples);
    else
        juce::FloatVectorOperations::copy (w, left, (int) numSamples);

    juce::FloatVectorOperations::multiply (w, 0.707f, (int) numSamples);
    juce::FloatVectorOperations::abs (w, w, (int) numSamples);

    auto* out = output.getChannelPointer (0);

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto x = w[i];
        envelope = x + (envelope - x) * (x > envelope ? attackCoefficient : releaseCoefficient);
        out[i] = envelope;
    }

    // A non-finite input would otherwise hold the envelope there for good.
    if (! std::isfinite (envelope))
        envelope = 0.0f;

    const auto gain = gainSmoother.getNextValue();
    juce::FloatVectorOperations::multiply (out, gain, (int) numSamples);
    juce::FloatVectorOperations::clip (out, out, 0.0f, 1.0f, (int) numSamples);
}
