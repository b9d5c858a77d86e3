/*
 * Tests the resonator engine through a rig that drives it the way the main engine does. The rig
 * binds a modulation-lane buffer, prepares the engine, and sends every "reso_" default before the
 * first block. It can then feed blocks of seeded noise or a sine that stays continuous across
 * blocks. Tests change "reso_" parameters and read back the three filters' smoothed cutoffs, the
 * envelope follower, the LFO rate targets and phases, and the spread gains. They also cover the
 * cutoff smoothing-time curve, recovery from non-finite input, allocation-free processing, and how
 * synced LFOs follow the host position.
 */
#include <gtest/gtest.h>

#include "core/CurveLambdas.h"
#include "core/ParameterTable.h"
#include "engine/KvVorel3_FilterModeEngine_Reso.h"
#include "support/AllocationCounter.h"
#include "support/SignalAnalysis.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 44100.0;

/** The resonator as the main engine drives it: bound to a ten-lane buffer,
    prepared, and given every "reso_" default before the first block. */
struct ResoRig
{
    ResoRig()
        : lanes (KvVorel3_FilterMode_Base::numModulationLanes, blockSize),
          sources (2, blockSize),
          buffer (2, blockSize)
    {
        // The lanes are cleared, so no outside modulation reaches the cutoffs; only the engine's
        // own LFOs and envelope move them.
        lanes.clear();
        sources.clear();
        engine.setModulationBuffer (lanes.getArrayOfWritePointers(), blockSize, lanes.getNumChannels());
        engine.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });

        ParameterTable table;
        // Only ids starting with "reso_" are sent, so every resonator setting starts from its
        // table default, whatever other parameters exist.
        for (int i = 0; i < ParameterTable::numParameters; ++i)
            if (table.ids[i].startsWith ("reso_"))
                engine.parameterChanged (table.ids[i], table.getDefault (i));
    }

    void set (const char* id, float value) { engine.parameterChanged (id, value); }

    void process()
    {
        juce::dsp::AudioBlock<float> block (buffer);
        // This passes host position 0 and playing false: the transport counts as stopped, so
        // synced LFOs run on freely rather than following a position.
        engine.process (juce::dsp::ProcessContextReplacing<float> (block), sources, 0.0f, false, blockSize);
    }

    void runNoise (float amplitude)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
        process();
    }

    void runSine (double frequency, float amplitude)
    {
        // sampleIndex keeps counting across calls, so the sine carries on without a phase jump
        // from one block to the next.
        for (int i = 0; i < blockSize; ++i, ++sampleIndex)
        {
            const auto x = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) sampleIndex / sampleRate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        process();
    }

    std::array<float, 3> cutoffs() const
    {
        return { engine.getFilter (0).getCutoffSmoothed(), engine.getFilter (1).getCutoffSmoothed(),
                 engine.getFilter (2).getCutoffSmoothed() };
    }

    // This rounds up to whole blocks; for example, 1 s gives ceil (44100 / 512) = 87 blocks and
    // 0.3 s gives 26.
    static int blocksFor (double seconds) { return (int) std::ceil (seconds * sampleRate / blockSize); }

    KvVorel3_FilterModeEngine_Reso engine;
    juce::AudioBuffer<float> lanes, sources, buffer;
    juce::Random random { 42 };
    long sampleIndex = 0;
};

using kvtest::rms;
} // namespace

TEST (ResoEngine, WithoutDepthsCutoffsSitAtTheirSettingsAndTheFollowerHolds)
{
    ResoRig rig;
    rig.set ("reso_bp1", 0.2f);
    rig.set ("reso_bp2", 0.5f);
    rig.set ("reso_bp3", 0.8f);
    rig.set ("reso_envf_atk", 0.0f);

    // Some envelope first, so that holding is visible.
    rig.set ("reso_envf_dep", 1.0f);
    for (int b = 0; b < 20; ++b)
        rig.runNoise (0.8f);

    // The envelope reached after 20 loud blocks is the value that must stay frozen once both
    // depths are zero.
    const auto heldEnvelope = rig.engine.getEnvFollower().getEnvelope();
    ASSERT_GT (heldEnvelope, 0.05f);

    // Depth 0.5 is an envelope depth of 0 and the LFO depth is 0.
    rig.set ("reso_envf_dep", 0.5f);
    rig.set ("reso_lfo_dep", 0.0f);

    // One second of blocks lets the cutoff smoothing reach the settings before anything is
    // checked.
    for (int b = 0; b < ResoRig::blocksFor (1.0); ++b)
        rig.runNoise (0.8f);

    for (int b = 0; b < 20; ++b)
    {
        rig.runNoise (0.8f);
        const auto c = rig.cutoffs();
        EXPECT_NEAR (c[0], 0.2f, 1.0e-4f);
        EXPECT_NEAR (c[1], 0.5f, 1.0e-4f);
        EXPECT_NEAR (c[2], 0.8f, 1.0e-4f);
        // An exact match is required, so the follower must not update at all while it has no
        // depth.
        EXPECT_EQ (rig.engine.getEnvFollower().getEnvelope(), heldEnvelope);
    }
}

TEST (ResoEngine, Mode0NegativeEnvelopeMovesAllCutoffsDownTogether)
{
    ResoRig rig;
    rig.set ("reso_mode", 0.0f);
    rig.set ("reso_bp1", 0.6f);
    rig.set ("reso_bp2", 0.7f);
    rig.set ("reso_bp3", 0.8f);
    rig.set ("reso_envf_dep", 0.0f); // depth -1
    rig.set ("reso_envf_atk", 0.0f);

    float deepest = 0.0f;

    for (int b = 0; b < ResoRig::blocksFor (1.0); ++b)
    {
        rig.runSine (220.0, 0.5f);
        const auto c = rig.cutoffs();

        // The first 26 blocks are skipped while the follower and the smoothing build up.
        if (b < ResoRig::blocksFor (0.3))
            continue;

        const auto drop = 0.6f - c[0];
        // In mode 0 each band must drop by the same amount as BP1, so one envelope offset is
        // subtracted from all three.
        EXPECT_NEAR (0.7f - c[1], drop, 1.0e-4f) << "block " << b;
        EXPECT_NEAR (0.8f - c[2], drop, 1.0e-4f) << "block " << b;
        deepest = std::max (deepest, drop);
    }

    EXPECT_GT (deepest, 0.1f);

    // A very loud input saturates the envelope at 1: the cutoffs go to the
    // bottom of their range, no further.
    rig.set ("reso_envf_gain", 1.0f);
    for (int b = 0; b < ResoRig::blocksFor (1.0); ++b)
        rig.runSine (220.0, 4.0f);

    // Equal drops would take BP1 below 0 long before BP3, yet all three end near 0, so each band
    // stops at the bottom of its range.
    for (auto c : rig.cutoffs())
        EXPECT_NEAR (c, 0.0f, 0.02f);
}

TEST (ResoEngine, RoutingModesMoveTheBandsAsTheirTextsSay)
{
    struct Case
    {
        int mode;
        const char* text;
    };

    const Case cases[] {
        { 0, "LFO1(+) > BP1,  LFO1(+) > BP2,  LFO1(+) > BP3" },
        { 1, "LFO1(+) > BP1,  LFO2(+/-) > BP2,  LFO1(-) > BP3" },
        { 2, "LFO1(+) > BP1,  LFO1(-) > BP2,  LFO2(+/-) > BP3" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        EXPECT_STREQ (KvVorel3_FilterModeEngine_Reso::routingModeTexts[c.mode], c.text);

        ResoRig rig;
        rig.set ("reso_mode", (float) c.mode);
        rig.set ("reso_lfo_dep", 0.3f);
        rig.set ("reso_lfo_rate", 0.697f); // about 2 Hz

        // Max starts at 0 and min at 1, so the first reading after the skip replaces both.
        float bp1Max = 0.0f, bp1Min = 1.0f, bipolarMax = 0.0f, bipolarMin = 1.0f;

        for (int b = 0; b < ResoRig::blocksFor (2.0); ++b)
        {
            rig.runNoise (0.1f);

            if (b < ResoRig::blocksFor (0.3))
                continue;

            const auto bp = rig.cutoffs();
            bp1Max = std::max (bp1Max, bp[0]);
            bp1Min = std::min (bp1Min, bp[0]);

            if (c.mode == 0)
            {
                EXPECT_NEAR (bp[1], bp[0], 1.0e-5f);
                EXPECT_NEAR (bp[2], bp[0], 1.0e-5f);
            }
            else
            {
                // The inverted band mirrors BP1 around the common setting 0.5.
                const auto inverted = c.mode == 1 ? bp[2] : bp[1];
                const auto bipolar = c.mode == 1 ? bp[1] : bp[2];
                // For example, BP1 at 0.7 puts the inverted band at 0.3.
                EXPECT_NEAR (inverted, 1.0f - bp[0], 1.0e-4f);
                bipolarMax = std::max (bipolarMax, bipolar);
                bipolarMin = std::min (bipolarMin, bipolar);
            }
        }

        // LFO1 is unipolar: BP1 only rises above its setting.
        EXPECT_GE (bp1Min, 0.499f);
        // With LFO depth 0.3, BP1 must climb past 0.7 at some point in the run.
        EXPECT_GT (bp1Max, 0.7f);

        if (c.mode != 0)
        {
            // LFO2 is bipolar: its band swings both ways around the setting.
            EXPECT_LT (bipolarMin, 0.4f);
            EXPECT_GT (bipolarMax, 0.6f);
        }
    }
}

TEST (ResoEngine, SpreadPlacesTheSideBandsAcrossTheStereoField)
{
    // A tone on one band only (the other two far away, high resonance): its
    // left/right ratio is the ratio of that band's two mix gains.
    struct Case
    {
        int mode;
        int band; // 0..2 for BP1..BP3
        float spread;
        double leftOverRight;
    };

    // At full spread a side band's two mix gains are sqrt (0.99) and sqrt (0.01), so its
    // left/right ratio is about 9.95 one way or the other.
    const auto wide = std::sqrt (0.99) / std::sqrt (0.01); // about 0.995 / 0.1

    // Mode 0 centres BP1, mode 1 BP2, mode 2 BP3; of the other two, the lower
    // numbered leans left and the higher numbered leans right.
    const Case cases[] {
        { 0, 0, 1.0f, 1.0 },  { 0, 1, 0.0f, 1.0 },  { 0, 1, 1.0f, wide }, { 0, 2, 1.0f, 1.0 / wide },
        { 1, 0, 1.0f, wide }, { 1, 1, 0.0f, 1.0 },  { 1, 1, 1.0f, 1.0 },  { 1, 2, 1.0f, 1.0 / wide },
        { 2, 0, 1.0f, wide }, { 2, 1, 0.0f, 1.0 },  { 2, 1, 1.0f, 1.0 / wide }, { 2, 2, 1.0f, 1.0 },
        { 2, 0, 0.0f, 1.0 },  { 0, 2, 0.0f, 1.0 },
    };

    const char* const bandIds[] { "reso_bp1", "reso_bp2", "reso_bp3" };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " BP" << c.band + 1 << " spread " << c.spread);
        ResoRig rig;
        rig.set ("reso_mode", (float) c.mode);
        rig.set ("reso_sprd", c.spread);
        rig.set ("reso_reso", 1.0f);

        // The band under test at 0.5, the others at the two ends of the range.
        for (int b = 0, far = 0; b < 3; ++b)
            rig.set (bandIds[b], b == c.band ? 0.5f : (float) far++);

        // The band runs on the 2x signal with host-rate coefficients, so it
        // rings an octave above its nominal 759 Hz.
        for (int b = 0; b < ResoRig::blocksFor (1.0); ++b)
            rig.runSine (1500.0, 0.01f);

        // Only the last rendered block is measured, after 87 blocks of the tone.
        const auto left = rms (rig.buffer.getReadPointer (0), blockSize);
        const auto right = rms (rig.buffer.getReadPointer (1), blockSize);
        // Both channels must carry the tone above 1e-4, or the ratio would say nothing.
        ASSERT_GT (juce::jmin (left, right), 1.0e-4);
        EXPECT_NEAR (left / right, c.leftOverRight, c.leftOverRight * 0.03);
    }
}

TEST (ResoEngine, DriveGainForSmallSignalsFollowsTheDriveAmount)
{
    // Small signals stay in the sine's linear part: the drive is a plain gain
    // of (g * pi / 10) / sin (min (g * pi / 10, pi / 2)), g = 1 + 29 h^2.
    struct Case
    {
        float drive;
        double gain;
    };

    const auto gainFor = [] (double h)
    {
        const auto a = (1.0 + 29.0 * h * h) * juce::MathConstants<double>::pi / 10.0;
        // Worked values: h = 0 gives a = 0.314 and a gain of about 1.016; h = 0.3 gives g = 3.61,
        // a = 1.134 and about 1.252; h = 1 gives a = 9.42, where the sine is capped at pi / 2, so
        // the gain is 9.42.
        return a / std::sin (std::min (a, juce::MathConstants<double>::halfPi));
    };

    const auto levelWith = [] (bool driveOn, float drive)
    {
        ResoRig rig;
        rig.set ("reso_drive_onoff", driveOn ? 1.0f : 0.0f);
        rig.set ("reso_drive_drive", drive);
        for (int b = 0; b < ResoRig::blocksFor (0.5); ++b)
            rig.runSine (1500.0, 0.001f);
        return rms (rig.buffer.getReadPointer (0), blockSize);
    };

    // The dry reference runs with drive off, so the drive amount passed here plays no part.
    const auto dry = levelWith (false, 1.0f);

    for (const auto& c : { Case { 0.0f, gainFor (0.0) }, Case { 0.3f, gainFor (0.3) }, Case { 1.0f, gainFor (1.0) } })
    {
        SCOPED_TRACE (c.drive);
        EXPECT_NEAR (levelWith (true, c.drive) / dry, c.gain, c.gain * 0.01);
    }
}

TEST (ResoEngine, SpreadGlidesOverFloorOfRampTimesRateBlocks)
{
    ResoRig rig;
    rig.runNoise (0.1f);
    // Spread is changed after one block, so the glide starts from a running engine.
    rig.set ("reso_sprd", 1.0f);

    // floor (44100 * 0.0009) = 39 blocks.
    for (int b = 1; b <= 39; ++b)
    {
        rig.runNoise (0.1f);

        if (b < 39)
        {
            // Gain A must stay below 0.99 until the last block of the glide, then end near sqrt
            // (0.99) = 0.995 while gain B ends near sqrt (0.01) = 0.1.
            EXPECT_LT (rig.engine.getSpreadGainA(), 0.99f) << "block " << b;
        }
    }

    EXPECT_NEAR (rig.engine.getSpreadGainA(), 0.995f, 0.002f);
    EXPECT_NEAR (rig.engine.getSpreadGainB(), 0.1f, 0.003f);
}

TEST (ResoEngine, LfoTwoRunsFasterWhenFreeAndAtTheDivisionRateWhenSynced)
{
    ResoRig rig;
    rig.engine.setBpm (120.0f);

    // curveLogRange (x, 0.01, 20) = 1 Hz.
    const auto oneHz = (float) (std::log (100.0) / std::log (2000.0));
    rig.set ("reso_lfo_rate", oneHz);
    rig.runNoise (0.1f);
    EXPECT_NEAR (rig.engine.getLfo (0).getRateTarget(), 1.0f, 1.0e-4f);
    // When free-running, LFO2 targets 1.3 times LFO1's rate.
    EXPECT_NEAR (rig.engine.getLfo (1).getRateTarget(), 1.3f, 1.0e-4f);

    rig.set ("reso_lfo_syncrate", 12.0f); // "1/4": 2 Hz at 120 bpm
    rig.set ("reso_lfo_sync", 1.0f);
    rig.runNoise (0.1f);
    EXPECT_NEAR (rig.engine.getLfo (0).getRateTarget(), 2.0f, 1.0e-4f);
    // When synced, both LFOs take the division rate, so LFO2 loses its 1.3 factor.
    EXPECT_NEAR (rig.engine.getLfo (1).getRateTarget(), 2.0f, 1.0e-4f);

    rig.set ("reso_lfo_sync", 0.0f);
    rig.runNoise (0.1f);
    // Turning sync off brings back the free rates, including the 1.3 ratio.
    EXPECT_NEAR (rig.engine.getLfo (0).getRateTarget(), 1.0f, 1.0e-4f);
    EXPECT_NEAR (rig.engine.getLfo (1).getRateTarget(), 1.3f, 1.0e-4f);
}

TEST (ResoEngine, CutoffSmoothingTimeSpansItsTwoRangesAroundTheCentre)
{
    struct Case
    {
        float value, seconds;
    };

    // Below the centre the time is linear from 0.00825 to 0.033, so 0.25 is halfway at 0.020625.
    // Above it the time is 0.033 + 0.495 * ((v - 0.5) / 0.5)^1.9, so 1 gives 0.528.
    const Case cases[] { { 0.0f, 0.00825f }, { 0.25f, 0.020625f }, { 0.5f, 0.033f },
                         { 0.75f, 0.033f + 0.495f * std::pow (0.5f, 1.9f) }, { 1.0f, 0.528f } };

    for (const auto& c : cases)
        EXPECT_NEAR (KvVorel3_FilterModeEngine_Reso::resoCutoffSmoothTime (c.value), c.seconds, 1.0e-5f) << c.value;
}

TEST (ResoEngine, RecoversFromNonFiniteInput)
{
    ResoRig rig;
    rig.set ("reso_envf_dep", 1.0f);
    rig.set ("reso_lfo_dep", 0.5f);
    rig.set ("reso_reso", 0.8f);
    rig.runNoise (0.5f);

    // A NaN goes into the left channel and an infinity into the right, at different samples of the
    // same block.
    rig.buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    rig.buffer.setSample (1, 200, std::numeric_limits<float>::infinity());
    rig.process();

    for (int b = 0; b < 10; ++b)
    {
        rig.runNoise (0.5f);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_TRUE (std::isfinite (rig.buffer.getSample (ch, i))) << "block " << b;
            }
        }
    }

    // The output must still carry sound after the bad block, so the engine recovers instead of
    // staying silent.
    EXPECT_GT (rms (rig.buffer.getReadPointer (0), blockSize), 1.0e-4);
}

TEST (ResoEngine, ProcessDoesNotAllocate)
{
    ResoRig rig;
    rig.set ("reso_mode", 1.0f);
    rig.set ("reso_drive_onoff", 1.0f);
    rig.set ("reso_drive_drive", 0.6f);
    rig.set ("reso_lfo_dep", 0.4f);
    rig.set ("reso_envf_dep", 0.9f);
    rig.set ("reso_lfo_wave", 7.0f);
    rig.runNoise (0.5f);

    // These changes come after the first block, so their ramps and smoothing run during the blocks
    // being counted.
    rig.set ("reso_sprd", 0.7f);
    rig.set ("reso_lfo_rate", 0.9f);
    rig.set ("reso_envf_atk", 0.2f);

    kvtest::AllocationCounter counter;
    for (int b = 0; b < 50; ++b)
        rig.runNoise (0.5f);

    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (ResoEngine, HostPositionAndTempoReachBothSyncedLfos)
{
    ResoRig rig;
    rig.set ("reso_mode", 1.0f); // LFO2 runs in modes 1 and 2
    rig.set ("reso_lfo_dep", 1.0f);
    rig.set ("reso_lfo_syncrate", 12.0f); // "1/4": one cycle per beat
    rig.set ("reso_lfo_sync", 1.0f);

    struct Step
    {
        float bpm;
        float ppq;
        float phaseAtBlockStart; // frac (ppq) at one cycle per beat
    };

    for (const auto& s : { Step { 100.0f, 7.25f, 0.25f }, Step { 150.0f, 3.5f, 0.5f }, Step { 75.0f, 10.125f, 0.125f } })
    {
        SCOPED_TRACE (testing::Message() << s.bpm << " bpm at ppq " << s.ppq);
        rig.engine.setBpm (s.bpm);

        juce::dsp::AudioBlock<float> block (rig.buffer);
        rig.buffer.clear();
        // Playing is true here, so the LFOs must follow this ppq position.
        rig.engine.process (juce::dsp::ProcessContextReplacing<float> (block), rig.sources, s.ppq, true, blockSize);

        // One block on from the host position, at the new tempo's beat rate.
        const auto beatHz = s.bpm / 60.0f;
        // For example, 100 bpm at ppq 7.25 gives 1.667 Hz over 512 / 44100 s, an advance of
        // 0.0194, so the phase is 0.2694.
        const auto expected = std::fmod (s.phaseAtBlockStart + (float) blockSize * beatHz / (float) sampleRate, 1.0f);

        for (int l = 0; l < 2; ++l)
        {
            SCOPED_TRACE (l == 0 ? "LFO1" : "LFO2");
            EXPECT_NEAR (rig.engine.getLfo (l).getRateTarget(), beatHz, 1.0e-4f);
            EXPECT_NEAR (rig.engine.getLfo (l).getPhase(), expected, 2.0e-3f);
        }
    }

    // Stopped, the position is not followed: the phases run on from where they are.
    const auto before = rig.engine.getLfo (0).getPhase();
    juce::dsp::AudioBlock<float> block (rig.buffer);
    rig.engine.process (juce::dsp::ProcessContextReplacing<float> (block), rig.sources, 0.9f, false, blockSize);
    // The tempo is still 75 bpm from the last step, a rate of 1.25 Hz, and the 0.9 position is
    // ignored because playing is false.
    EXPECT_NEAR (rig.engine.getLfo (0).getPhase(), std::fmod (before + (float) blockSize * 1.25f / (float) sampleRate, 1.0f), 2.0e-3f);
}
