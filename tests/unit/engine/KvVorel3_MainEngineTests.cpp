#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "core/ParameterTable.h"
#include "engine/KvVorel3_MainEngine.h"
#include "support/FakePlayHead.h"
#include "support/MessagePump.h"
#include "support/SmallStack.h"

namespace
{
using Generator = std::function<float (int channel, int sampleIndex)>;

Generator noise (int seed = 1)
{
    return [seed] (int channel, int i)
    {
        // Deterministic white noise in -0.5..0.5, different per channel.
        auto x = (juce::uint32) (i * 2 + channel + seed * 7919) * 2654435761u;
        x ^= x >> 15;
        x *= 2246822519u;
        x ^= x >> 13;
        return (float) (x & 0xffffff) / (float) 0x1000000 - 0.5f;
    };
}

Generator constant (float value)
{
    return [value] (int, int) { return value; };
}

class MainEngineTest : public ::testing::Test
{
protected:
    MainEngineTest() { sendDefaults (engine); }

    static void sendDefaults (KvVorel3_MainEngine& e)
    {
        ParameterTable table;
        for (int i = 0; i < ParameterTable::numParameters; ++i)
            e.parameterChanged (table.ids[i], table.defaults[i]);
    }

    void prepare (double sampleRate, int blockSize)
    {
        sampleRateInUse = sampleRate;
        engine.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    }

    /** Renders `numBlocks` blocks of `blockSize` from the generator; returns input and output. */
    void render (int numBlocks, int blockSize, const Generator& gen,
                 std::vector<float>* in = nullptr, std::vector<float>* out = nullptr, int channel = 0)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            fill (buffer, gen);
            if (in != nullptr)
                in->insert (in->end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
            process (buffer);
            if (out != nullptr)
                out->insert (out->end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
        }
    }

    void fill (juce::AudioBuffer<float>& buffer, const Generator& gen)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, gen (ch, samplePosition + i));
        samplePosition += buffer.getNumSamples();
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        engine.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    /** What the 45 ms meter timer does, without waiting for it. */
    void meterTick() { static_cast<juce::Timer&> (engine).timerCallback(); }

    /** One tick asks the next block for levels, the following tick publishes them. */
    void processMeteredBlock (juce::AudioBuffer<float>& buffer)
    {
        meterTick();
        process (buffer);
        meterTick();
    }

    /** Blocks until the gains' 0.1 s ramps and the fade-in are over. */
    void settle (int blockSize, const Generator& gen)
    {
        render ((int) (0.15 * sampleRateInUse) / blockSize + 200, blockSize, gen);
    }

    juce::ScopedNoDenormals noDenormals; // as the processor runs the engine
    kvtest::FakePlayHead playHead;
    KvVorel3_MainEngine engine;
    double sampleRateInUse = 44100.0;
    int samplePosition = 0;
};
} // namespace

TEST_F (MainEngineTest, BlocksPassUntouchedUntilARealPrepare)
{
    // The placeholder settings are 1000 Hz, 10 samples, 2 channels: a prepare that matches them is skipped.
    struct Case
    {
        double sampleRate;
        int blockSize;
        bool prepares;
    };

    for (auto c : { Case { 0.0, 0, false }, Case { 1000.0, 10, false }, Case { 1000.0, 4, false }, Case { 1000.0, 11, true } })
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, " + juce::String (c.blockSize));
        if (c.sampleRate > 0.0)
            prepare (c.sampleRate, c.blockSize);

        EXPECT_EQ (engine.isPrepared(), c.prepares);

        juce::AudioBuffer<float> buffer (2, 8);
        fill (buffer, noise());
        juce::AudioBuffer<float> original (buffer);
        process (buffer);

        bool untouched = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 8; ++i)
                untouched = untouched && buffer.getSample (ch, i) == original.getSample (ch, i);
        EXPECT_EQ (untouched, ! c.prepares);
    }
}

TEST_F (MainEngineTest, FadeInScalesTheKthBlockByKOverN)
{
    // Fully bypassed, the output is the raw input times the fade-in.
    engine.parameterChanged ("out_byp", 1.0f);

    struct Case
    {
        double sampleRate;
        int steps;
    };

    for (auto c : { Case { 44100.0, 132 }, Case { 48000.0, 144 } })
    {
        SCOPED_TRACE (c.sampleRate);
        prepare (c.sampleRate, 64);

        for (int k = 1; k <= c.steps + 2; ++k)
        {
            juce::AudioBuffer<float> buffer (2, 64);
            fill (buffer, constant (0.5f));
            process (buffer);

            const auto expected = 0.5f * (float) juce::jmin (k, c.steps) / (float) c.steps;
            ASSERT_NEAR (buffer.getSample (0, 0), expected, 1.0e-6f) << "block " << k;
            ASSERT_NEAR (buffer.getSample (1, 63), expected, 1.0e-6f) << "block " << k;
        }
    }
}

TEST_F (MainEngineTest, PrepareAgainOnlyForNewRateChannelsOrLargerBlocks)
{
    engine.parameterChanged ("out_byp", 1.0f);
    prepare (44100.0, 512);
    render (140, 64, constant (0.5f)); // fade-in over

    struct Case
    {
        double sampleRate;
        int blockSize;
        float firstBlockScale;
    };

    // Smaller blocks at the same rate change nothing; larger blocks or a new rate re-arm the fade-in.
    for (auto c : { Case { 44100.0, 256, 1.0f }, Case { 44100.0, 512, 1.0f }, Case { 44100.0, 1024, 1.0f / 132.0f },
                    Case { 48000.0, 64, 1.0f / 144.0f } })
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, " + juce::String (c.blockSize));
        render (150, 64, constant (0.5f));
        prepare (c.sampleRate, c.blockSize);

        juce::AudioBuffer<float> buffer (2, 64);
        fill (buffer, constant (0.5f));
        process (buffer);
        EXPECT_NEAR (buffer.getSample (0, 10), 0.5f * c.firstBlockScale, 1.0e-6f);
    }
}

TEST_F (MainEngineTest, FullBypassGivesTheRawInputUndelayedAfterAPerBlockRamp)
{
    engine.parameterChanged ("out_lim", 1.0f);
    prepare (44100.0, 64);
    settle (64, noise());
    ASSERT_GT (engine.getLatencySamples(), 0);

    // The bypass ramp takes 17 blocks at 44100 Hz, then the output is the input exactly.
    engine.parameterChanged ("out_byp", 1.0f);
    for (int k = 1; k <= 18; ++k)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        fill (buffer, noise());
        juce::AudioBuffer<float> original (buffer);
        process (buffer);

        bool equal = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                equal = equal && buffer.getSample (ch, i) == original.getSample (ch, i);
        EXPECT_EQ (equal, k >= 17) << "block " << k;
    }
}

TEST_F (MainEngineTest, DryPathIsDelayedByTheEngineLatency)
{
    // Fully dry: the output is the input, delayed by what the filter engine reports, times the amp/pan gain.
    engine.parameterChanged ("filt_dw", 0.0f);
    engine.parameterChanged ("out_lim", 0.0f);

    for (int mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        engine.parameterChanged ("filt_mode", (float) mode);
        prepare (mode == 0 ? 44100.0 : 48000.0, 100);
        settle (100, noise());

        std::vector<float> in, out;
        render (20, 100, noise(), &in, &out, 1);
        const auto latency = engine.getLatencySamples();
        ASSERT_GT (latency, 0);

        const auto gain = out[500] / in[(size_t) (500 - latency)];
        EXPECT_NEAR (gain, std::sqrt (0.5f) * 1.3f, 1.0e-3f); // centre pan, make-up gain
        for (size_t j = (size_t) latency; j < out.size(); ++j)
            ASSERT_NEAR (out[j], in[j - (size_t) latency] * gain, 1.0e-5f) << "sample " << j;
    }
}

TEST_F (MainEngineTest, LatencyIsEngineLatencyPlusLimiterLookaheadWhileOn)
{
    struct Case
    {
        double sampleRate;
        int lookahead;
    };

    for (auto c : { Case { 44100.0, 44 }, Case { 48000.0, 48 } })
    {
        SCOPED_TRACE (c.sampleRate);
        engine.parameterChanged ("out_lim", 1.0f);
        prepare (c.sampleRate, 128);
        render (1, 128, noise());
        const auto withLimiter = engine.getLatencySamples();

        engine.parameterChanged ("out_lim", 0.0f);
        render (1, 128, noise());
        const auto engineOnly = engine.getLatencySamples();

        EXPECT_GT (engineOnly, 0);
        EXPECT_EQ (withLimiter, engineOnly + c.lookahead);

        engine.parameterChanged ("filt_mode", 1.0f);
        render (1, 128, noise());
        EXPECT_GT (engine.getLatencySamples(), 0);
        engine.parameterChanged ("filt_mode", 0.0f);
    }
}

TEST_F (MainEngineTest, LimiterSwitchClearsItsRing)
{
    // After any "out_lim" change the ring starts empty: the first lookahead samples are silent.
    engine.parameterChanged ("out_lim", 1.0f);
    prepare (44100.0, 256);
    settle (256, noise());

    engine.parameterChanged ("out_lim", 0.0f);
    render (4, 256, noise());
    engine.parameterChanged ("out_lim", 1.0f);

    std::vector<float> out;
    render (1, 256, noise(), nullptr, &out);

    for (int i = 0; i < 44; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << "sample " << i;
    EXPECT_NE (out[100], 0.0f);
}

TEST_F (MainEngineTest, SwitchingFilterModeResetsTheNewlyActiveEngine)
{
    // Each engine is fed noise, left, and selected again on silence: a reset engine is silent.
    engine.parameterChanged ("out_lim", 0.0f);
    prepare (44100.0, 64);

    for (int mode : { 1, 0 })
    {
        SCOPED_TRACE (mode);
        engine.parameterChanged ("filt_mode", (float) mode);
        settle (64, noise());
        engine.parameterChanged ("filt_mode", (float) (1 - mode));
        render (10, 64, noise());

        engine.parameterChanged ("filt_mode", (float) mode);
        std::vector<float> out;
        render (1, 64, constant (0.0f), nullptr, &out);

        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ (out[i], 0.0f) << "sample " << i;
    }
}

TEST_F (MainEngineTest, TurningTheEqualiserOffClearsItsFilters)
{
    engine.parameterChanged ("out_lim", 0.0f);
    engine.parameterChanged ("eq_low_g", 1.0f);
    engine.parameterChanged ("eq_hi_g", 1.0f);
    engine.parameterChanged ("eq_on", 1.0f);
    prepare (44100.0, 64);
    settle (64, noise());

    // Off, then silence until everything before the equaliser has died away.
    engine.parameterChanged ("eq_on", 0.0f);
    render (1000, 64, constant (0.0f));

    // Back on: no stale ringing from before the switch.
    engine.parameterChanged ("eq_on", 1.0f);
    std::vector<float> out;
    render (2, 64, constant (0.0f), nullptr, &out);

    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << "sample " << i;
}

TEST_F (MainEngineTest, LevelParametersMapToPlusMinusTwelveDecibels)
{
    struct Case
    {
        const char* id;
        float value;
        float gain;
    };

    // "in_lev" is read on the input meter; "out_lev" on the output meter of the dry path,
    // relative to its 0 dB reading.
    engine.parameterChanged ("filt_dw", 0.0f);
    engine.parameterChanged ("out_lim", 0.0f);
    prepare (44100.0, 256);

    auto readAfterSettling = [this] (const char* id, float value, juce::Value meter)
    {
        engine.parameterChanged (id, value);
        settle (256, constant (0.25f));
        juce::AudioBuffer<float> buffer (2, 256);
        fill (buffer, constant (0.25f));
        processMeteredBlock (buffer);
        return (float) (double) meter.getValue();
    };

    for (auto c : { Case { "in_lev", 0.5f, 1.0f }, Case { "in_lev", 0.0f, 0.25119f }, Case { "in_lev", 1.0f, 3.98107f } })
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        EXPECT_NEAR (readAfterSettling (c.id, c.value, engine.getInputLevelValue (0)), 0.25f * c.gain, 1.0e-4f);
    }
    engine.parameterChanged ("in_lev", 0.5f);

    const auto reference = readAfterSettling ("out_lev", 0.5f, engine.getOutputLevelValue (1));
    for (auto c : { Case { "out_lev", 0.0f, 0.25119f }, Case { "out_lev", 1.0f, 3.98107f } })
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        EXPECT_NEAR (readAfterSettling (c.id, c.value, engine.getOutputLevelValue (1)) / reference, c.gain, 1.0e-4f);
    }
}

TEST_F (MainEngineTest, LevelGainsStartAtTheirSettingsAfterEveryPrepare)
{
    // Set before the first prepare, as a restored state is: no ramp from 0.
    engine.parameterChanged ("in_lev", 1.0f);
    prepare (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    fill (buffer, constant (0.25f));
    processMeteredBlock (buffer);
    EXPECT_NEAR ((double) engine.getInputLevelValue (0).getValue(), 0.25 * 3.98107, 1.0e-4);

    // A change ramps per sample over 0.1 s: 64 of 4410 steps into this block.
    engine.parameterChanged ("in_lev", 0.5f);
    fill (buffer, constant (0.25f));
    processMeteredBlock (buffer);
    EXPECT_NEAR ((double) engine.getInputLevelValue (0).getValue(), 0.25 * (3.98107 - (3.98107 - 1.0) / 4410.0), 1.0e-4);

    prepare (44100.0, 128); // a real prepare again: the gain jumps to its setting
    fill (buffer, constant (0.25f));
    processMeteredBlock (buffer);
    EXPECT_NEAR ((double) engine.getInputLevelValue (0).getValue(), 0.25, 1.0e-7);
}

TEST_F (MainEngineTest, MetersReadBlockMaximaWithTinyJitterEvery45Ms)
{
    prepare (44100.0, 128);
    settle (128, constant (0.0f));

    auto inputLeft = engine.getInputLevelValue (0);
    auto inputRight = engine.getInputLevelValue (1);
    auto outputLeft = engine.getOutputLevelValue (0);

    // Silence reads as a random value in [0, 1e-8), different at every reading.
    juce::AudioBuffer<float> buffer (2, 128);
    std::vector<double> readings;
    for (int r = 0; r < 3; ++r)
    {
        buffer.clear();
        processMeteredBlock (buffer);
        readings.push_back ((double) inputLeft.getValue());
        EXPECT_GE (readings.back(), 0.0);
        EXPECT_LT (readings.back(), 1.0e-8);
        EXPECT_GE ((double) outputLeft.getValue(), 0.0);
        EXPECT_LT ((double) outputLeft.getValue(), 1.0e-8);
    }
    EXPECT_NE (readings[0], readings[1]);
    EXPECT_NE (readings[1], readings[2]);

    // The largest sample value, not the largest magnitude.
    for (int i = 0; i < 128; ++i)
    {
        buffer.setSample (0, i, -0.5f - 0.001f * (float) i);
        buffer.setSample (1, i, i == 7 ? 0.3f : -0.9f);
    }
    processMeteredBlock (buffer);
    EXPECT_NEAR ((double) inputLeft.getValue(), -0.5, 1.0e-6);
    EXPECT_NEAR ((double) inputRight.getValue(), 0.3, 1.0e-6);

    // While blocks keep coming, a new reading arrives every 45 ms, never more often.
    EXPECT_EQ (engine.getTimerInterval(), 45);
    struct Counter : juce::Value::Listener
    {
        void valueChanged (juce::Value&) override { ++changes; }
        int changes = 0;
    } counter;
    inputLeft.addListener (&counter);

    // Blocks keep coming until five readings have arrived; their number is
    // then checked against the time that took, read from the clock.
    const auto start = juce::Time::getMillisecondCounter();
    const auto done = kvtest::pumpUntil ([&]
    {
        buffer.clear();
        process (buffer);
        return counter.changes >= 5;
    });
    const auto elapsed = (int) (juce::Time::getMillisecondCounter() - start);
    inputLeft.removeListener (&counter);

    EXPECT_TRUE (done);
    EXPECT_LE (counter.changes, elapsed / 45 + 2) << elapsed << " ms"; // no faster than every 45 ms
}

TEST_F (MainEngineTest, TempoFollowsTheHostButNotZeroOrFailedReports)
{
    engine.setPlayHead (&playHead);
    prepare (44100.0, 64);

    struct Step
    {
        double hostBpm;
        bool available;
        float expected;
    };

    for (auto s : { Step { 120.0, true, 120.0f }, Step { 0.0, true, 120.0f }, Step { -5.0, true, 120.0f },
                    Step { 87.5, true, 87.5f }, Step { 140.0, false, 87.5f } })
    {
        SCOPED_TRACE (s.hostBpm);
        playHead.setTempo (s.hostBpm);
        playHead.setAvailable (s.available);
        render (1, 64, noise());
        EXPECT_EQ (engine.bpm, s.expected);
    }
}

TEST_F (MainEngineTest, TransportStartIsConfirmedAfter7900SamplesWhereHostsNeedIt)
{
    engine.setPlayHead (&playHead);
    prepare (44100.0, 512);

    for (bool needsConfirmation : { false, true })
    {
        SCOPED_TRACE (needsConfirmation);
        engine.transportNeedsConfirmation = needsConfirmation;

        for (int run = 0; run < 2; ++run) // and again from zero after a stop
        {
            playHead.setPlaying (false);
            render (1, 512, noise());
            EXPECT_FALSE (engine.getLastHostPlaying());
            EXPECT_EQ (engine.getLastHostPosition(), 0.0f);

            playHead.setPlaying (true);
            playHead.setPpqPosition (8.5);
            const int firstPlayingBlock = needsConfirmation ? 16 : 1; // 15 * 512 < 7900 <= 16 * 512
            for (int block = 1; block <= 17; ++block)
            {
                render (1, 512, noise());
                ASSERT_EQ (engine.getLastHostPlaying(), block >= firstPlayingBlock) << "block " << block;
                ASSERT_EQ (engine.getLastHostPosition(), 8.5f);
            }
        }
    }

    // A position before the start counts as 0.
    playHead.setPpqPosition (-2.0);
    render (1, 512, noise());
    EXPECT_EQ (engine.getLastHostPosition(), 0.0f);
}

TEST_F (MainEngineTest, BlocksLargerThanPreparedAreRenderedInPieces)
{
    engine.setPlayHead (&playHead);
    playHead.setPlaying (true);
    playHead.setPpqPosition (8.0);
    playHead.setTempo (120.0);

    // Reference: the same signal in blocks of the prepared size.
    KvVorel3_MainEngine reference;
    sendDefaults (reference);
    reference.prepare ({ 44100.0, 256, 2 });
    prepare (44100.0, 256);

    for (int b = 0; b < 6; ++b)
    {
        juce::AudioBuffer<float> big (2, 2048);
        fill (big, noise (3));
        juce::AudioBuffer<float> expected (big);

        for (int start = 0; start < 2048; start += 256)
        {
            juce::dsp::AudioBlock<float> piece (expected.getArrayOfWritePointers(), 2, (size_t) start, 256);
            reference.process (juce::dsp::ProcessContextReplacing<float> (piece));
        }
        process (big);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 2048; ++i)
                ASSERT_EQ (big.getSample (ch, i), expected.getSample (ch, i)) << "block " << b << " sample " << i;

        // Each piece is placed on the host's timeline: the last starts 1792 samples in.
        EXPECT_FLOAT_EQ (engine.getLastHostPosition(), 8.0f + 1792.0f / 44100.0f * 2.0f);
    }
}

TEST_F (MainEngineTest, NonFiniteInputOrParametersNeverReachTheOutput)
{
    // Every path open: half bypass, half dry, no limiter to hide anything.
    engine.parameterChanged ("out_lim", 0.0f);
    engine.parameterChanged ("out_byp", 0.5f);
    engine.parameterChanged ("filt_dw", 0.5f);
    prepare (44100.0, 64);
    settle (64, noise());

    engine.parameterChanged ("in_lev", std::numeric_limits<float>::quiet_NaN());
    engine.parameterChanged ("filt_dw", std::numeric_limits<float>::infinity());
    engine.parameterChanged ("svf_cf", std::numeric_limits<float>::quiet_NaN());

    struct Case
    {
        const char* name;
        float bad;
    };

    for (auto c : { Case { "nan", std::numeric_limits<float>::quiet_NaN() }, Case { "inf", std::numeric_limits<float>::infinity() },
                    Case { "-inf", -std::numeric_limits<float>::infinity() }, Case { "huge", 3.0e38f } })
    {
        SCOPED_TRACE (c.name);
        engine.parameterChanged ("in_lev", 1.0f); // +12 dB makes "huge" overflow inside
        juce::AudioBuffer<float> buffer (2, 64);
        fill (buffer, noise());
        buffer.setSample (0, 5, c.bad);
        buffer.setSample (1, 40, c.bad);
        process (buffer);

        // The bad block and the next ones are finite; the chain still passes sound.
        for (int b = 0; b < 4; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "block " << b;
            fill (buffer, noise());
            process (buffer);
        }
        EXPECT_GT (buffer.getMagnitude (0, 64), 0.01f);
    }
}

TEST_F (MainEngineTest, HugePreparedBlockWithRampingGainsRunsOnASmallAudioThreadStack)
{
    // Every per-sample gain ramp of the chain at once, over one block of the
    // largest prepared size, on a 512 KiB stack.
    constexpr int hugeBlock = 262144;
    prepare (48000.0, hugeBlock);
    juce::AudioBuffer<float> buffer (2, hugeBlock);
    fill (buffer, noise());

    for (const auto* id : { "filt_amp", "in_lev", "out_lev", "out_byp" })
        engine.parameterChanged (id, 0.3f);

    const auto failure = kvtest::runOnSmallStack (512 * 1024, [&] { process (buffer); });
    EXPECT_EQ (failure, "");
}

namespace
{
/** A wet path that is a plain delay by the engine's latency: the SVF as a
    high-pass at its lowest cutoff, no resonance, no drive, and no limiter. */
void makeWetPathTransparent (KvVorel3_MainEngine& e)
{
    e.parameterChanged ("filt_mode", 0.0f);
    e.parameterChanged ("svf_mode", 1.0f);
    e.parameterChanged ("svf_cf", 0.0f);
    e.parameterChanged ("svf_reso", 0.0f);
    e.parameterChanged ("svf_drive", 0.0f);
    e.parameterChanged ("out_lim", 0.0f);
}

Generator tones()
{
    return [] (int channel, int i)
    {
        // Above the high-pass's phase shift, up to where a one-sample slip cancels.
        double x = 0.0;
        for (double hz : { 2000.0, 5000.0, 9000.0, 14000.0 })
            x += 0.01 * std::sin (juce::MathConstants<double>::twoPi * hz * i / 48000.0 + channel);
        return (float) x;
    };
}
} // namespace

TEST_F (MainEngineTest, HalfWetAddsTheDelayedDryInTimeWithTheWetPath)
{
    makeWetPathTransparent (engine);
    engine.parameterChanged ("filt_dw", 0.5f);
    prepare (48000.0, 128);

    std::vector<float> in, out;
    render (200, 128, tones(), &in, &out);
    const auto latency = (size_t) engine.getLatencySamples();
    ASSERT_GT (latency, 0u);

    // Both halves delayed alike add up to one delayed copy; a slip between
    // them is a comb filter, which the high tones fall into.
    double inOut = 0.0, inIn = 0.0;
    const size_t first = 150 * 128;
    for (size_t j = first; j < out.size(); ++j)
    {
        inOut += (double) in[j - latency] * out[j];
        inIn += (double) in[j - latency] * in[j - latency];
    }

    const auto gain = inOut / inIn;
    double residual = 0.0, power = 0.0;
    for (size_t j = first; j < out.size(); ++j)
    {
        const auto e = out[j] - gain * in[j - latency];
        residual += e * e;
        power += (double) out[j] * out[j];
    }

    EXPECT_NEAR (gain, std::sqrt (0.5) * 1.3, 0.03);
    EXPECT_LT (std::sqrt (residual / power), 0.02);
}

TEST_F (MainEngineTest, DryWetIsALinearCrossfadeAtEveryPosition)
{
    const auto renderWith = [] (float wet)
    {
        KvVorel3_MainEngine e;
        sendDefaults (e);
        e.parameterChanged ("out_lim", 0.0f);
        e.parameterChanged ("svf_cf", 0.4f);
        e.parameterChanged ("svf_reso", 0.6f);
        e.parameterChanged ("filt_dw", wet);
        e.prepare ({ 44100.0, 64, 2 });

        std::vector<float> out;
        const auto gen = noise (3);
        for (int b = 0, position = 0; b < 100; ++b, position += 64)
        {
            juce::AudioBuffer<float> buffer (2, 64);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (ch, i, 0.02f * gen (ch, position + i));

            juce::dsp::AudioBlock<float> block (buffer);
            e.process (juce::dsp::ProcessContextReplacing<float> (block));
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 64);
        }
        return out;
    };

    const auto dry = renderWith (0.0f);
    const auto wet = renderWith (1.0f);

    for (auto w : { 0.25f, 0.5f, 0.8f })
    {
        SCOPED_TRACE (w);
        const auto mixed = renderWith (w);
        double error = 0.0, power = 0.0;

        for (size_t j = 0; j < mixed.size(); ++j)
        {
            const auto expected = w * wet[j] + (1.0f - w) * dry[j];
            error += (double) (mixed[j] - expected) * (mixed[j] - expected);
            power += (double) expected * expected;
        }

        ASSERT_GT (power, 0.0);
        EXPECT_LT (std::sqrt (error / power), 1.0e-3);
    }
}

TEST_F (MainEngineTest, ComingBackFromFullyWetReplaysNoStaleDrySamples)
{
    makeWetPathTransparent (engine);
    engine.parameterChanged ("filt_dw", 0.5f);
    prepare (48000.0, 100);
    render (50, 100, noise()); // fills the dry delay line

    // The ramp to fully wet (24 blocks) still feeds the dry line; then it idles.
    engine.parameterChanged ("filt_dw", 1.0f);
    render (30, 100, noise());
    render (100, 100, constant (0.0f)); // the wet path rings out

    engine.parameterChanged ("filt_dw", 0.5f);
    std::vector<float> out;
    render (10, 100, constant (0.0f), nullptr, &out);

    float loudest = 0.0f;
    for (auto x : out)
        loudest = std::max (loudest, std::abs (x));

    EXPECT_LT (loudest, 1.0e-6f);
}

TEST_F (MainEngineTest, FiniteInputOfAnyMagnitudeNeverTurnsNonFiniteInside)
{
    // A broken plug-in before this one can send any finite value. No stage may
    // make inf or NaN of it: the guards inside would then restart stages and
    // silence blocks. Both levels at maximum, no limiter to hide anything.
    struct Setting
    {
        const char* name;
        std::vector<std::pair<const char*, float>> values; // in the parameters' own units
    };

    const std::vector<Setting> settings {
        { "svf drive before, full resonance", { { "filt_mode", 0.0f }, { "svf_drive", 1.0f }, { "svf_reso", 1.0f } } },
        { "svf drive after, high-pass", { { "filt_mode", 0.0f }, { "svf_drive_prepost", 1.0f }, { "svf_drive", 1.0f },
                                          { "svf_reso", 1.0f }, { "svf_mode", 1.0f } } },
        { "svf half dry, equaliser at +12 dB", { { "filt_mode", 0.0f }, { "filt_dw", 0.5f }, { "eq_on", 1.0f }, { "eq_low_g", 1.0f },
                                                 { "eq_mid_g", 1.0f }, { "eq_hi_g", 1.0f }, { "out_byp", 0.5f } } },
        { "reso drive, resonance, envelope", { { "filt_mode", 1.0f }, { "reso_drive_onoff", 1.0f }, { "reso_drive_drive", 1.0f },
                                               { "reso_reso", 1.0f }, { "reso_envf_dep", 1.0f }, { "reso_envf_gain", 1.0f },
                                               { "reso_lfo_dep", 1.0f } } },
        { "reso without drive", { { "filt_mode", 1.0f }, { "reso_reso", 1.0f }, { "reso_sprd", 1.0f } } },
    };

    // Just past where the drive's fold loses the phase, then on to the largest float.
    const float magnitudes[] { 1.0e4f, 6.0e7f, 1.0e20f, 1.0e30f, std::numeric_limits<float>::max() };

    for (const auto& setting : settings)
    {
        for (const auto magnitude : magnitudes)
        {
            SCOPED_TRACE (juce::String (setting.name) + ", magnitude " + juce::String (magnitude));
            KvVorel3_MainEngine fresh;
            sendDefaults (fresh);
            fresh.parameterChanged ("out_lim", 0.0f);
            fresh.parameterChanged ("in_lev", 1.0f);
            fresh.parameterChanged ("out_lev", 1.0f);

            for (const auto& [id, value] : setting.values)
                fresh.parameterChanged (id, value);

            fresh.prepare ({ 48000.0, 64, 2 });
            const auto source = noise();

            for (int b = 0; b < 40; ++b)
            {
                juce::AudioBuffer<float> buffer (2, 64);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 64; ++i)
                        buffer.setSample (ch, i, source (ch, b * 64 + i) < 0.0f ? -magnitude : magnitude);

                juce::dsp::AudioBlock<float> block (buffer);
                fresh.process (juce::dsp::ProcessContextReplacing<float> (block));
            }

            EXPECT_EQ (fresh.getNonFiniteRecoveries(), 0);
        }
    }
}
