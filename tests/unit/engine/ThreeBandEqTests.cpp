/*
 * Tests ThreeBandEq through EqRig, which prepares a stereo EQ at a given rate and processes a
 * 512-sample buffer in place. Most tests first set all three gains to 0.5, which is flat, then
 * call settle: silent blocks until the glides finish, then reset to clear filter state. The checks
 * cover 0 dB transparency, the glide at first switch-on and its length in blocks, recovery from
 * non-finite input, and processing without allocation. They also check each band's peak or shelf
 * frequency at three rates via impulse responses, and that the stereo path matches single channels
 * bit for bit.
 */
#include <gtest/gtest.h>

#include "engine/ThreeBandEq.h"
#include "support/AllocationCounter.h"
#include "support/SignalAnalysis.h"

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using kvtest::magnitudeAt;

constexpr int blockSize = 512;

struct EqRig
{
    // The EQ is always prepared for two channels and blockSize samples, and buffer matches that
    // size.
    explicit EqRig (double rate) : sampleRate (rate)
    {
        eq.prepare ({ rate, (juce::uint32) blockSize, 2 });
        buffer.setSize (2, blockSize);
    }

    // 0.5 on a gain parameter is 0 dB, which the transparency test relies on.
    void setAllGainsFlat()
    {
        for (auto* id : { "eq_low_g", "eq_mid_g", "eq_hi_g" })
            eq.parameterChanged (id, 0.5f);
    }

    // Processes the first numSamples of buffer in place. Only a sub-block is passed to process.
    void processBuffer (int numSamples = blockSize)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        auto sub = block.getSubBlock (0, (size_t) numSamples);
        eq.process (juce::dsp::ProcessContextReplacing<float> (sub));
    }

    /** Runs silent blocks until every glide has arrived, then clears the filters. */
    void settle()
    {
        // 64 blocks × 512 = 32768 samples, more than the longest glide the glide test expects (38
        // blocks at 96 kHz).
        for (int i = 0; i < 64; ++i)
        {
            buffer.clear();
            processBuffer();
        }
        // reset clears the filter state left by the glide, so a later impulse response starts from
        // rest.
        eq.reset();
    }

    /** Impulse response of channel 0, processed block by block. */
    std::vector<float> impulseResponse (int length)
    {
        // The helper receives the rig's buffer and a callback that processes one full block per
        // call.
        return kvtest::impulseResponse (buffer, blockSize, length, [this] { processBuffer(); });
    }

    ThreeBandEq eq;
    double sampleRate;
    juce::AudioBuffer<float> buffer;
};

double findPeakFrequency (const std::vector<float>& ir, double around, double sampleRate)
{
    // The peak is searched between 0.8 and 1.25 times the expected frequency, and only the
    // frequency of the result is used.
    return kvtest::findPeak (ir, around * 0.8, around * 1.25, sampleRate, 1.004).first;
}

using kvtest::rms;
} // namespace

TEST (ThreeBandEq, IsTransparentAtZeroDecibelsOnceSettled)
{
    EqRig rig (44100.0);
    rig.setAllGainsFlat();
    rig.settle();

    juce::Random random (7);
    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> input (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        rig.buffer.makeCopyOf (input);
        rig.processBuffer();

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // Once settled at 0 dB, each output sample must stay within 1e-4 of its input
                // across eight noise blocks.
                ASSERT_NEAR (rig.buffer.getSample (ch, i), input.getSample (ch, i), 1.0e-4f);
            }
        }
    }
}

TEST (ThreeBandEq, FirstSwitchOnGlidesInFromSilentGainAnd100Hz)
{
    // The low band starts at 100 Hz with gain 0, so a 100 Hz tone comes in
    // quietly and rises to unity as the gains glide in over 17 blocks.
    EqRig rig (44100.0);
    // There is no settle here, so the first blocks hear the switch-on glide.
    rig.setAllGainsFlat();

    std::vector<double> blockGain;
    double phase = 0.0;

    for (int block = 0; block < 40; ++block)
    {
        // The phase is carried in cycles across blocks, so the 100 Hz tone is continuous at block
        // edges.
        for (int i = 0; i < blockSize; ++i, phase += 100.0 / 44100.0)
            for (int ch = 0; ch < 2; ++ch)
                rig.buffer.setSample (ch, i, (float) std::sin (juce::MathConstants<double>::twoPi * phase));

        const auto inputLevel = rms (rig.buffer.getReadPointer (0), blockSize);
        rig.processBuffer();
        blockGain.push_back (rms (rig.buffer.getReadPointer (0), blockSize) / inputLevel);
    }

    // The first block must pass less than 0.2 of the tone and the gain must rise. From block 25 on
    // it must be within 1 % of unity.
    EXPECT_LT (blockGain[0], 0.2);
    EXPECT_LT (blockGain[0], blockGain[4]);
    EXPECT_LT (blockGain[4], blockGain[10]);

    for (int block = 25; block < 40; ++block)
        EXPECT_NEAR (blockGain[(size_t) block], 1.0, 0.01) << "block " << block;
}

TEST (ThreeBandEq, GlideLastsFloorOfRampTimesRateInBlocks)
{
    struct Case
    {
        double rate;
        int blocks;
    };

    // The expected glide lengths are 17, 19 and 38 blocks at 44.1, 48 and 96 kHz.
    for (const auto& c : { Case { 44100.0, 17 }, Case { 48000.0, 19 }, Case { 96000.0, 38 } })
    {
        SCOPED_TRACE (c.rate);
        EqRig rig (c.rate);
        rig.setAllGainsFlat();
        rig.settle();

        // A mid gain of 1.0 is +12 dB, whose linear gain is 10^(12/20) ≈ 3.981.
        rig.eq.parameterChanged ("eq_mid_g", 1.0f);

        for (int block = 1; block <= c.blocks; ++block)
        {
            rig.buffer.clear();
            rig.processBuffer();

            // Every block before the last must still be short of the target, so the glide cannot
            // finish early.
            if (block < c.blocks)
            {
                EXPECT_LT (rig.eq.getBandGain (ThreeBandEq::mid), 3.97f) << "block " << block;
            }
        }

        EXPECT_NEAR (rig.eq.getBandGain (ThreeBandEq::mid), 3.981f, 0.001f);
    }
}

TEST (ThreeBandEq, NonFiniteInputDoesNotPoisonLaterBlocks)
{
    EqRig rig (44100.0);
    rig.setAllGainsFlat();
    // The low band is boosted so the non-finite samples pass through a filter with gain.
    rig.eq.parameterChanged ("eq_low_g", 1.0f);
    rig.settle();

    rig.buffer.clear();
    // NaN goes to the left channel at sample 10 and infinity to the right at sample 20.
    rig.buffer.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    rig.buffer.setSample (1, 20, std::numeric_limits<float>::infinity());
    rig.processBuffer();

    for (int block = 0; block < 4; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                rig.buffer.setSample (ch, i, 0.25f * std::sin ((float) i * 0.05f));

        rig.processBuffer();

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // All four following sine blocks must be finite on both channels.
                ASSERT_TRUE (std::isfinite (rig.buffer.getSample (ch, i)));
            }
        }
    }
}

TEST (ThreeBandEq, ProcessDoesNotAllocateWhileBandsGlide)
{
    EqRig rig (48000.0);
    rig.setAllGainsFlat();
    rig.settle();

    // Gains and frequencies change together, so every band glides during the counted blocks.
    rig.eq.parameterChanged ("eq_low_g", 0.9f);
    rig.eq.parameterChanged ("eq_mid_f", 0.2f);
    rig.eq.parameterChanged ("eq_hi_g", 0.1f);
    rig.eq.parameterChanged ("eq_hi_f", 0.7f);

    kvtest::AllocationCounter counter;
    // 30 blocks at 48 kHz covers the 19-block glide and its end.
    for (int block = 0; block < 30; ++block)
        rig.processBuffer();

    EXPECT_EQ (counter.getCount(), 0u);
}

struct BandCase
{
    double rate;
    const char* frequencyId;
    const char* gainId;
    float value;
    double expectedHz;
    // For a shelf, expectedHz is the corner, where a +12 dB shelf reaches +6 dB. Otherwise it is
    // the peak of the boost.
    bool shelf;
};

// googletest uses this to print a case in failure messages.
void PrintTo (const BandCase& c, std::ostream* os)
{
    *os << c.frequencyId << " " << c.value << " at " << c.rate << " Hz";
}

class ThreeBandEqBandFrequency : public ::testing::TestWithParam<BandCase>
{
};

TEST_P (ThreeBandEqBandFrequency, BoostSitsAtTheSetFrequencyAtAnyRate)
{
    const auto& c = GetParam();
    EqRig rig (c.rate);
    rig.setAllGainsFlat();
    // Gain 1.0 on the band under test is +12 dB, while the other bands stay flat.
    rig.eq.parameterChanged (c.gainId, 1.0f); // +12 dB
    rig.eq.parameterChanged (c.frequencyId, c.value);
    rig.settle();

    // The impulse response is 65536 samples long.
    const auto ir = rig.impulseResponse (1 << 16);

    if (c.shelf)
    {
        // A shelf is half-way (in dB) at its corner frequency: +6 dB.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (magnitudeAt (ir, c.expectedHz, c.rate)), 6.0, 0.1);
        // Half an octave-and-a-half below the corner (÷1.5), the shelf must be under +5 dB,
        // showing it rises above the corner.
        EXPECT_LT (juce::Decibels::gainToDecibels (magnitudeAt (ir, c.expectedHz / 1.5, c.rate)), 5.0);
    }
    else
    {
        // Single-precision biquads lose pole resolution far below the rate
        // (20 Hz at 96 kHz lands about 3 % low), hence the wider margin there.
        const auto tolerance = c.expectedHz / c.rate < 5.0e-4 ? 0.04 : 0.01;
        EXPECT_NEAR (findPeakFrequency (ir, c.expectedHz, c.rate), c.expectedHz, c.expectedHz * tolerance);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (magnitudeAt (ir, c.expectedHz, c.rate)), 12.0, 0.1);
    }
}

static std::vector<BandCase> bandCases()
{
    std::vector<BandCase> cases;

    for (auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        cases.push_back ({ rate, "eq_low_f", "eq_low_g", 0.0f, 20.0, false });
        // The 0.5 cases expect the geometric mean of the range ends, e.g. sqrt(20 × 300) ≈ 77.46
        // Hz, and for the mid band sqrt(160 × 10000) ≈ 1264.9 Hz.
        cases.push_back ({ rate, "eq_low_f", "eq_low_g", 0.5f, 77.45966, false });
        cases.push_back ({ rate, "eq_low_f", "eq_low_g", 1.0f, 300.0, false });
        cases.push_back ({ rate, "eq_mid_f", "eq_mid_g", 0.0f, 160.0, false });
        cases.push_back ({ rate, "eq_mid_f", "eq_mid_g", 0.5f, 1264.911, false });
        cases.push_back ({ rate, "eq_mid_f", "eq_mid_g", 1.0f, 10000.0, false });
        cases.push_back ({ rate, "eq_hi_f", "eq_hi_g", 0.0f, 1000.0, true });
        cases.push_back ({ rate, "eq_hi_f", "eq_hi_g", 0.5f, 4472.136, true });
        cases.push_back ({ rate, "eq_hi_f", "eq_hi_g", 1.0f, 20000.0, true });
    }

    return cases;
}

INSTANTIATE_TEST_SUITE_P (BandsAndRates, ThreeBandEqBandFrequency, ::testing::ValuesIn (bandCases()),
                          [] (const auto& info)
                          {
                              const auto& c = info.param;
                              // "eq_low_f" becomes "low", so the low band at 0.5 and 44100 Hz is
                              // named low_50_44100.
                              return juce::String (c.frequencyId).replace ("eq_", "").replace ("_f", "").toStdString()
                                     + "_" + std::to_string ((int) (c.value * 100)) + "_" + std::to_string ((int) c.rate);
                          });

// Two channels run side by side in SIMD lanes, one channel runs the plain
// loop: each channel of the pair must come out as it does alone.
TEST (ThreeBandEq, StereoLanesMatchTheOneChannelPathBitForBit)
{
    ThreeBandEq stereo, left, right;
    // The stereo EQ is prepared with two channels and each single-channel EQ with one, so they
    // take the two paths being compared.
    stereo.prepare ({ 44100.0, 1024, 2 });
    left.prepare ({ 44100.0, 1024, 1 });
    right.prepare ({ 44100.0, 1024, 1 });

    // All three EQs get the same settings and no settle, so the first blocks still glide.
    for (auto* eq : { &stereo, &left, &right })
    {
        eq->parameterChanged ("eq_low_g", 0.9f);
        eq->parameterChanged ("eq_mid_g", 0.2f);
        eq->parameterChanged ("eq_hi_g", 0.7f);
        eq->parameterChanged ("eq_mid_f", 0.3f);
    }

    juce::Random rng (8);

    // The first blocks still glide, so changing coefficients are compared too.
    for (int n : { 1, 7, 64, 513, 3, 1024, 32 })
    {
        SCOPED_TRACE (n);
        juce::AudioBuffer<float> pair (2, n), l (1, n), r (1, n);

        for (int i = 0; i < n; ++i)
        {
            pair.setSample (0, i, rng.nextFloat() - 0.5f);
            pair.setSample (1, i, rng.nextFloat() - 0.5f);
        }

        l.copyFrom (0, 0, pair, 0, 0, n);
        r.copyFrom (0, 0, pair, 1, 0, n);

        // Each EQ processes its own buffer: the pair, or one copy of a channel.
        for (auto [eq, buffer] : { std::pair { &stereo, &pair }, std::pair { &left, &l }, std::pair { &right, &r } })
        {
            juce::dsp::AudioBlock<float> block (*buffer);
            eq->process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        for (int i = 0; i < n; ++i)
        {
            // Exact equality is required, not a tolerance.
            ASSERT_EQ (pair.getSample (0, i), l.getSample (0, i)) << i;
            ASSERT_EQ (pair.getSample (1, i), r.getSample (0, i)) << i;
        }
    }
}
