/*
 * Tests for LatencyDelayLine that check, through its outputs, how it delays audio. The line is
 * prepared with a capacity, a channel count and a third argument, then given a delay with
 * setDelay. The tests expect each channel to come out exactly that many samples late, across
 * irregular block sizes. They also expect delay 0 to pass input through and discard what was
 * buffered, setDelay to clamp the delay into 0..capacity-1, and non-finite input to come out
 * finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/LatencyDelayLine.h"

namespace
{
/** Runs a two-channel ramp (channel 1 negated) through the line in blocks of varying size. */
std::vector<std::vector<float>> runRamp (LatencyDelayLine& line, int length, std::vector<int> blockSizes)
{
    // Input sample k (counting from 0 over all blocks) is k+1 on channel 0 and -(k+1) on channel
    // 1. A zero in the output can therefore only be the line's initial silence, never delayed
    // input.
    std::vector<std::vector<float>> out (2);
    int pos = 0;
    for (size_t b = 0; pos < length; ++b)
    {
        // Block sizes cycle through the list, and the last block is cut to what remains. For
        // example, length 100 with {64, 7} gives 64, 7, 7, 7, 7, 7, then 1.
        const auto n = juce::jmin (blockSizes[b % blockSizes.size()], length - pos);
        juce::AudioBuffer<float> buffer (2, n);
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, (float) (pos + i + 1));
            buffer.setSample (1, i, -(float) (pos + i + 1));
        }
        juce::dsp::AudioBlock<float> block (buffer);
        line.process (juce::dsp::ProcessContextReplacing<float> (block), n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                out[(size_t) ch].push_back (buffer.getSample (ch, i));
        pos += n;
    }
    return out;
}
} // namespace

TEST (LatencyDelayLine, DelaysEveryChannelByExactlyTheSetDelay)
{
    const int capacity = 1024;
    // The delays run from the smallest nonzero value up to capacity - 1, the largest one the clamp
    // test allows.
    for (int delay : { 1, 4, 31, 500, capacity - 1 })
    {
        SCOPED_TRACE (delay);
        LatencyDelayLine line;
        line.prepare (capacity, 2, 16);
        line.setDelay (delay);

        const auto out = runRamp (line, 3000, { 64, 7, 512, 1, 300 });

        for (int j = 0; j < 3000; ++j)
        {
            // With delay 4, outputs 0..3 are silence and output 4 is 1, the first input sample.
            const auto expected = j < delay ? 0.0f : (float) (j - delay + 1);
            ASSERT_EQ (out[0][(size_t) j], expected) << "sample " << j;
            ASSERT_EQ (out[1][(size_t) j], -expected) << "sample " << j;
        }
    }
}

TEST (LatencyDelayLine, DelayZeroPassesBlockAndEmptiesRing)
{
    LatencyDelayLine line;
    line.prepare (22050, 2, 4);
    // The output is discarded; this run only leaves samples buffered inside the line.
    runRamp (line, 100, { 50 }); // fills the ring

    line.setDelay (0);
    const auto passed = runRamp (line, 100, { 30 });
    for (int j = 0; j < 100; ++j)
        ASSERT_EQ (passed[0][(size_t) j], (float) (j + 1));

    // What was in the ring before is gone.
    line.setDelay (10);
    const auto after = runRamp (line, 20, { 20 });
    // If the line still held samples 51..100 from before the delay-0 pass, they would show up here
    // instead of zeros.
    for (int j = 0; j < 10; ++j)
        ASSERT_EQ (after[0][(size_t) j], 0.0f) << "sample " << j;
    EXPECT_EQ (after[0][10], 1.0f);
}

TEST (LatencyDelayLine, DelayIsClampedToCapacity)
{
    LatencyDelayLine line;
    line.prepare (100, 2, 4);
    line.setDelay (5000);
    // A capacity of 100 allows delays 0..99.
    EXPECT_EQ (line.getDelay(), 99);
    line.setDelay (-3);
    EXPECT_EQ (line.getDelay(), 0);
}

TEST (LatencyDelayLine, NonFiniteInputComesOutAsSilence)
{
    LatencyDelayLine line;
    line.prepare (1024, 2, 3);

    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    buffer.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 1, std::numeric_limits<float>::infinity());
    juce::dsp::AudioBlock<float> block (buffer);
    line.process (juce::dsp::ProcessContextReplacing<float> (block), 8);

    // Channel 0 got NaN at sample 0 and channel 1 got infinity at sample 1. Only finiteness is
    // asserted, across all 16 outputs.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
}
