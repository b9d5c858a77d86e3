/*
 * Tests that SineDrive's one-sample, four-lane and in-place block forms give the same bits,
 * including far beyond full scale where the fold works. roundHalfAway is checked against
 * std::round at halves, near 2^23 and on random values, and inputs up to infinity must give finite
 * results within norm. Bits are compared with memcmp, so signed zeros are told apart and a NaN
 * matches itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/SineDrive.h"

namespace
{
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
} // namespace

// The filters shape four lanes at a time inside their sample loops; that must
// give the very numbers of the one-sample form, folding included.
TEST (SineDrive, FourLanesGiveTheScalarResultBitForBit)
{
    juce::Random rng (3);

    for (auto gain : { 1.0f, 4.7f, 30.0f })
    {
        SCOPED_TRACE (gain);
        const SineDrive drive (gain);

        for (int round = 0; round < 20000; ++round)
        {
            // Mostly in range, some far beyond full scale where the fold works.
            const auto range = round % 4 == 0 ? 300.0f : 1.5f;
            // The arrays are aligned to 16 bytes, the size of four floats, for load and store.
            alignas (16) float in[4], out[4];

            for (auto& x : in)
                x = (rng.nextFloat() * 2.0f - 1.0f) * range;

            drive.process (SimdFloat4::load (in)).store (out);

            for (int lane = 0; lane < 4; ++lane)
                ASSERT_TRUE (sameBits (out[lane], drive.processSample (in[lane]))) << in[lane];
        }
    }
}

TEST (SineDrive, RoundingMatchesStdRoundAtHalvesAndBeyond)
{
    // 0.49999997 is the largest float below 0.5 and must round to 0; 8388607.5 is 2^23 - 0.5, and
    // 8388608 is 2^23, from which every float is a whole number.
    const float cases[] { 0.0f, -0.0f, 0.3f, -0.3f, 0.5f, -0.5f, 0.49999997f, -0.49999997f, 1.5f, -1.5f, 2.5f, -2.5f,
                          8388607.5f, -8388607.5f, 8388608.0f, 1.0e20f, -1.0e20f, std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min() };

    for (auto x : cases)
        EXPECT_TRUE (sameBits (SineDrive::roundHalfAway (x), std::round (x))) << x;

    juce::Random rng (11);

    for (int i = 0; i < 200000; ++i)
    {
        // Exponents from -5 to 24 cover small fractions and magnitudes on both sides of 2^23.
        const auto x = (rng.nextFloat() * 2.0f - 1.0f) * std::ldexp (1.0f, rng.nextInt (30) - 5);
        ASSERT_TRUE (sameBits (SineDrive::roundHalfAway (x), std::round (x))) << x;
    }
}

TEST (SineDrive, BlockFormMatchesOneSampleForm)
{
    const SineDrive drive (12.0f);
    // 37 values from -6.66 to 6.66 in steps of 0.37, an odd count.
    float data[37];

    for (int i = 0; i < 37; ++i)
        data[i] = (float) (i - 18) * 0.37f;

    float expected[37];

    for (int i = 0; i < 37; ++i)
        expected[i] = drive.processSample (data[i]);

    drive.process (data, 37);

    for (int i = 0; i < 37; ++i)
        EXPECT_TRUE (sameBits (data[i], expected[i])) << i;
}

TEST (SineDrive, ShapesInputOfAnyMagnitudeToAFiniteValueWithinTheNormalisedRange)
{
    // Beyond 2^23 turns the fold used to leave values the fast sine turns into inf or NaN.
    const float cases[] { 1.0e3f, 5.0e7f, 5.3e7f, 1.0e8f, 16777216.0f * 7.0f, 1.0e20f, 1.0e30f, std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity() };

    for (const auto gain : { 1.0f, 30.0f })
    {
        const SineDrive drive (gain);

        for (const auto magnitude : cases)
        {
            for (const auto x : { magnitude, -magnitude })
            {
                SCOPED_TRACE (juce::String (x) + ", gain " + juce::String (gain));
                alignas (16) float lanes[4] { x, x, x, x };
                drive.process (SimdFloat4::load (lanes)).store (lanes);
                // Five samples, one more than four lanes; block[4] is the last one.
                float block[5] { x, x, x, x, x };
                drive.process (block, 5);

                for (const auto y : { drive.processSample (x), lanes[0], block[4] })
                {
                    ASSERT_TRUE (std::isfinite (y));
                    // |y| may exceed norm by at most 0.01 % for rounding.
                    EXPECT_LE (std::abs (y), drive.norm * 1.0001f);
                }
            }
        }
    }
}
