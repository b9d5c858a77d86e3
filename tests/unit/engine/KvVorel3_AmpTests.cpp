/*
 * Tests the amp stage by driving it with constant 0.5 blocks and dividing the output by 0.5 to
 * read back the left and right gains. AmpRig prepares the amp for stereo 512-sample blocks at a
 * chosen rate. Each test sets "filt_amp" and "filt_pan" through parameterChanged, then either
 * settles the amp or checks it block by block. The tests cover the settled level and pan, how long
 * a pan change glides at each rate, the per-sample level ramp, allocation-free processing, and a
 * huge block run on a small stack.
 */
#include <gtest/gtest.h>

#include "engine/KvVorel3_Amp.h"
#include "support/AllocationCounter.h"
#include "support/SmallStack.h"

#include <cmath>

namespace
{
constexpr int blockSize = 512;

struct AmpRig
{
    explicit AmpRig (double rate = 44100.0)
    {
        amp.prepare ({ rate, (juce::uint32) blockSize, 2 });
        buffer.setSize (2, blockSize);
        sources.setSize (2, blockSize);
        sources.clear();
    }

    /** Runs one block of a constant 0.5 in both channels; returns the per-channel gains
        at the block's last sample. */
    std::pair<float, float> runBlock()
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, blockSize);

        juce::dsp::AudioBlock<float> block (buffer);
        amp.process (juce::dsp::ProcessContextReplacing<float> (block), sources, blockSize);
        // The last sample is read because a ramp may still be moving earlier in the block, so the
        // block's end shows where the gain has reached.
        return { buffer.getSample (0, blockSize - 1) / 0.5f, buffer.getSample (1, blockSize - 1) / 0.5f };
    }

    std::pair<float, float> settle()
    {
        std::pair<float, float> gains;
        // 80 blocks are 40960 samples, about 0.93 s at 44.1 kHz, which is far longer than the 20
        // ms level ramp or the longest pan glide checked here (38 blocks).
        for (int i = 0; i < 80; ++i)
            gains = runBlock();
        return gains;
    }

    KvVorel3_Amp amp;
    juce::AudioBuffer<float> buffer, sources;
};
} // namespace

TEST (KvVorel3_Amp, LevelAndPanGainsOnceSettled)
{
    struct Case
    {
        float amp, pan, left, right;
    };

    const auto minus24dB = std::pow (10.0f, -24.0f / 20.0f);
    const auto minus12dB = std::pow (10.0f, -12.0f / 20.0f);
    // Centre pan is equal-power, sqrt (0.5) per side, times the 1.3 factor that every case
    // carries.
    const auto centre = std::sqrt (0.5f) * 1.3f; // 0.919

    // Each pan case fits left = sqrt (1 - pan) * 1.3 and right = sqrt (pan) * 1.3; for example,
    // pan 0.25 gives sqrt (0.75) and sqrt (0.25).
    const Case cases[] {
        { 1.0f, 0.5f, centre, centre },
        { 0.0f, 0.5f, minus24dB * centre, minus24dB * centre }, // never mutes
        { 0.25f, 0.5f, minus12dB * centre, minus12dB * centre },
        { 1.0f, 0.0f, 1.3f, 0.0f },
        { 1.0f, 1.0f, 0.0f, 1.3f },
        { 1.0f, 0.25f, std::sqrt (0.75f) * 1.3f, std::sqrt (0.25f) * 1.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amp " << c.amp << " pan " << c.pan);
        AmpRig rig;
        rig.amp.parameterChanged ("filt_amp", c.amp);
        rig.amp.parameterChanged ("filt_pan", c.pan);

        const auto [left, right] = rig.settle();
        EXPECT_NEAR (left, c.left, 1.0e-3f);
        EXPECT_NEAR (right, c.right, 1.0e-3f);
    }
}

TEST (KvVorel3_Amp, PanGlidesOverFloorOfRampTimesRateBlocks)
{
    struct Case
    {
        double rate;
        int blocks;
    };

    // The block counts rise with the rate as floor (rate * ramp time) does: 38 blocks at 96 kHz is
    // twice the 19 at 48 kHz.
    for (const auto& c : { Case { 44100.0, 17 }, Case { 48000.0, 19 }, Case { 96000.0, 38 } })
    {
        SCOPED_TRACE (c.rate);
        AmpRig rig (c.rate);
        rig.amp.parameterChanged ("filt_amp", 1.0f);
        rig.amp.parameterChanged ("filt_pan", 0.5f);
        rig.settle();

        rig.amp.parameterChanged ("filt_pan", 0.0f);
        // This starts above the settled centre gain of about 0.919, so the first block's fall can
        // be checked like every other.
        auto previousRight = 1.0f;

        // The right gain must fall in every block and stay above zero until the last one, which
        // shows the glide spans exactly c.blocks blocks.
        for (int block = 1; block <= c.blocks; ++block)
        {
            const auto right = rig.runBlock().second;
            EXPECT_LT (right, previousRight) << "block " << block;
            previousRight = right;

            if (block < c.blocks)
            {
                EXPECT_GT (right, 0.0f) << "block " << block;
            }
        }

        EXPECT_NEAR (previousRight, 0.0f, 1.0e-6f);
        // After the glide the pan sits hard left, so all of the 1.3 gain is in the left channel.
        EXPECT_NEAR (rig.runBlock().first, 1.3f, 1.0e-3f);
    }
}

TEST (KvVorel3_Amp, LevelRampsPerSampleOverTwentyMilliseconds)
{
    AmpRig rig;
    rig.amp.parameterChanged ("filt_amp", 1.0f);
    rig.settle();

    rig.amp.parameterChanged ("filt_amp", 0.0f);

    // 20 ms at 44.1 kHz is 882 samples: the level falls smoothly, sample by sample.
    std::vector<float> gains;
    for (int block = 0; block < 2; ++block)
    {
        rig.runBlock();
        for (int i = 0; i < blockSize; ++i)
            gains.push_back (rig.buffer.getSample (0, i) / 0.5f);
    }

    const auto centre = std::sqrt (0.5f) * 1.3f;
    const auto floorGain = std::pow (10.0f, -24.0f / 20.0f) * centre;

    // 882 samples is 0.02 s * 44100.
    for (size_t i = 1; i < 882; ++i)
        ASSERT_LT (gains[i], gains[i - 1]) << "sample " << i;

    // The gain falls from about 0.919 to about 0.058, so a straight fall would pass about 0.49 at
    // sample 440; the gain must still be above 0.358 there.
    EXPECT_GT (gains[440], floorGain + 0.3f);
    // Sample 882 lies in the second block, and the gain there and at the final sample 1023 must
    // already be at the floor.
    EXPECT_NEAR (gains[882], floorGain, 1.0e-4f);
    EXPECT_NEAR (gains.back(), floorGain, 1.0e-4f);
}

TEST (KvVorel3_Amp, ProcessDoesNotAllocate)
{
    AmpRig rig;
    rig.amp.parameterChanged ("filt_amp", 0.3f);
    rig.amp.parameterChanged ("filt_pan", 0.8f);

    kvtest::AllocationCounter counter;
    for (int i = 0; i < 20; ++i)
        rig.runBlock();

    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (KvVorel3_Amp, LargePreparedBlockWithAnAmpChangeRunsOnASmallAudioThreadStack)
{
    // A ramping juce::dsp::Gain keeps one value per sample on the stack; a host
    // may prepare huge blocks and run them on a thread with a small stack.
    constexpr int hugeBlock = 262144;
    KvVorel3_Amp amp;
    // With 262144 samples, one float per sample is 1 MiB, twice the 512 KiB stack given to the run
    // below.
    amp.prepare ({ 48000.0, (juce::uint32) hugeBlock, 2 });
    juce::AudioBuffer<float> buffer (2, hugeBlock), sources (2, hugeBlock);
    sources.clear();
    buffer.clear();
    amp.parameterChanged ("filt_amp", 0.2f);

    const auto failure = kvtest::runOnSmallStack (512 * 1024, [&]
    {
        juce::dsp::AudioBlock<float> block (buffer);
        amp.process (juce::dsp::ProcessContextReplacing<float> (block), sources, hugeBlock);
    });

    EXPECT_EQ (failure, "");
}
