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
}

void EnvFollower::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    gainSmoother.reset (spec.sampleRate, gainRampSeconds);

    // Coefficients made before (at the 44.1 kHz default) would stretch or
    // shrink the times at any other host rate.
    setAttackTime (attackValue);
    setReleaseTime (releaseValue);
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
    numSamples = std::min ({ numSamples, input.getNumSamples(), output.getNumSamples() });

    if (numSamples == 0 || input.getNumChannels() == 0 || output.getNumChannels() == 0)
        return;

    const auto* left = input.getChannelPointer (0);
    const auto* right = input.getNumChannels() >= 2 ? input.getChannelPointer (1) : nullptr;
    auto* out = output.getChannelPointer (0);
    const auto attack = attackCoefficient;
    const auto release = releaseCoefficient;
    const auto gain = gainSmoother.getNextValue();

    // In a local: the stores to `out` could alias the member, which would then
    // go to memory and back on every sample.
    auto env = envelope;

    // The rectified mid signal (or the only channel), followed, scaled and clipped.
    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto x = std::abs ((right != nullptr ? left[i] + right[i] : left[i]) * 0.707f);
        env = x + (env - x) * (x > env ? attack : release);
        out[i] = juce::jlimit (0.0f, 1.0f, env * gain);
    }

    // A non-finite input would otherwise hold the envelope there for good.
    envelope = std::isfinite (env) ? env : 0.0f;
}
