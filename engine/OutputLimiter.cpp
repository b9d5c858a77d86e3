#include "engine/OutputLimiter.h"

#include <cmath>

OutputLimiter::OutputLimiter()
{
    allocateBuffers ((size_t) ringLength, processSpec.numChannels);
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

void OutputLimiter::allocateBuffers (size_t samplesPerChannel, size_t ringChannels)
{
    bufferLength = samplesPerChannel;
    inputCopy = juce::dsp::AudioBlock<float> (inputCopyStorage, 2, bufferLength);
    delayRing = juce::dsp::AudioBlock<float> (delayRingStorage, juce::jmax ((size_t) 1, ringChannels), bufferLength);
    gainBuffer = juce::dsp::AudioBlock<float> (gainStorage, 1, bufferLength);
    peakBuffer = juce::dsp::AudioBlock<float> (peakStorage, 1, bufferLength);
    magnitudeBuffer = juce::dsp::AudioBlock<float> (magnitudeStorage, 2, bufferLength);
}

void OutputLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    attackEnvelope.setSampleRate ((float) spec.sampleRate);
    releaseEnvelope.setSampleRate ((float) spec.sampleRate);
    allocateBuffers (juce::jmax ((size_t) ringLength, (size_t) spec.maximumBlockSize), spec.numChannels);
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
    inputCopy.clear();
    delayRing.clear();
    gainBuffer.clear();
    peakBuffer.clear();
    magnitudeBuffer.clear();
    holdCounter = 0;
    heldPeak = thresholdGain;
    envelope = thresholdGain;
    writePosition = 0;
}

void OutputLimiter::process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) 2, delayRing.getNumChannels());
    auto remaining = (size_t) juce::jlimit (0, (int) block.getNumSamples(), numSamples);

    if (numChannels == 0)
        return;

    // Longer requests than the work buffers are split; the limiter's state carries across.
    for (size_t start = 0; remaining > 0;)
    {
        const auto chunk = juce::jmin (remaining, bufferLength);
        auto sub = block.getSubBlock (start, chunk);
        processChunk (sub, numChannels, chunk);
        start += chunk;
        remaining -= chunk;
    }
}

void OutputLimiter::processChunk (juce::dsp::AudioBlock<float>& block, size_t numChannels, size_t numSamples)
{
    const auto n = (int) numSamples;

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto* copy = inputCopy.getChannelPointer (ch);
        const auto* in = block.getChannelPointer (ch);

        // A non-finite sample would stay in the ring and the envelope; it is taken as silence.
        for (int i = 0; i < n; ++i)
            copy[i] = std::isfinite (in[i]) ? in[i] : 0.0f;

        juce::FloatVectorOperations::abs (magnitudeBuffer.getChannelPointer (ch), copy, n);
    }

    auto* peaks = peakBuffer.getChannelPointer (0);

    if (numChannels == 2)
        juce::FloatVectorOperations::max (peaks, magnitudeBuffer.getChannelPointer (0), magnitudeBuffer.getChannelPointer (1), n);
    else
        juce::FloatVectorOperations::copy (peaks, magnitudeBuffer.getChannelPointer (0), n);

    auto* gains = gainBuffer.getChannelPointer (0);
    const auto attackCoefficient = attackEnvelope.getCoefficient();
    const auto releaseCoefficient = releaseEnvelope.getCoefficient();

    for (int i = 0; i < n; ++i)
    {
        const auto d = juce::jmax (thresholdGain, peaks[i]);

        if (++holdCounter >= lookaheadSamples || d > heldPeak)
        {
            holdCounter = 0;
            heldPeak = d;
        }

        const auto coefficient = heldPeak > envelope ? attackCoefficient : releaseCoefficient;
        envelope = heldPeak + (envelope - heldPeak) * coefficient;

        if (! std::isfinite (envelope))
            envelope = heldPeak = thresholdGain;

        // Only a threshold of -100 dB or less lets the envelope reach 0: that mutes.
        gains[i] = envelope > 0.0f ? thresholdGain / envelope : 0.0f;

        const auto readPosition = (writePosition - lookaheadSamples) & delayMask;

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* ring = delayRing.getChannelPointer (ch);
            const auto delayed = ring[readPosition];
            ring[writePosition] = inputCopy.getSample ((int) ch, i);
            block.setSample ((int) ch, i, delayed);
        }

        writePosition = (writePosition + 1) & delayMask;
    }

    for (size_t ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (ch), gains, n);
}
