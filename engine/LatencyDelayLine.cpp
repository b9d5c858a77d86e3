/*
 * Delays up to two audio channels in place by whole samples, through one ring per channel with its
 * own write pointer. prepare lays out the rings before any process call. setDelay only clamps the
 * number that process reads, so changing it between blocks leaves the stored samples as they are.
 */
#include "engine/LatencyDelayLine.h"

#include <cmath>

void LatencyDelayLine::prepare (int newCapacity, int numChannels, int initialDelay)
{
    capacity = juce::jmax (1, newCapacity);
    const auto channels = juce::jlimit (1, maxChannels, numChannels);

    buffer = juce::dsp::AudioBlock<float> (storage, (size_t) channels, (size_t) capacity + 1);
    buffer.clear();

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        if (ch < channels)
        {
            channelStarts[ch] = buffer.getChannelPointer ((size_t) ch);
            channelEnds[ch] = channelStarts[ch] + capacity;
            // Writing starts at the last slot, and the ring was just zeroed, so the first
            // delaySamples outputs are silent.
            writePointers[ch] = channelStarts[ch] + capacity - 1;
        }
        else
        {
            channelStarts[ch] = channelEnds[ch] = writePointers[ch] = nullptr;
        }
    }

    setDelay (initialDelay);
}

void LatencyDelayLine::setDelay (int newDelaySamples) noexcept
{
    delaySamples = juce::jlimit (0, juce::jmax (0, capacity - 1), newDelaySamples);
}

void LatencyDelayLine::clear()
{
    buffer.clear();
}

void LatencyDelayLine::process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    // Emptying the ring here means a later nonzero delay starts from silence instead of replaying
    // old dry samples.
    if (delaySamples <= 0)
    {
        clear();
        return;
    }

    auto& block = context.getOutputBlock();
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), (int) buffer.getNumChannels(), maxChannels);
    const auto n = juce::jlimit (0, (int) block.getNumSamples(), numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = block.getChannelPointer ((size_t) ch);
        auto* write = writePointers[ch];
        auto* const start = channelStarts[ch];
        auto* const end = channelEnds[ch];

        for (int j = 0; j < n; ++j)
        {
            const auto x = samples[j];
            // Reading before writing gives exactly delaySamples of delay: with capacity 4 and
            // delay 2, the sample written at slot 3 is read when write reaches slot 1, two samples
            // later.
            auto* read = write - delaySamples;

            if (read < start)
                read += capacity;

            const auto y = *read;
            // A non-finite sample would come out again one delay later; it is stored as silence.
            *write = std::isfinite (x) ? x : 0.0f;

            if (++write == end)
                write = start;

            samples[j] = y;
        }

        writePointers[ch] = write;
    }
}
