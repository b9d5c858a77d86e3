/*
 * Tests the resonant band-pass filter mostly through its impulse response: FilterRig prepares one
 * filter with a cutoff target and resonance, settle() lets the smoothed cutoff arrive, and
 * findPeak reads the centre frequency and peak gain of a long response. From these the tests check
 * the cutoff curve and its cap, the damping set by resonance, and how modulation moves and clamps
 * the cutoff. Other cases time the cutoff smoothing, feed NaN and infinity, and compare
 * processThreeMixed bit for bit with three separate filters whose outputs are weighted and summed.
 */
#include <gtest/gtest.h>

#include "engine/ResoBandPassFilter.h"
#include "support/SignalAnalysis.h"

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using kvtest::findPeak;
using kvtest::magnitudeAt;

// One size for prepare, the rig's buffer and its modulation array.
constexpr int blockSize = 512;

/** Runs the filter at its own rate with no modulation, as one would a plain filter. */
struct FilterRig
{
    FilterRig (double rate, float cutoff, float resonance) : sampleRate (rate), reso (resonance)
    {
        filter.prepare ({ rate, (juce::uint32) blockSize, 2 });
        filter.setCutoffTarget (cutoff);
        buffer.setSize (2, blockSize);
        // Half as many modulation values as samples, the same ratio the three-band test uses.
        modulation.assign (blockSize / 2, 0.0f);
    }

    void run()
    {
        juce::dsp::AudioBlock<float> block (buffer);
        // Resonance is passed on every call; the filter is given it per block rather than as a
        // setting.
        filter.process (block, modulation.data(), reso, blockSize);
    }

    /** Lets the smoothed cutoff arrive, then clears the filter state only. */
    void settle()
    {
        // 400 blocks of 512 are 204800 samples, about 4.6 s at 44.1 kHz; clearing each block
        // leaves only the cutoff smoothing to move.
        for (int i = 0; i < 400; ++i)
        {
            buffer.clear();
            run();
        }
    }

    std::vector<float> impulseResponse (int length)
    {
        // The shared helper drives the filter through run(), block by block, for the requested
        // length.
        return kvtest::impulseResponse (buffer, blockSize, length, [this] { run(); });
    }

    ResoBandPassFilter filter;
    double sampleRate;
    float reso;
    juce::AudioBuffer<float> buffer;
    std::vector<float> modulation;
};

} // namespace

TEST (ResoBandPassFilter, CentreFollowsTheCutoffCurveUpToTheTanCap)
{
    struct Case
    {
        double rate;
        float cutoff;
        double expectedHz;
    };

    // The expected centres fit an exponential curve from 32 Hz to 18000 Hz: cutoff 0.5 gives 32 ×
    // sqrt(18000 / 32) ≈ 758.95 Hz. At 96 kHz the top, 18000 Hz, lies below rate / pi (about 30558
    // Hz), so it is not capped.
    const Case cases[] {
        { 44100.0, 0.0f, 32.0 },
        { 44100.0, 0.5f, 758.9465 },
        { 96000.0, 1.0f, 18000.0 },
        // pi * fc / rate stops at 1: the top of the range is held at rate / pi.
        { 44100.0, 1.0f, 44100.0 / juce::MathConstants<double>::pi },
        { 48000.0, 1.0f, 48000.0 / juce::MathConstants<double>::pi },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "cutoff " << c.cutoff << " at " << c.rate);
        FilterRig rig (c.rate, c.cutoff, 1.0f);
        rig.settle();

        // 65536 samples give a fine enough frequency grid for the 0.5 % tolerance.
        const auto ir = rig.impulseResponse (1 << 16);
        // The peak is searched for within ±10 % of the expected centre and must lie within 0.5 %
        // of it.
        const auto peak = findPeak (ir, c.expectedHz * 0.9, c.expectedHz * 1.1, c.rate);
        EXPECT_NEAR (peak.first, c.expectedHz, c.expectedHz * 0.005);
    }
}

TEST (ResoBandPassFilter, ResonanceSetsTheDampingBetween1p8And0p016)
{
    // The band output peaks at 1 / k: k = 1.8 at resonance 0, 0.016 at 1.
    struct Case
    {
        float resonance;
        double k;
    };

    // The three cases fit k = 2 - 2 × (0.1 + 0.892 × g), with g = 0 at resonance 0 (k = 1.8), 1 at
    // resonance 1 (k = 0.016) and 0.5 here, giving k = 0.908.
    for (const auto& c : { Case { 0.0f, 1.8 }, Case { 1.0f, 0.016 }, Case { 0.25f, 2.0 - 2.0 * (0.5 * 0.892 + 0.1) } })
    {
        SCOPED_TRACE (c.resonance);
        FilterRig rig (44100.0, 0.5f, c.resonance);
        rig.settle();

        const auto ir = rig.impulseResponse (1 << 16);
        // The 700–820 Hz window brackets the 758.95 Hz centre of cutoff 0.5.
        const auto peak = findPeak (ir, 700.0, 820.0, 44100.0);
        // The band peak's height is 1 / k, so its inverse must match k within 1 %.
        EXPECT_NEAR (1.0 / peak.second, c.k, c.k * 0.01);
    }
}

TEST (ResoBandPassFilter, ModulationShiftsTheCutoffAndIsClampedToTheRange)
{
    struct Case
    {
        float target, modulation, expectedCutoff;
    };

    // Target plus modulation is clamped to 0..1: 0.5 + 1 gives 1 and 0.2 - 1 gives 0.
    for (const auto& c : { Case { 0.5f, 0.25f, 0.75f }, Case { 0.5f, -0.25f, 0.25f },
                           Case { 0.5f, 1.0f, 1.0f }, Case { 0.2f, -1.0f, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.target << " + " << c.modulation);
        // 96 kHz keeps cutoff 1 (18000 Hz) below the rate / pi cap, so the clamped top can be
        // measured.
        FilterRig rig (96000.0, c.target, 1.0f);
        std::fill (rig.modulation.begin(), rig.modulation.end(), c.modulation);
        rig.settle();

        const auto expectedHz = ResoBandPassFilter::cutoffToHz (c.expectedCutoff);
        const auto ir = rig.impulseResponse (1 << 16);
        const auto peak = findPeak (ir, expectedHz * 0.9, expectedHz * 1.1, 96000.0);
        EXPECT_NEAR (peak.first, expectedHz, expectedHz * 0.005);
    }
}

TEST (ResoBandPassFilter, SmoothedCutoffIsHalfWayAfterTheSmoothingTime)
{
    for (const auto seconds : { 0.00825f, 0.033f, 0.528f })
    {
        SCOPED_TRACE (seconds);
        FilterRig rig (44100.0, 1.0f, 0.0f);
        rig.filter.setCutoffSmoothTime (seconds);

        // Starting from 0 after a reset: exponential approach, half-way after the time.
        const auto halfWaySamples = (int) std::round (seconds * 44100.0f);
        auto processed = 0;
        while (processed + blockSize <= halfWaySamples)
        {
            rig.buffer.clear();
            rig.run();
            processed += blockSize;
        }

        const auto rest = halfWaySamples - processed;
        if (rest > 0)
        {
            juce::dsp::AudioBlock<float> block (rig.buffer);
            // The rest is processed as a short block so exactly halfWaySamples samples have
            // passed.
            rig.filter.process (block, rig.modulation.data(), 0.0f, (size_t) rest);
        }

        EXPECT_NEAR (rig.filter.getCutoffSmoothed(), 0.5f, 0.01f);
    }
}

TEST (ResoBandPassFilter, RecoversFromNonFiniteInput)
{
    FilterRig rig (44100.0, 0.5f, 0.5f);
    rig.settle();

    rig.buffer.clear();
    // One bad value per channel, at different positions, in a single block.
    rig.buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    rig.buffer.setSample (1, 7, -std::numeric_limits<float>::infinity());
    rig.run();

    // Three clean sine blocks after the bad one must all come out finite, so the state is not left
    // broken.
    for (int block = 0; block < 3; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                rig.buffer.setSample (ch, i, std::sin ((float) i * 0.1f));

        rig.run();

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_TRUE (std::isfinite (rig.buffer.getSample (ch, i)));
            }
        }
    }

    // The smoothed cutoff, which the NaN never feeds, must also stay finite.
    EXPECT_TRUE (std::isfinite (rig.filter.getCutoffSmoothed()));
}

// The engine runs its three bands side by side over a stereo pair and mixes
// them in the same loop; that must give the numbers of three separate
// filters and a weighted sum, at any length and with the drive before them.
TEST (ResoBandPassFilter, ThreeMixedInLanesMatchesThreeFiltersAndAMixBitForBit)
{
    struct Case
    {
        int numSamples;
        bool drive;
        bool firstBandUnmodulated;
    };

    // Lengths go down to 1 and include odd counts; drive and an unmodulated first band are
    // switched on in different combinations.
    const Case cases[] { { 1, false, false }, { 7, true, false }, { 31, false, true }, { 64, true, true }, { 200, true, false } };
    const float leftWeights[] { 0.3f, 0.707f, 0.9f }, rightWeights[] { 0.8f, 0.707f, 0.1f };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numSamples) + " samples");

        // Two sets with the same settings, one for the fused path and one for the reference; both
        // keep state across the three blocks, so a drift in either would show in later blocks.
        ResoBandPassFilter lanes[3], alone[3];
        const float targets[] { 0.2f, 0.5f, 0.85f };

        for (int b = 0; b < 3; ++b)
        {
            for (auto* f : { &lanes[b], &alone[b] })
            {
                f->prepare ({ 96000.0, 512, 2 });
                f->setCutoffTarget (targets[b]);
                f->setCutoffSmoothTime (0.005f);
            }
        }

        const SineDrive drive (6.0f);
        juce::Random rng (c.numSamples + 100);

        for (int block = 0; block < 3; ++block)
        {
            juce::AudioBuffer<float> input (2, c.numSamples), reference (2, c.numSamples);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.numSamples; ++i)
                    input.setSample (ch, i, (rng.nextFloat() * 2.0f - 1.0f) * 0.7f);

            std::vector<float> modulation[3];
            const float* modulationPointers[3] {};
            for (int b = 0; b < 3; ++b)
            {
                // For one sample, numSamples / 2 is 0, so jmax keeps one modulation value.
                modulation[b].resize ((size_t) juce::jmax (1, c.numSamples / 2));
                for (size_t i = 0; i < modulation[b].size(); ++i)
                    modulation[b][i] = 0.3f * std::sin (0.1f * (float) (i + (size_t) b) + (float) block);
                // A null pointer stands for no modulation on the first band; both paths receive
                // the same pointers.
                modulationPointers[b] = b == 0 && c.firstBandUnmodulated ? nullptr : modulation[b].data();
            }

            // Three filters one after another, then the mix.
            juce::AudioBuffer<float> shaped (input);
            // The reference drives a copy before filtering; processThreeMixed gets the raw input
            // and the drive pointer instead.
            if (c.drive)
                for (int ch = 0; ch < 2; ++ch)
                    drive.process (shaped.getWritePointer (ch), (size_t) c.numSamples);

            reference.clear();
            for (int b = 0; b < 3; ++b)
            {
                juce::AudioBuffer<float> band (2, c.numSamples);
                juce::dsp::AudioBlock<float> source (shaped), destination (band);
                alone[b].process (source, destination, modulationPointers[b], 0.8f, (size_t) c.numSamples);

                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto weight = (ch == 0 ? leftWeights : rightWeights)[b];
                    // The first band overwrites the reference and the others add to it, giving the
                    // weighted sum of all three.
                    if (b == 0)
                        juce::FloatVectorOperations::copyWithMultiply (reference.getWritePointer (ch), band.getReadPointer (ch), weight, c.numSamples);
                    else
                        juce::FloatVectorOperations::addWithMultiply (reference.getWritePointer (ch), band.getReadPointer (ch), weight, c.numSamples);
                }
            }

            ResoBandPassFilter* filters[] { &lanes[0], &lanes[1], &lanes[2] };
            // The mix is written in place into the input's two channels.
            ResoBandPassFilter::processThreeMixed (filters, modulationPointers, 0.8f, input.getWritePointer (0), input.getWritePointer (1),
                                                   (size_t) c.numSamples, leftWeights, rightWeights, c.drive ? &drive : nullptr);

            // Exact float equality, not a tolerance.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.numSamples; ++i)
                    ASSERT_EQ (input.getSample (ch, i), reference.getSample (ch, i)) << "block " << block << ", channel " << ch << ", sample " << i;

            for (int b = 0; b < 3; ++b)
            {
                // Smoothed cutoff and k must match too, so the filters' state agrees, not only
                // their output.
                EXPECT_EQ (lanes[b].getCutoffSmoothed(), alone[b].getCutoffSmoothed()) << "band " << b;
                EXPECT_EQ (lanes[b].getK(), alone[b].getK()) << "band " << b;
            }
        }
    }
}
