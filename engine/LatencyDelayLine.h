#pragma once

#include <juce_dsp/juce_dsp.h>

/** Ring-buffer delay of the dry signal, which keeps the dry/wet mix in time
    with the filter engine's latency. Up to two channels.
*/
class LatencyDelayLine
{
public:
    LatencyDelayLine() = default;

    /** Allocates and zeroes the ring; delays from 0 to capacity - 1 are possible. */
    void prepare (int newCapacity, int numChannels, int initialDelay);

    /** Takes effect at the next process; clamped to 0 .. capacity - 1. */
    void setDelay (int newDelaySamples) noexcept;
    int getDelay() const noexcept { return delaySamples; }
    int getCapacity() const noexcept { return capacity; }

    /** Delays the first numSamples samples of every channel in place. A delay
        of 0 passes the block and empties the ring. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples);

    void clear();

private:
    static constexpr int maxChannels = 2;

    juce::HeapBlock<char> storage;
    juce::dsp::AudioBlock<float> buffer;
    int delaySamples = 0;
    int capacity = 0;
    float* writePointers[maxChannels] {};
    float* channelStarts[maxChannels] {};
    float* channelEnds[maxChannels] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LatencyDelayLine)
};
