/*
 * Tests for ModLfo and for the free functions and types that sit beside it: tempoSyncRate,
 * modShapeFactory and ModPhasor. The fixture prepares a one-channel LFO and renders it in chunks
 * no larger than its block size. measureRateHz reads the frequency off the slope of the rising
 * ramp wave. Most tests call prepare, then the setters, then reset, then render. Together they
 * cover free and tempo-synced rates, the tempo floor, the division table, the phase offset, wave
 * values at fixed phases, the held random wave, the 1 ms rate glide, host phase sync, the
 * sample-rate floor, and advance matching processBlock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/ModLfo.h"

namespace
{
// Wave indices. The tests treat wave 2 as a ramp that rises from 0 to 1 over each cycle.
constexpr int upWave = 2;
constexpr int rectWave = 6;

/** An LFO prepared at a host rate, with a helper that renders its output. */
struct LfoFixture : public ::testing::Test
{
    void prepare (double sampleRate, int blockSize = 512)
    {
        maxBlock = blockSize;
        buffer.setSize (1, blockSize);
        // The spec is the host rate, the block size as the maximum block, and one channel.
        lfo.prepare ({ sampleRate, (juce::uint32) blockSize, 1 });
    }

    std::vector<float> render (int numSamples)
    {
        std::vector<float> out;

        // Each processBlock call writes into the start of the same buffer, so only its first n
        // samples are copied out. For example, 1200 samples at block size 512 render as 512, 512
        // and 176.
        while ((int) out.size() < numSamples)
        {
            const auto n = juce::jmin (maxBlock, numSamples - (int) out.size());
            juce::dsp::AudioBlock<float> block (buffer);
            lfo.processBlock (block, n);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }

        return out;
    }

    /** Rate in Hz read off the "Up" ramp: its mean rise per sample, wraps skipped. */
    float measureRateHz (float sampleRate, int numSamples = 2048)
    {
        // Switching to the ramp wave here stays in effect for any later render.
        lfo.setWave (upWave);
        const auto out = render (numSamples);
        double sum = 0.0;
        int count = 0;

        for (size_t i = 1; i < out.size(); ++i)
        {
            const auto step = out[i] - out[i - 1];
            // A negative step happens only where the ramp wraps from near 1 back to near 0.
            // Skipping those steps leaves the per-sample increment rate / sampleRate, for example
            // about 4.17e-5 for 2 Hz at 48 kHz. jmax keeps the division defined when no step was
            // counted.
            if (step >= 0.0f)
            {
                sum += step;
                ++count;
            }
        }

        return (float) (sum / juce::jmax (1, count)) * sampleRate;
    }

    ModLfo lfo;
    juce::AudioBuffer<float> buffer;
    int maxBlock = 512;
};
} // namespace

TEST_F (LfoFixture, SlowestFreeRateAdvancesThePhaseByRateOverSampleRate)
{
    prepare (44100.0);
    lfo.setRateHz (0.01f);
    lfo.reset();
    lfo.setWave (upWave);

    const auto out = render (1000);
    // At 0.01 Hz the ramp rises only about 2.3e-4 over 999 samples, so it never wraps and the mean
    // slope is the exact per-sample increment.
    EXPECT_NEAR ((out[999] - out[0]) / 999.0f, 0.01f / 44100.0f, 1.0e-10f);
}

TEST_F (LfoFixture, SyncDivisionsRunAtTheirMusicalRates)
{
    struct Case { int division; float tempo; float expectedHz; };
    // At 120 bpm a beat lasts 0.5 s. Division 12 (one cycle per beat) therefore gives 2 Hz, and
    // division 18 gives 0.5 Hz, one cycle per four beats.
    const Case cases[] {
        { 12, 120.0f, 2.0f }, { 18, 120.0f, 0.5f }, { 19, 120.0f, 0.375f }, { 0, 120.0f, 32.0f },
        { 2, 120.0f, 21.44f }, { 26, 120.0f, 0.03125f },
        // The rate follows the host tempo: a "1/4" LFO makes one cycle per beat.
        { 12, 60.0f, 1.0f }, { 12, 180.0f, 3.0f }, { 18, 90.0f, 0.375f },
        // Tempi below 10 bpm count as 10.
        { 12, 5.0f, 10.0f / 60.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("division " + juce::String (ModLfo::syncDivisionNames[c.division]) + " at " + juce::String (c.tempo) + " bpm");
        prepare (48000.0);
        lfo.setBpm (c.tempo);
        lfo.setSyncDivision (c.division);
        lfo.setSync (true);
        lfo.reset();

        EXPECT_NEAR (measureRateHz (48000.0f), c.expectedHz, c.expectedHz * 1.0e-3f);
    }
}

TEST_F (LfoFixture, TempoChangeWhileSyncedRetargetsTheRate)
{
    prepare (48000.0);
    lfo.setSyncDivision (12);
    lfo.setSync (true);
    lfo.reset();
    // setBpm has not been called, yet the synced 1/4 division runs at 2 Hz, so a freshly prepared
    // LFO behaves as if the tempo were 120 bpm.
    EXPECT_NEAR (measureRateHz (48000.0f), 2.0f, 2.0e-3f);

    lfo.setBpm (150.0f);
    // At 48 kHz the glide spans 48 samples, so after 100 samples the measurement sees only the new
    // rate.
    render (100); // the 1 ms glide
    EXPECT_NEAR (measureRateHz (48000.0f), 2.5f, 2.5e-3f);
    // 48000 * 60 / 150 = 19200 samples per beat.
    EXPECT_FLOAT_EQ (lfo.getSamplesPerBeat(), 48000.0f * 60.0f / 150.0f);

    // A free-running LFO keeps its rate when the tempo changes.
    lfo.setSync (false);
    lfo.setRateHz (1.0f);
    lfo.reset();
    // The tempo changes after reset, yet the free-running rate must stay at 1 Hz.
    lfo.setBpm (60.0f);
    EXPECT_NEAR (measureRateHz (48000.0f), 1.0f, 1.0e-3f);
}

TEST_F (LfoFixture, TempoFloorAndUnknownDivision)
{
    prepare (48000.0);
    lfo.setBpm (1.0f);
    EXPECT_FLOAT_EQ (lfo.getTempo(), 10.0f);
    // The floored tempo of 10 bpm gives 288000 samples per beat.
    EXPECT_FLOAT_EQ (lfo.getSamplesPerBeat(), 48000.0f * 60.0f / 10.0f);

    // Only divisions 0..26 are defined; indices outside that range give a rate of 0.
    EXPECT_EQ (tempoSyncRate (27, 120.0f), 0.0f);
    EXPECT_EQ (tempoSyncRate (-1, 120.0f), 0.0f);
}

TEST_F (LfoFixture, PhaseOffsetShiftsTheWaveOnlyWhileSynced)
{
    // Rate 2 Hz and division 12 at the default tempo both give 2 Hz. The free and synced renders
    // therefore differ only in how the offset is applied, and prepare runs each time so every
    // render starts fresh.
    auto renderWith = [this] (bool sync, float offset)
    {
        prepare (48000.0);
        lfo.setWave (upWave);
        lfo.setSyncDivision (12);
        lfo.setRateHz (2.0f);
        lfo.setSync (sync);
        lfo.setPhaseOffset (offset);
        lfo.reset();
        return render (4000);
    };

    const auto freePlain = renderWith (false, 0.0f);
    const auto freeOffset = renderWith (false, 0.25f);
    // Exact equality means the offset has no effect at all while the LFO is not synced.
    EXPECT_EQ (freePlain, freeOffset);

    const auto syncedPlain = renderWith (true, 0.0f);
    const auto syncedOffset = renderWith (true, 0.25f);

    for (size_t i = 0; i < syncedPlain.size(); i += 97)
    {
        SCOPED_TRACE (i);
        // The shift wraps like the phase does: a plain value of 0.9 becomes 1.15, which wraps to
        // 0.15.
        auto expected = syncedPlain[i] + 0.25f;
        if (expected >= 1.0f)
            expected -= 1.0f;

        // Away from the wrap the shifted ramp is the plain one plus a quarter.
        if (std::abs (expected - 0.0f) > 0.01f && std::abs (expected - 1.0f) > 0.01f)
        {
            EXPECT_NEAR (syncedOffset[i], expected, 1.0e-3f);
        }
    }
}

TEST_F (LfoFixture, RectWaveSwitchesBetweenTableSteps)
{
    prepare (48000.0);
    lfo.setWave (rectWave);

    struct Case { float phase; float expected; };
    // The cases pin where the wave switches: it is high up to phase 31/63 and low from 32/63, and
    // it reads exactly 0.5 at phase 0.5, which lies between those two steps.
    const Case cases[] { { 0.0f, 1.0f }, { 31.0f / 63.0f, 1.0f }, { 0.5f, 0.5f }, { 32.0f / 63.0f, 0.0f }, { 0.9f, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.phase);
        // The phase is not reset between cases. render(1) outputs the sample at the phase just
        // set, so setPhase takes effect on the next output sample.
        lfo.setPhase (c.phase);
        EXPECT_NEAR (render (1)[0], c.expected, 1.0e-5f);
    }
}

TEST_F (LfoFixture, WaveShapesOverOneCycle)
{
    // Expected value at phase 0.25 for waves 0..5: Sin, Tri, Up, Down, Curve1, Curve2.
    const float atQuarter[] { 0.42f, 0.5f, 0.25f, 0.75f, 0.0039f, 0.2929f };

    for (int wave = 0; wave < 6; ++wave)
    {
        SCOPED_TRACE (ModLfo::waveNames[wave]);
        prepare (48000.0);
        lfo.setWave (wave);
        lfo.setPhase (0.25f);
        // 1 % of the value: a wave that reads 0 where it should read 0.0039 fails.
        EXPECT_NEAR (render (1)[0], atQuarter[wave], 0.01f * atQuarter[wave] + 1.0e-4f);
    }
}

TEST_F (LfoFixture, RandomWaveHoldsZeroUntilTheFirstWrapThenHoldsPerBlock)
{
    prepare (44100.0, 256);
    // At 44100 Hz, 40 blocks of 256 make 10240 samples, about 4.64 cycles of 2205 samples. The
    // first wrap falls in block 8, which covers samples 2048..2303.
    lfo.setRateHz (20.0f); // one cycle per 2205 samples
    lfo.reset();
    lfo.setWave (ModLfo::randomWave);

    juce::dsp::AudioBlock<float> block (buffer);
    float previousPhase = 0.0f;
    bool wrapped = false;
    int changes = 0;
    float held = 0.0f;

    for (int b = 0; b < 40; ++b)
    {
        SCOPED_TRACE ("block " + juce::String (b));
        lfo.processBlock (block, 256);
        const auto phase = lfo.getPhase();
        // A block of 256 samples is shorter than one 2205-sample cycle, so a phase that decreases
        // across a block marks exactly one wrap.
        const auto wrapThisBlock = phase < previousPhase;
        previousPhase = phase;
        wrapped = wrapped || wrapThisBlock;

        const auto range = buffer.findMinMax (0, 0, 256);
        EXPECT_EQ (range.getStart(), range.getEnd()); // one value per block

        if (! wrapped)
        {
            EXPECT_EQ (range.getStart(), 0.0f);
        }

        if (wrapThisBlock)
        {
            // held starts at 0, so the first value taken after a wrap must be nonzero.
            EXPECT_NE (range.getStart(), held);
            held = range.getStart();
            ++changes;
        }
        else
        {
            EXPECT_EQ (range.getStart(), held);
        }

        // The held values must lie in [0, 1).
        EXPECT_GE (range.getStart(), 0.0f);
        EXPECT_LT (range.getStart(), 1.0f);
    }

    EXPECT_EQ (changes, 4); // 40 * 256 samples hold four wraps at 20 Hz
}

TEST_F (LfoFixture, RateChangeGlidesOverOneMillisecond)
{
    for (const auto sampleRate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (sampleRate);
        prepare (sampleRate);
        lfo.setWave (upWave);
        lfo.setRateHz (1.0f);
        lfo.reset();
        lfo.setRateHz (20.0f);

        // The glide lasts 44 samples at 44100 Hz and 48 at 48000 Hz. Over the 64 to 68 samples
        // rendered, the ramp rises far less than one cycle, so each difference between
        // neighbouring samples is the per-sample increment.
        const auto steps = (int) std::floor (sampleRate * 0.001);
        const auto out = render (steps + 20);
        const auto target = 20.0f / (float) sampleRate;

        // Steps rise while the rate glides, and reach the target at the last glide step.
        EXPECT_LT (out[1] - out[0], 0.2f * target);
        EXPECT_LT (out[(size_t) steps - 1] - out[(size_t) steps - 2], target * 0.99f);
        EXPECT_NEAR (out[(size_t) steps] - out[(size_t) steps - 1], target, target * 1.0e-3f);
        EXPECT_NEAR (out[(size_t) steps + 10] - out[(size_t) steps + 9], target, target * 1.0e-3f);
    }
}

TEST_F (LfoFixture, HostPositionSetsThePhaseOfASyncedLfo)
{
    prepare (48000.0);
    lfo.setBpm (100.0f);
    lfo.setSyncDivision (12); // one cycle per beat
    lfo.setSync (true);
    lfo.reset();

    // At one cycle per beat, position 7.25 beats puts the phase at the fraction 0.25.
    lfo.syncPhaseToHost (7.25f);
    EXPECT_NEAR (lfo.getPhase(), 0.25f, 1.0e-4f);

    lfo.setSyncDivision (18); // one cycle per bar
    lfo.reset();
    // At one cycle per four beats, 6 beats is 1.5 cycles, so the phase is 0.5.
    lfo.syncPhaseToHost (6.0f);
    EXPECT_NEAR (lfo.getPhase(), 0.5f, 1.0e-4f);

    // A position that is not finite leaves the phase alone.
    lfo.syncPhaseToHost (std::numeric_limits<float>::infinity());
    EXPECT_NEAR (lfo.getPhase(), 0.5f, 1.0e-4f);
}

TEST_F (LfoFixture, SampleRateBelowOneThousandCountsAsOneThousand)
{
    prepare (200.0);
    // Although prepare was given 200 Hz, the LFO reports 1000 Hz.
    EXPECT_FLOAT_EQ (lfo.getSampleRate(), 1000.0f);
    lfo.setRateHz (10.0f);
    lfo.reset();
    // At the effective 1000 Hz, 10 Hz adds 0.01 per sample, so 50 samples rise about 0.49 without
    // wrapping.
    EXPECT_NEAR (measureRateHz (1000.0f, 50), 10.0f, 0.01f);
}

TEST (ModShapeFactory, ShapesAtKeyPoints)
{
    struct Case { int shape; float x; float expected; };
    const Case cases[] {
        { 0, 0.0f, 0.0f }, { 0, 0.5f, 1.0f }, { 1, 0.0f, 1.0f }, { 2, 0.5f, 1.0f }, { 2, 0.75f, 0.5f },
        { 3, 0.0f, 1.0f }, { 3, 0.5f, 0.0f }, { 4, 0.3f, 0.3f }, { 5, 0.5f, 0.0625f }, { 6, 0.0625f, 0.5f },
        { 7, 0.3f, 0.7f }, { 8, 0.0625f, 0.5f }, { 8, -0.5f, -0.5f }, { 9, 0.5f, 0.9375f },
        { 10, 0.5f, 1.0f }, { 10, 0.51f, 0.0f }, { 11, 0.5f, 0.0f }, { 11, 0.51f, 1.0f }, { 12, 0.3f, 1.0f },
        { 13, 0.5f, 1.0f }, { -1, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("shape " + juce::String (c.shape) + " at " + juce::String (c.x));
        // modShapeFactory returns a callable for each shape index. Shape -1 is checked only at x =
        // 0, where it yields 0.
        EXPECT_NEAR (modShapeFactory (c.shape) (c.x), c.expected, 1.0e-6f);
    }
}

TEST (ModPhasor, WrapPhaseMatchesTheRemainderAfterDivisionByOne)
{
    // The phase wraps on every sample; the fast path for 0..2 must give the
    // same bits as the general remainder, at the edges as well.
    auto reference = [] (double value)
    {
        // The reference takes the remainder and shifts negatives up by 1. A result that rounds
        // onto 1.0f becomes 0: for -1e-12, the remainder is -1e-12, adding 1 gives 1.0f, and that
        // is not below 1, so 0 is returned.
        auto wrapped = (float) std::fmod (value, 1.0);

        if (wrapped < 0.0f)
            wrapped += 1.0f;

        return wrapped >= 0.0f && wrapped < 1.0f ? wrapped : 0.0f;
    };

    std::vector<double> values { -0.0, 0.0, 1.0, 2.0, -1.0, 0.99999994, 1.0000001, 1.9999999, 2.0000001,
                                 -0.25, 3.75, 1.0e9 + 0.5, -1.0e-12, (double) (0.7f + 0.6f) };

    // These add 6001 values from about -3 to 3, reaching beyond the 0..2 fast path on both sides.
    for (int i = -3000; i <= 3000; ++i)
        values.push_back ((double) ((float) i / 1000.0f + 0.000123f));

    for (auto v : values)
        EXPECT_EQ (ModPhasor::wrapPhase (v), reference (v)) << "value " << v;

    EXPECT_EQ (ModPhasor::wrapPhase (std::nan ("")), 0.0f);
    EXPECT_EQ (ModPhasor::wrapPhase (INFINITY), 0.0f);

    // The float form used on the running phase gives the same bits for every float value here.
    for (auto v : values)
    {
        const auto f = (float) v, viaDouble = ModPhasor::wrapPhase ((double) f), viaFloat = ModPhasor::wrapRunningPhase (f);
        // memcmp compares bits, so it also tells -0.0 from +0.0, which EXPECT_EQ would treat as
        // equal.
        EXPECT_EQ (std::memcmp (&viaDouble, &viaFloat, sizeof (float)), 0) << "value " << f;
    }

    EXPECT_EQ (ModPhasor::wrapRunningPhase (std::nanf ("")), 0.0f);
}

TEST_F (LfoFixture, AllTwentySevenDivisionsHaveTheirNameAndRate)
{
    struct Division { const char* name; float hzAt120; };

    // Straight, triplet (x 1.5) and dotted (x 0.67) divisions of a bar of 2 s.
    const Division divisions[ModLfo::numSyncDivisions] {
        { "1/64", 32.0f },   { "1/32T", 24.0f },   { "1/64D", 21.44f },  { "1/32", 16.0f },   { "1/16T", 12.0f },
        { "1/32D", 10.72f }, { "1/16", 8.0f },     { "1/8T", 6.0f },     { "1/16D", 5.36f },  { "1/8", 4.0f },
        { "1/4T", 3.0f },    { "1/8D", 2.68f },    { "1/4", 2.0f },      { "1/2T", 1.5f },    { "1/4D", 1.34f },
        { "1/2", 1.0f },     { "1/1T", 0.75f },    { "1/2D", 0.67f },    { "1/1", 0.5f },     { "2/1T", 0.375f },
        { "1/1D", 0.335f },  { "2/1", 0.25f },     { "4/1T", 0.1875f },  { "2/1D", 0.1675f }, { "4/1", 0.125f },
        { "8/1", 0.0625f },  { "16/1", 0.03125f },
    };

    for (int i = 0; i < ModLfo::numSyncDivisions; ++i)
    {
        const auto& d = divisions[i];
        SCOPED_TRACE (juce::String (i) + " " + d.name);
        EXPECT_STREQ (ModLfo::syncDivisionNames[i], d.name);
        EXPECT_NEAR (tempoSyncRate (i, 120.0f), d.hzAt120, d.hzAt120 * 1.0e-5f);
        // At 90 bpm every rate is 0.75 of its 120 bpm value, so the rate scales linearly with
        // tempo.
        EXPECT_NEAR (tempoSyncRate (i, 90.0f), d.hzAt120 * 0.75f, d.hzAt120 * 1.0e-5f);

        prepare (48000.0);
        lfo.setSyncDivision (i);
        lfo.setSync (true);
        lfo.reset();
        // setBpm is never called in this test, so the rate measured from the rendered ramp should
        // be the 120 bpm value.
        EXPECT_NEAR (measureRateHz (48000.0f), d.hzAt120, d.hzAt120 * 1.0e-3f);
    }
}

// At zero depth the engine only moves its LFO on; afterwards the LFO must be
// where rendering every value would have left it, gliding rate included.
TEST (ModLfo, AdvanceLeavesTheStateOfProcessBlock)
{
    struct Case
    {
        int wave;
        float rateHz;
        bool glideFirst;
    };

    // glideFirst raises the rate by 1.5 times after reset, so the glide is still running while
    // rendered and advanced are compared.
    const Case cases[] { { 0, 3.0f, false }, { upWave, 17.0f, true }, { rectWave, 0.7f, false }, { 4, 11.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.wave) + ", " + juce::String (c.rateHz) + " Hz");
        ModLfo rendered, advanced;
        juce::AudioBuffer<float> buffer (1, 256);

        for (auto* lfo : { &rendered, &advanced })
        {
            lfo->prepare ({ 44100.0, 256, 1 });
            lfo->setWave (c.wave);
            lfo->setRateHz (c.rateHz);
            lfo->reset();

            if (c.glideFirst)
                lfo->setRateHz (c.rateHz * 1.5f); // glides over the next blocks
        }

        // The uneven block sizes, including 1 and 7, check that advance keeps the same state as
        // processBlock however the samples are split.
        for (int n : { 256, 7, 1, 200, 256, 33 })
        {
            juce::dsp::AudioBlock<float> block (buffer);
            rendered.processBlock (block, n);
            advanced.advance (n);
            ASSERT_EQ (rendered.getPhase(), advanced.getPhase()) << n;
        }

        juce::AudioBuffer<float> other (1, 256);
        juce::dsp::AudioBlock<float> a (buffer), b (other);
        // Matching output samples after the loop show that advance leaves the wave and glide state
        // identical, not just the phase.
        rendered.processBlock (a, 256);
        advanced.processBlock (b, 256);

        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (0, i), other.getSample (0, i)) << i;
    }
}
