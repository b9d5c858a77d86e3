#include "engine/OutputLimiter.h"

#include <cmath>

OutputLimiter::OutputLimiter()
{
    allocateRing (processSpec.numChannels);
    setDefaults();
}

void OutputLimiter::setDefaults()
{
    processSpec = { 1000.0, 10, 2 };
    attackEnvelope.setSampleRate (1000.0f);
    releaseEnvelope.setSampleRate (1000.0f);
    setAttackTime (0.001f);
    setReleaseTime (0.01f);
    clear();
}

void OutputLimiter::allocateRing (size_t ringChannels)
{
    delayRing = juce::dsp::AudioBlock<float> (delayRingStorage, juce::jmax ((size_t) 1, ringChannels), (size_t) ringLength);
}

void OutputLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    attackEnvelope.setSampleRate ((float) spec.sampleRate);
    releaseEnvelope.setSampleRate ((float) spec.sampleRate);
    allocateRing (spec.numChannels);
    clear();
}

void OutputLimiter::setAttackTime (float seconds)
{
    // Outside 1..1023 the masked ring would no longer delay by the lookahead
    // (0 would read the sample written 1024 samples ago).
    const auto samples = attackEnvelope.getSampleRate() * seconds;
    lookaheadSamples = std::isfinite (samples) ? juce::jlimit (1, delayMask, (int) samples) : 1;
    attackEnvelope.setTime (seconds);
}

void OutputLimiter::setReleaseTime (float seconds)
{
    releaseEnvelope.setTime (seconds);
}

void OutputLimiter::setThresholdDb (float decibels)
{
    thresholdDb = decibels;
    thresholdGain = juce::Decibels::decibelsToGain (decibels, -100.0f);
}

void OutputLimiter::clear()
{
    delayRing.clear();
    holdCounter = 0;
    heldPeak = thresholdGain;
    envelope = thresholdGain;
    writePosition = 0;
}

void OutputLimiter::process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) 2, delayRing.getNumChannels());
    const auto n = (size_t) juce::jlimit (0, (int) block.getNumSamples(), numSamples);

    if (numChannels == 0)
        return;

    // Any length in one pass: the state lives in the ring and a few numbers.
    if (numChannels == 2)
        processChannels<2> (block, n);
    else
        processChannels<1> (block, n);
}

template <int numChannels>
void OutputLimiter::processChannels (juce::dsp::AudioBlock<float>& block, size_t numSamples)
{
    // One pass, with the limiter's state in locals: stores to the audio could
    // alias the members, which would otherwise go back to memory every sample.
    float* audio[numChannels];
    float* ring[numChannels];

    for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
    {
        audio[ch] = block.getChannelPointer (ch);
        ring[ch] = delayRing.getChannelPointer (ch);
    }

    const auto attackCoefficient = attackEnvelope.getCoefficient();
    const auto releaseCoefficient = releaseEnvelope.getCoefficient();
    const auto threshold = thresholdGain;
    const auto lookahead = lookaheadSamples;
    const auto mask = delayMask;
    auto held = heldPeak;
    auto env = envelope;
    auto hold = holdCounter;
    auto write = writePosition;

    for (size_t i = 0; i < numSamples; ++i)
    {
        // A non-finite sample would stay in the ring and the envelope; it is taken as silence.
        float input[numChannels];
        auto peak = 0.0f;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            input[ch] = std::isfinite (audio[ch][i]) ? audio[ch][i] : 0.0f;
            peak = ch == 0 ? std::abs (input[0]) : juce::jmax (peak, std::abs (input[ch]));
        }

        const auto d = juce::jmax (threshold, peak);

        if (++hold >= lookahead || d > held)
        {
            hold = 0;
            held = d;
        }

        const auto coefficient = held > env ? attackCoefficient : releaseCoefficient;
        env = held + (env - held) * coefficient;

        // A branch, not a select: a select would put the check on the envelope's
        // sample-to-sample chain, and the branch is never taken with finite input.
        if (__builtin_expect (! std::isfinite (env), 0))
            env = held = threshold;

        // Only a threshold of -100 dB or less lets the envelope reach 0: that mutes.
        const auto gain = env > 0.0f ? threshold / env : 0.0f;
        const auto readPosition = (write - lookahead) & mask;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto delayed = ring[ch][readPosition];
            ring[ch][write] = input[ch];
            audio[ch][i] = delayed * gain;
        }

        write = (write + 1) & mask;
    }

    heldPeak = held;
    envelope = env;
    holdCounter = hold;
    writePosition = write;
}
