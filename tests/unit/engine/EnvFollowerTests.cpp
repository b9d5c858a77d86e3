/*
 * Drives EnvFollower with constant stereo or mono blocks through a small rig and counts the
 * samples the output needs to cross a threshold. It checks that the attack and release controls
 * map to their time ranges at any sample rate after a re-prepare. It also checks the gain scaling
 * and the clip to one, the block-wise glide after a gain change, mono input, and recovery after a
 * NaN.
 */
#include <gtest/gtest.h>

#include "engine/EnvFollower.h"

#include <cmath>

namespace
{
constexpr int blockSize = 256;

struct FollowerRig
{
    // Both channels share one level, and the output has a single channel.
    FollowerRig (double rate, float gainValue = 0.0f)
    {
        // The gain is set before prepare, which lets it start at its target.
        follower.setGainDb (gainValue);
        follower.prepare ({ rate, (juce::uint32) blockSize, 2 });
        input.setSize (2, blockSize);
        output.setSize (1, blockSize);
    }

    /** One block of a constant mid level `level` (|L + R| * 0.707 = level); returns the output. */
    const float* runBlock (float level)
    {
        // Each channel gets level / 1.414; for level 0.5 that is 0.3536 per channel, a sum of
        // 0.707, and 0.707 × 0.707 ≈ 0.5.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (input.getWritePointer (ch), level / (2.0f * 0.707f), blockSize);

        juce::dsp::AudioBlock<float> in (input), out (output);
        follower.process (in, out, blockSize);
        return output.getReadPointer (0);
    }

    /** Samples until the output first reaches `threshold` while holding `level`. */
    int samplesToReach (float level, float threshold, bool rising)
    {
        // Gives up after 2000 blocks (512000 samples) and returns −1. A hit returns the 1-based
        // count of samples, including the crossing sample.
        for (int block = 0; block < 2000; ++block)
        {
            const auto* out = runBlock (level);
            for (int i = 0; i < blockSize; ++i)
                if (rising ? out[i] >= threshold : out[i] <= threshold)
                    return block * blockSize + i + 1;
        }
        return -1;
    }

    EnvFollower follower;
    juce::AudioBuffer<float> input, output;
};
} // namespace

TEST (EnvFollower, AttackAndReleaseTimesSpanTheirRangesAtAnyRate)
{
    // One time constant: 63 % of a step up, or down to 37 % of a step.
    struct Case
    {
        double rate;
        float attack, release;
        double attackSeconds, releaseSeconds;
    };

    const Case cases[] {
        { 44100.0, 0.0f, 0.0f, 0.03, 0.08 },
        { 44100.0, 1.0f, 1.0f, 0.15, 1.0 },
        { 44100.0, 0.5f, 0.5f, 0.03 + 0.182744 * 0.12, 0.08 + 0.182744 * 0.92 },
        { 96000.0, 0.0f, 1.0f, 0.03, 1.0 },
        { 48000.0, 1.0f, 0.0f, 0.15, 0.08 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "attack " << c.attack << " release " << c.release << " at " << c.rate);
        // The rig is prepared at 44100 Hz even when the case uses another rate.
        FollowerRig rig (44100.0);

        // Set at the construction rate on purpose: the times must follow a later prepare.
        rig.follower.setAttackTime (c.attack);
        rig.follower.setReleaseTime (c.release);
        rig.follower.prepare ({ c.rate, (juce::uint32) blockSize, 2 });

        // The threshold is 0.5 · (1 − e⁻¹) ≈ 0.316: one time constant of a rise to 0.5.
        const auto up = rig.samplesToReach (0.5f, 0.5f * (1.0f - std::exp (-1.0f)), true);
        // The tolerance is 1 % of the expected time plus two samples.
        EXPECT_NEAR (up / c.rate, c.attackSeconds, c.attackSeconds * 0.01 + 2.0 / c.rate);

        // Settles almost fully at 0.5 first, so the release starts from the whole step.
        rig.samplesToReach (0.5f, 0.4999f, true);
        // 0.5 · e⁻¹ ≈ 0.184, one time constant down.
        const auto down = rig.samplesToReach (0.0f, 0.5f * std::exp (-1.0f), false);
        EXPECT_NEAR (down / c.rate, c.releaseSeconds, c.releaseSeconds * 0.01 + 2.0 / c.rate);
    }
}

TEST (EnvFollower, GainScalesTheEnvelopeBeforeTheClipToOne)
{
    struct Case
    {
        float gainValue, level, expected;
    };

    // The cases show gain value 1 as +2 dB and 0.5 as +1 dB.
    const auto twoDb = std::pow (10.0f, 2.0f / 20.0f); // 1.259

    const Case cases[] {
        { 0.0f, 0.5f, 0.5f },
        { 1.0f, 0.5f, 0.5f * twoDb },
        { 0.5f, 0.5f, 0.5f * std::pow (10.0f, 1.0f / 20.0f) },
        { 1.0f, 0.9f, 1.0f }, // 1.133 clipped
        { 0.0f, 3.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "gain " << c.gainValue << " level " << c.level);
        FollowerRig rig (44100.0, c.gainValue);

        const float* out = nullptr;
        // 200 blocks is 51200 samples, about 1.16 s at 44100 Hz, used so the output can settle.
        for (int block = 0; block < 200; ++block)
            out = rig.runBlock (c.level);

        EXPECT_NEAR (out[blockSize - 1], c.expected, 1.0e-4f);
        // The envelope is read before gain and clip: in the 3.0 case it stays near 3.0 while the
        // output is held at 1.
        EXPECT_NEAR (rig.follower.getEnvelope(), c.level, c.level * 1.0e-3f);
    }
}

TEST (EnvFollower, GainChangeGlidesOverFloorOfHalfAMillisecondInBlocks)
{
    FollowerRig rig (44100.0, 0.0f);
    for (int block = 0; block < 200; ++block)
        rig.runBlock (0.5f);

    // This is the +2 dB value, so the glide target is 0.5 × 1.2589.
    rig.follower.setGainDb (1.0f);

    // floor (44100 * 0.0005) = 22 blocks, one step per block.
    for (int block = 1; block <= 22; ++block)
    {
        // Only the first sample of each block is checked; since the gain steps once per block, it
        // shows that block's step.
        const auto out = rig.runBlock (0.5f)[0];
        if (block < 22)
        {
            EXPECT_LT (out, 0.5f * 1.2589f - 1.0e-4f) << "block " << block;
        }
        else
        {
            EXPECT_NEAR (out, 0.5f * 1.2589f, 1.0e-3f);
        }
    }
}

TEST (EnvFollower, MonoInputIsFollowedToo)
{
    FollowerRig rig (44100.0);
    juce::AudioBuffer<float> mono (1, blockSize);
    juce::FloatVectorOperations::fill (mono.getWritePointer (0), -0.4f, blockSize);

    for (int block = 0; block < 200; ++block)
    {
        juce::dsp::AudioBlock<float> in (mono), out (rig.output);
        rig.follower.process (in, out, blockSize);
    }

    // A single channel gives |x| · 0.707, here 0.4 × 0.707, with no doubling for the missing
    // channel.
    EXPECT_NEAR (rig.output.getSample (0, blockSize - 1), 0.4f * 0.707f, 1.0e-4f);
}

TEST (EnvFollower, RecoversFromNonFiniteInput)
{
    FollowerRig rig (44100.0);
    rig.runBlock (0.5f);

    // A NaN at sample 5 of the left channel only, passed straight to process.
    rig.input.setSample (0, 5, std::numeric_limits<float>::quiet_NaN());
    juce::dsp::AudioBlock<float> in (rig.input), out (rig.output);
    rig.follower.process (in, out, blockSize);

    const auto* next = rig.runBlock (0.5f);
    // Every sample of the next clean block must be finite.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_TRUE (std::isfinite (next[i])) << i;

    EXPECT_TRUE (std::isfinite (rig.follower.getEnvelope()));
}
