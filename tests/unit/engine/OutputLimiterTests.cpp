/*
 * Checks the output limiter by pushing mono test signals, copied to both channels, through a small
 * harness in fixed-size blocks and comparing the delayed output sample by sample. The harness sets
 * attack, release and threshold once and then clears the limiter, so each test starts with an
 * empty delay and full gain. Because the limiter keeps its state between run() calls, a test can
 * feed several signals in a row, as the clear() case does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/OutputLimiter.h"

namespace
{
// Owns one limiter for a whole test; state carries over from one run() call to the next.
struct LimiterRun
{
    explicit LimiterRun (double sampleRate, int maxBlock = 512)
    {
        // The maximum block size is only announced here; the long-block test later passes a single
        // block far larger than this.
        limiter.prepare ({ sampleRate, (juce::uint32) maxBlock, 2 });
        // The engine's settings.
        limiter.setAttackTime (0.001f);
        limiter.setReleaseTime (0.01f);
        limiter.setThresholdDb (-0.1f);
        // Clearing after the settings empties the delay, which is why the first lookahead samples
        // of every run are expected to be exact zeros.
        limiter.clear();
    }

    /** Runs a stereo signal (same on both channels) through in blocks. */
    std::vector<float> run (const std::vector<float>& input, int blockSize, std::vector<float>* right = nullptr)
    {
        std::vector<float> out;
        for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
        {
            // The last block may be short: 1000 samples in blocks of 64 leave a final block of
            // 1000 - 960 = 40.
            const auto n = (int) juce::jmin ((size_t) blockSize, input.size() - start);
            juce::AudioBuffer<float> buffer (2, n);
            for (int i = 0; i < n; ++i)
            {
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, input[start + (size_t) i]);
            }

            juce::dsp::AudioBlock<float> block (buffer);
            limiter.process (juce::dsp::ProcessContextReplacing<float> (block), n);

            for (int i = 0; i < n; ++i)
            {
                // Only the left channel is returned; the right one is collected only when a vector
                // is passed, so stereo tests can compare the two.
                out.push_back (buffer.getSample (0, i));
                if (right != nullptr)
                    right->push_back (buffer.getSample (1, i));
            }
        }
        return out;
    }

    OutputLimiter limiter;
};
} // namespace

TEST (OutputLimiter, ConstantBelowThresholdPassesUnchangedDelayedByLookahead)
{
    struct Case
    {
        double sampleRate;
        int lookahead;
    };

    // The expected lookahead is the rate over 1000 with the fraction dropped: 44100 gives 44,
    // 96000 gives 96.
    for (auto c : { Case { 44100.0, 44 }, Case { 48000.0, 48 }, Case { 96000.0, 96 } })
    {
        SCOPED_TRACE (c.sampleRate);
        LimiterRun run (c.sampleRate);
        EXPECT_EQ (run.limiter.getLookaheadSamples(), c.lookahead);

        std::vector<float> right;
        const auto out = run.run (std::vector<float> (2000, 0.5f), 100, &right);

        for (int i = 0; i < (int) out.size(); ++i)
        {
            // ASSERT_EQ demands exact values: 0.5 is under the threshold, so no gain at all may be
            // applied, only the delay.
            const auto expected = i < c.lookahead ? 0.0f : 0.5f;
            ASSERT_EQ (out[(size_t) i], expected) << "sample " << i;
            ASSERT_EQ (right[(size_t) i], expected) << "sample " << i;
        }
    }
}

TEST (OutputLimiter, FullScaleClickLeavesLookaheadLaterJustAboveThreshold)
{
    LimiterRun run (44100.0);
    std::vector<float> input (1000, 0.0f);
    input[300] = 1.0f;

    const auto out = run.run (input, 64);

    // The click leaves 44 samples after it went in (300 + 44) and stays a little above the
    // threshold gain, pinned here to within 2e-5.
    EXPECT_NEAR (out[344], 0.98878f, 2.0e-5f);
    EXPECT_GT (out[344], run.limiter.getThresholdGain());

    for (size_t i = 0; i < out.size(); ++i)
    {
        // Gain only scales, so every silent input sample must stay exactly zero.
        if (i != 344)
        {
            ASSERT_EQ (out[i], 0.0f) << "sample " << i;
        }
    }
}

TEST (OutputLimiter, GainFallsAheadOfPeakAndReleasesWithReleaseTime)
{
    // A quiet carrier shows the gain curve around one loud sample.
    LimiterRun run (44100.0);
    // A constant 0.25 carrier turns each output sample into a gain reading, out / 0.25.
    std::vector<float> input (3000, 0.25f);
    const int peakAt = 1000;
    input[(size_t) peakAt] = 1.0f;

    const auto out = run.run (input, 128);
    const int peakOut = peakAt + 44;
    auto gainAt = [&] (int i) { return out[(size_t) i] / 0.25f; };

    // Untouched until the peak enters, falling from then on, lookahead samples before it leaves.
    EXPECT_FLOAT_EQ (gainAt (peakAt - 1), 1.0f);
    // The gain already drops on the sample the peak enters, 44 samples before it is output.
    EXPECT_LT (gainAt (peakAt), 1.0f);
    EXPECT_LT (gainAt (peakOut - 1), gainAt (peakOut - 20));
    EXPECT_LT (gainAt (peakOut - 1), 0.99f);

    // Released after the hold, back to 1 % of the dip after the 10 ms release (441 samples).
    EXPECT_LT (gainAt (peakOut + 50), 0.995f);
    // 0.0115 bounds the dip from 1 down to the threshold gain; 0.011 lets just over 1 % of it
    // remain 442 samples after the peak.
    EXPECT_GT (gainAt (peakOut + 442), 1.0f - 0.0115f * 0.011f);

    // From two samples after the peak the gain may only rise, with 1e-7 of slack for float
    // rounding.
    for (int i = peakOut + 2; i < peakOut + 600; ++i)
        ASSERT_GE (gainAt (i), gainAt (i - 1) - 1.0e-7f) << "sample " << i;
}

TEST (OutputLimiter, LoudSineIsHeldNearThresholdOnBothChannels)
{
    LimiterRun run (48000.0);
    std::vector<float> input (9600);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 4.0f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * (double) i / 48000.0);

    std::vector<float> right;
    const auto out = run.run (input, 480, &right);

    float peak = 0.0f;
    // Starting at 48 skips the silent lookahead at 48 kHz.
    for (size_t i = 48; i < out.size(); ++i)
    {
        peak = juce::jmax (peak, std::abs (out[i]));
        ASSERT_EQ (out[i], right[i]);
    }

    // A +12 dB sine must come out below full scale but above 0.95.
    EXPECT_LT (peak, 1.0f);
    EXPECT_GT (peak, 0.95f);
}

TEST (OutputLimiter, ClearEmptiesRingSoFirstLookaheadSamplesAreSilent)
{
    LimiterRun run (44100.0);
    // These 500 samples fill the delay with 0.7, so any leftover would show after clear().
    run.run (std::vector<float> (500, 0.7f), 100);
    run.limiter.clear();

    const auto out = run.run (std::vector<float> (200, 0.7f), 200);

    for (int i = 0; i < 44; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << "sample " << i;
    // Sample 44 is the first new one and passes unchanged, 0.7 being under the threshold.
    EXPECT_FLOAT_EQ (out[44], 0.7f);
}

TEST (OutputLimiter, BlocksLongerThanPreparedKeepExactDelay)
{
    LimiterRun run (44100.0, 256);
    std::vector<float> input (5000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * (float) std::sin ((double) i * 0.01);

    const auto out = run.run (input, 5000);

    // A 5000-sample block against a prepared 256 must still give the exact 44-sample delay.
    for (size_t i = 44; i < input.size(); ++i)
        ASSERT_EQ (out[i], input[i - 44]) << "sample " << i;
}

TEST (OutputLimiter, NonFiniteInputNeverLeavesNonFiniteOutput)
{
    LimiterRun run (44100.0);
    std::vector<float> input (400, 0.5f);
    input[10] = std::numeric_limits<float>::quiet_NaN();
    input[11] = std::numeric_limits<float>::infinity();
    input[12] = -std::numeric_limits<float>::infinity();

    // With blocks of 32 all three bad samples fall in the first block.
    const auto out = run.run (input, 32);

    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE (std::isfinite (out[i])) << "sample " << i;

    // The limiter keeps working: the signal after the bad samples passes at full level.
    EXPECT_FLOAT_EQ (out[399], 0.5f);
}
