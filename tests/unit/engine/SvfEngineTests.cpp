/*
 * Tests the SVF filter-mode engine through the SvfEngine rig. The rig binds ten modulation lanes
 * and a two-channel source buffer, forwards each "svf_" default from ParameterTable and prepares
 * the engine. Each test sets parameters with set, plays buffers through in prepared-size chunks,
 * and measures either a steady-state sine gain or the impulse-response peak frequency. Expected
 * gains are divided by driveZeroGain, the small-signal gain the drive stage has even at zero
 * drive. Other tests compare whole renders sample for sample, feed NaN and infinity, or count heap
 * allocations during processing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/ParameterTable.h"
#include "engine/KvVorel3_FilterModeEngine_SVF.h"
#include "support/AllocationCounter.h"
#include "support/SignalAnalysis.h"

namespace
{
// The helpers build their sines and convert FFT bins with this constant even when the rig is
// prepared at another rate, so only tests at 44100 may use sineGain or impulsePeakHz.
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

/** The SVF engine as the main engine holds it: lanes bound, prepared, every
    "svf_" parameter's default forwarded, and helpers that play signals through. */
struct SvfEngine
{
    // Lanes and sources are cleared so that modulation input starts silent. The parameter defaults
    // and the lane pointers reach the engine before prepare is called.
    explicit SvfEngine (double rate = sampleRate, int maxBlock = blockSize)
        : lanes (10, maxBlock), sources (2, maxBlock), block (2, maxBlock)
    {
        lanes.clear();
        sources.clear();
        ParameterTable table;

        // Only ids starting with "svf_" are forwarded, so parameters of other engines in the table
        // are skipped.
        for (int i = 0; i < ParameterTable::numParameters; ++i)
            if (table.ids[i].startsWith ("svf_"))
                engine.parameterChanged (table.ids[i], table.getDefault (i));

        // All ten lanes are handed over, each maxBlock samples long, matching the lanes buffer
        // allocated above.
        engine.setModulationBuffer (lanes.getArrayOfWritePointers(), maxBlock, 10);
        engine.prepare ({ rate, (juce::uint32) maxBlock, 2 });
    }

    // The value goes straight to parameterChanged in whatever units the id takes: most tests pass
    // 0..1, but wave indexes such as 6 or 7 and division indexes such as 12 are also passed.
    void set (const char* id, float value) { engine.parameterChanged (id, value); }

    /** Processes `input` (2 channels) block by block, in place. */
    void play (juce::AudioBuffer<float>& audio, bool playing = false, float ppq = 0.0f)
    {
        // The buffer is cut into chunks no longer than the prepared block. For example, sineGain's
        // 33075 samples at block 256 run as 129 full chunks and a last one of 51. The same ppq and
        // playing flag go to every chunk.
        for (int start = 0; start < audio.getNumSamples(); start += block.getNumSamples())
        {
            const auto n = juce::jmin (block.getNumSamples(), audio.getNumSamples() - start);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, audio, ch, start, n);

            // The sub-block limits processing to the n samples just copied, so a short last chunk
            // never processes stale samples in block.
            auto view = juce::dsp::AudioBlock<float> (block).getSubBlock (0, (size_t) n);
            engine.process (juce::dsp::ProcessContextReplacing<float> (view), sources, ppq, playing, n);

            for (int ch = 0; ch < 2; ++ch)
                audio.copyFrom (ch, start, block, ch, 0, n);
        }
    }

    /** Steady-state gain per channel of a sine at `hz` (after half a second of settling). */
    std::array<float, 2> sineGain (float hz, float amplitude = 0.01f)
    {
        // Half a second (22050 samples) is discarded as settling, and the next quarter second
        // (11025 samples) is measured.
        const int settle = (int) sampleRate / 2;
        const int measure = (int) sampleRate / 4;
        juce::AudioBuffer<float> audio (2, settle + measure);

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            // The phase is computed in double from the sample index, so it does not drift over the
            // 33075 samples.
            const auto x = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate);
            audio.setSample (0, i, x);
            audio.setSample (1, i, x);
        }

        play (audio);
        // A sine of amplitude A has RMS A / sqrt(2), so each returned value is output RMS over
        // input RMS on that channel.
        const auto inputRms = amplitude / std::sqrt (2.0f);
        return { audio.getRMSLevel (0, settle, measure) / inputRms, audio.getRMSLevel (1, settle, measure) / inputRms };
    }

    /** Frequency (Hz) of the largest magnitude of each channel's impulse response. */
    std::array<float, 2> impulsePeakHz()
    {
        // A full second of silence lets the smoothed cutoff reach its target before the impulse,
        // so the response reflects the set cutoff.
        juce::AudioBuffer<float> silence (2, (int) sampleRate);
        silence.clear();
        play (silence); // let the smoothers and the cutoff settle

        // 2^15 = 32768 samples gives FFT bins about 44100 / 32768 ≈ 1.35 Hz apart, which sets how
        // finely a peak is located.
        constexpr int order = 15;
        constexpr int size = 1 << order;
        juce::AudioBuffer<float> audio (2, size);
        audio.clear();
        audio.setSample (0, 0, 0.01f);
        audio.setSample (1, 0, 0.01f);
        play (audio);

        juce::dsp::FFT fft (order);
        std::array<float, 2> peaks {};

        for (int ch = 0; ch < 2; ++ch)
        {
            // The frequency-only transform works in place and needs twice the FFT size, so the
            // second half starts as zeros.
            std::vector<float> data ((size_t) size * 2, 0.0f);
            std::copy (audio.getReadPointer (ch), audio.getReadPointer (ch) + size, data.begin());
            fft.performFrequencyOnlyForwardTransform (data.data());
            // Bin 0 (DC) is skipped and only bins below Nyquist are searched. A peak at bin 342
            // reports 342 × 44100 / 32768 ≈ 460 Hz.
            const auto peak = std::max_element (data.begin() + 1, data.begin() + size / 2);
            peaks[(size_t) ch] = (float) std::distance (data.begin(), peak) * (float) sampleRate / (float) size;
        }

        return peaks;
    }

    KvVorel3_FilterModeEngine_SVF engine;
    // block is scratch space of maxBlock samples that each chunk is copied into and out of.
    // sources stays as cleared unless a test fills it.
    juce::AudioBuffer<float> lanes, sources, block;
};

// The noise is uniform in [-0.25, 0.25) and fixed by the seed. Renders that start from the same
// seed therefore get identical input, which the identical comparisons rely on.
juce::AudioBuffer<float> noise (int numSamples, int seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> audio (2, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

    return audio;
}

// Compares with exact float equality over a's channel and sample counts. A NaN in either buffer
// makes the result false.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;

    return true;
}

// Small signals pass the drive at a / sinF (a) with a = pi / 10.
const float driveZeroGain = 0.314159274f / juce::dsp::FastMathApproximations::sin (0.314159274f);
} // namespace

TEST (SvfEngine, ModesGiveLowBandAndHighPassWithEqualPowerBlends)
{
    // svf_cf 0.5: the filter's cutoff sits near 460 Hz at the 2x rate.
    struct Case { float mode; float lowGain; float highGain; float centreMin; };
    // Blends keep the squared weights summing to 1. Mode 0.1 gives sqrt(0.8) low-pass and
    // sqrt(0.2) band-pass, since 0.8 + 0.2 = 1.
    const Case cases[] {
        { 0.0f, 1.0f, 0.0f, 0.3f },                 // low-pass
        { 0.1f, std::sqrt (0.8f), 0.0f, 0.3f },     // mostly LP: sqrt(0.8) LP, sqrt(0.2) BP
        { 0.25f, std::sqrt (0.5f), 0.0f, 0.3f },    // LP and BP at sqrt(0.5) each
        { 0.4f, std::sqrt (0.2f), 0.0f, 0.3f },     // mostly BP
        { 0.5f, 0.0f, 0.0f, 0.5f },                 // band-pass: only the centre passes
        { 0.75f, 0.0f, std::sqrt (0.5f), 0.3f },    // BP and HP at sqrt(0.5) each
        { 0.9f, 0.0f, std::sqrt (0.8f), 0.3f },     // mostly HP
        { 1.0f, 0.0f, 1.0f, 0.3f },                 // high-pass
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode));
        SvfEngine svf;
        svf.set ("svf_cf", 0.5f);
        svf.set ("svf_mode", c.mode);

        // The right channel is measured because the stereo offset moves only the left cutoff, as
        // the offset tests show. 20 Hz and 12 kHz lie far below and above the cutoff, so they read
        // the pure LP and HP shares.
        const auto low = svf.sineGain (20.0f)[1] / driveZeroGain;
        const auto centre = svf.sineGain (460.0f)[1] / driveZeroGain;
        const auto high = svf.sineGain (12000.0f)[1] / driveZeroGain;

        EXPECT_NEAR (low, c.lowGain, 0.05f);
        EXPECT_NEAR (high, c.highGain, 0.05f);
        EXPECT_GT (centre, c.centreMin);
    }
}

// The peak frequency comes from the impulse response, and a sine at that frequency then reads the
// peak gain. With k = 1.74 at zero resonance, the expected gain is 1 / 1.74 ≈ 0.575.
TEST (SvfEngine, BandPassPeakGainIsOneOverDampingAtZeroResonance)
{
    SvfEngine svf;
    svf.set ("svf_cf", 0.5f);
    svf.set ("svf_mode", 0.5f);

    const auto peakHz = svf.impulsePeakHz()[1];
    const auto peakGain = svf.sineGain (peakHz)[1] / driveZeroGain;
    EXPECT_NEAR (peakGain, 1.0f / 1.74f, 0.02f);
}

TEST (SvfEngine, CutoffAndResonanceMapOntoFilterCoefficients)
{
    // The filter is driven directly, without the engine, so these numbers come from
    // svfUpdateCoefficients alone at 44100 Hz.
    SvfMultiModeFilter filter;
    filter.prepare ({ 44100.0, 512, 2 });

    // g = tan (fc / sampleRate): recover fc from the right channel's coefficients.
    auto cutoffHz = [&filter]
    {
        const auto c = filter.getCoefficients (1);
        // Inverts the relation in the comment above: atan of the coefficient ratio, times the
        // rate, gives the cutoff in Hz.
        return std::atan (c.a2 / c.a1) * 44100.0f;
    };

    // Full cutoff at zero resonance expects about 20060 Hz and damping k = 1.74. Full resonance
    // drops k to 0.004.
    filter.svfUpdateCoefficients (1.0f, SvfMultiModeFilter::shapeResonance (0.0f), 0.0f);
    EXPECT_NEAR (cutoffHz(), 20060.0f, 5.0f);
    EXPECT_NEAR (filter.getCoefficients (1).k, 1.74f, 1.0e-4f);

    filter.svfUpdateCoefficients (0.5f, SvfMultiModeFilter::shapeResonance (1.0f), 0.0f);
    EXPECT_NEAR (cutoffHz(), 722.0f, 1.0f);
    EXPECT_NEAR (filter.getCoefficients (1).k, 0.004f, 1.0e-5f);

    filter.svfUpdateCoefficients (0.0f, SvfMultiModeFilter::shapeResonance (0.0f), 0.0f);
    EXPECT_NEAR (cutoffHz(), 26.0f, 0.1f);
}

TEST (SvfEngine, StereoOffsetMovesTheLeftCutoffByUpToThreeOctaves)
{
    struct Case { float cutoff; float offset; float range; float leftOverRight; };
    // The offset maps linearly to (offset − 0.5) × 2 × (range + 1) octaves. Range 1 with offset
    // 0.75 gives 0.25 × 2 × 2 = 1 octave, a ratio of 2. Range 2 with offset 1 gives 3 octaves, a
    // ratio of 8.
    const Case cases[] {
        { 0.5f, 1.0f, 2.0f, 8.0f },        // three octaves up
        { 0.5f, 0.0f, 2.0f, 0.125f },      // three octaves down
        { 0.5f, 1.0f, 0.0f, 2.0f },        // range 1 octave
        { 0.5f, 0.75f, 1.0f, 2.0f },       // half the 2-octave range
        { 1.0f, 1.0f, 2.0f, 1.0f },        // held at 20065 Hz, next to the right's 20060
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("cutoff " + juce::String (c.cutoff) + " offset " + juce::String (c.offset) + " range " + juce::String (c.range));
        SvfEngine svf;
        // Band-pass mode makes the impulse-response peak sit at each channel's cutoff, so the
        // left/right peak ratio measures the offset.
        svf.set ("svf_mode", 0.5f);
        svf.set ("svf_cf", c.cutoff);
        svf.set ("svf_offset", c.offset);
        svf.set ("svf_offset_range", c.range);

        const auto peaks = svf.impulsePeakHz();
        EXPECT_NEAR (peaks[0] / peaks[1], c.leftOverRight, c.leftOverRight * 0.02f);
    }
}

TEST (SvfEngine, CentredOffsetAndBottomClampLeaveBothChannelsAlike)
{
    struct Case { float cutoff; float offset; };
    // Offset 0.5 is the centre of the mapping and moves nothing. At cutoff 0 with offset 0, the
    // left cutoff cannot go lower than the bottom, so it matches the right.
    const Case cases[] { { 0.5f, 0.5f }, { 0.0f, 0.0f } }; // centred; left held at 26 Hz

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("cutoff " + juce::String (c.cutoff) + " offset " + juce::String (c.offset));
        SvfEngine svf;
        svf.set ("svf_offset_range", 2.0f);
        svf.set ("svf_cf", c.cutoff);
        svf.set ("svf_offset", c.offset);

        auto audio = noise (8192);
        // Copying left into right gives both channels the same input, so any output difference can
        // only come from their cutoffs.
        audio.copyFrom (1, 0, audio, 0, 0, 8192);
        svf.play (audio);

        // At the bottom the left cutoff is held at 26 Hz, a rounding step from the right's.
        const auto tolerance = 1.0e-3f * audio.getRMSLevel (1, 0, 8192);
        for (int i = 0; i < 8192; ++i)
            ASSERT_NEAR (audio.getSample (0, i), audio.getSample (1, i), tolerance) << "sample " << i;
    }
}

TEST (SvfEngine, DriveSetsTheSmallSignalGainBeforeOrAfterTheFilter)
{
    struct Case { float drive; float prePost; float expectedGain; };
    // Pre and post placement expect the same small-signal gain. Drive 1 gives g = 30, normalised
    // by sinF(pi/2), so 30 × 0.314 ≈ 9.42.
    const Case cases[] {
        { 0.0f, 0.0f, driveZeroGain },                      // g = 1
        { 0.0f, 1.0f, driveZeroGain },
        { 1.0f, 0.0f, 30.0f * 0.314159274f },               // g = 30, normalised by sinF (pi / 2)
        { 1.0f, 1.0f, 30.0f * 0.314159274f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("drive " + juce::String (c.drive) + " post " + juce::String (c.prePost));
        SvfEngine svf;
        svf.set ("svf_drive", c.drive);
        svf.set ("svf_drive_prepost", c.prePost);

        // An amplitude of 1e-4 keeps even g = 30 in the small-signal region, and the tolerance is
        // 1 % of the expected gain.
        EXPECT_NEAR (svf.sineGain (200.0f, 1.0e-4f)[0], c.expectedGain, c.expectedGain * 0.01f);
    }
}

TEST (SvfEngine, LoudDriveBeforeTheFilterIsFilteredAfterItIsNot)
{
    // A loud 100 Hz tone, full drive, a low cutoff. Before the filter, the
    // drive's odd harmonics are filtered away; after it, they are what the
    // drive adds to the filtered tone, and the peak is the shaper's bound.
    struct Result { double thirdOverFundamental; float peak; };

    // Full drive on a full-scale 100 Hz tone with a low-pass cutoff of 0.3. Half a second settles,
    // then half a second of the left channel is analysed at 100 Hz and 300 Hz.
    const auto run = [] (float prePost)
    {
        SvfEngine svf;
        svf.set ("svf_drive", 1.0f);
        svf.set ("svf_drive_prepost", prePost);
        svf.set ("svf_cf", 0.3f);
        svf.set ("svf_mode", 0.0f);

        const int settle = (int) sampleRate / 2, measure = (int) sampleRate / 2;
        juce::AudioBuffer<float> audio (2, settle + measure);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, (float) std::sin (juce::MathConstants<double>::twoPi * 100.0 * i / sampleRate));

        svf.play (audio);
        const std::vector<float> tail (audio.getReadPointer (0) + settle, audio.getReadPointer (0) + settle + measure);
        const auto fundamental = kvtest::magnitudeAt (tail, 100.0, sampleRate);
        const auto third = kvtest::magnitudeAt (tail, 300.0, sampleRate);
        // getEnd of findMinMax is the largest sample in the measured span.
        return Result { third / fundamental, audio.findMinMax (0, settle, measure).getEnd() };
    };

    const auto pre = run (0.0f);
    const auto post = run (1.0f);

    // After the filter, the third harmonic must exceed 10 % of the fundamental and be more than
    // four times its share when the drive comes first.
    EXPECT_GT (post.thirdOverFundamental, 0.1);
    EXPECT_GT (post.thirdOverFundamental, 4.0 * pre.thirdOverFundamental);
    EXPECT_LE (post.peak, 2.0f * 1.05f); // the shaper's bound of 1, doubled after downsampling
    EXPECT_GT (pre.peak, 0.0f);
}

TEST (SvfEngine, DriveSaturatesLoudSignals)
{
    SvfEngine svf;
    // With g = 19.56, the loud measurement is expected below half the quiet gain, showing that the
    // sine shaper compresses.
    svf.set ("svf_drive", 0.8f); // g = 19.56: full scale drives the sine to about pi
    const auto quiet = svf.sineGain (200.0f, 1.0e-4f)[0];
    const auto loud = svf.sineGain (200.0f, 1.0f)[0];

    EXPECT_LT (loud, 0.5f * quiet);
    EXPECT_LT (loud, 2.5f);
}

TEST (SvfEngine, SineDriveStaysBoundedFarBeyondFullScale)
{
    // At drive 1 an input of 1.5 sends the sine to about 14 rad; the shaper
    // must keep folding like a sine there, never exceed its normalised peak.
    juce::AudioBuffer<float> buffer (1, 4096);
    juce::dsp::AudioBlock<float> block (buffer);

    // The ramp runs linearly from −4 to +4 over 4096 samples, far past full scale on both sides.
    for (size_t i = 0; i < 4096; ++i)
        block.setSample (0, (int) i, -4.0f + 8.0f * (float) i / 4095.0f);

    // sineDrive is called statically on the block in place, with no engine state involved.
    KvVorel3_FilterModeEngine_SVF::sineDrive (block, 30.0f);

    EXPECT_LE (block.findMinAndMax().getEnd(), 1.0f + 1.0e-3f);
    EXPECT_GE (block.findMinAndMax().getStart(), -1.0f - 1.0e-3f);
}

TEST (SvfEngine, LfoDepthAtCentreLeavesTheCutoffAlone)
{
    // Each render uses a fresh engine and the same noise seed, so any difference comes only from
    // the LFO settings.
    auto render = [] (float wave, float rate, float depth)
    {
        SvfEngine svf;
        svf.set ("svf_cf", 0.4f);
        svf.set ("svf_lfo_wave", wave);
        svf.set ("svf_lfo_rate", rate);
        svf.set ("svf_lfo_depth", depth);
        auto audio = noise (16384);
        svf.play (audio);
        return audio;
    };

    // Depth 0.5 is expected to produce output identical to no LFO, whatever the wave and rate.
    // Depth 1 must change it.
    const auto still = render (0.0f, 0.0f, 0.5f);
    EXPECT_TRUE (identical (still, render (6.0f, 1.0f, 0.5f)));
    EXPECT_TRUE (identical (still, render (7.0f, 0.7f, 0.5f)));
    EXPECT_FALSE (identical (still, render (6.0f, 1.0f, 1.0f)));
}

TEST (SvfEngine, SyncedLfoFollowsTheHostPositionWhilePlaying)
{
    SvfEngine svf;
    svf.set ("svf_lfo_sync", 1.0f);
    // Division 12 at 120 bpm is one cycle per beat, i.e. 2 Hz.
    svf.set ("svf_lfo_syncrate", 12.0f); // one cycle per beat at 120 bpm
    svf.engine.setBpm (120.0f);
    svf.engine.reset(); // as when the engine becomes active: the rate starts at its target

    juce::AudioBuffer<float> audio (2, blockSize);
    audio.clear();

    // At 2 Hz one 256-sample block advances the phase by 2 × 256 / 44100 ≈ 0.0116.
    const auto stepPerBlock = 2.0f * blockSize / (float) sampleRate;
    // The expected phase is the fractional beat position (13.3 → 0.3) plus one block's advance,
    // since each play here is a single block.
    svf.play (audio, true, 13.3f);
    EXPECT_NEAR (svf.engine.getLfo().getPhase(), 0.3f + stepPerBlock, 1.0e-4f);

    svf.play (audio, true, 2.9f);
    EXPECT_NEAR (svf.engine.getLfo().getPhase(), 0.9f + stepPerBlock, 1.0e-4f);

    // Stopped: the phase runs on from where it was.
    svf.play (audio, false, 0.0f);
    // Stopped, the position is ignored and the phase advances a further block from 0.3 + step…
    // from 0.9 + step, to 0.9 + 2 × step.
    EXPECT_NEAR (svf.engine.getLfo().getPhase(), 0.9f + 2.0f * stepPerBlock, 1.0e-4f);

    // At 60 bpm "1/4" is 1 Hz and the position still picks the phase within the beat.
    svf.engine.setBpm (60.0f);
    svf.play (audio, true, 5.5f);
    // At 60 bpm the rate halves to 1 Hz, so the per-block step halves too, and position 5.5 sets
    // the phase to 0.5.
    EXPECT_NEAR (svf.engine.getLfo().getPhase(), 0.5f + stepPerBlock / 2.0f, 1.0e-3f);
}

TEST (SvfEngine, SampleRatesBelowOneThousandBehaveAsOneThousand)
{
    // The noise is independent of the rate, so every render gets identical input and only the
    // engine's rate handling differs.
    auto render = [] (double rate)
    {
        SvfEngine svf (rate);
        svf.set ("svf_cf", 0.3f);
        svf.set ("svf_lfo_depth", 0.8f);
        auto audio = noise (4096);
        svf.play (audio);
        return audio;
    };

    const auto atThousand = render (1000.0);
    // 500 and 999 must match 1000 exactly, while 2000 must differ, so only rates below 1000 are
    // raised.
    EXPECT_TRUE (identical (render (500.0), atThousand));
    EXPECT_TRUE (identical (render (999.0), atThousand));
    EXPECT_FALSE (identical (render (2000.0), atThousand));
}

TEST (SvfEngine, CutoffGlidesUpFromTheBottomAfterReset)
{
    SvfEngine svf;
    svf.set ("svf_cf_smth", 1.0f); // 0.48 s smoothing

    // The 6 kHz tone at amplitude 0.01 is judged by the RMS of the final block, so a low cutoff
    // shows up as a quiet result.
    auto highSineBlocks = [&svf] (int numBlocks)
    {
        juce::AudioBuffer<float> audio (2, numBlocks * blockSize);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, 0.01f * (float) std::sin (juce::MathConstants<double>::twoPi * 6000.0 * i / sampleRate));

        svf.play (audio);
        return audio.getRMSLevel (0, audio.getNumSamples() - blockSize, blockSize);
    };

    const auto firstBlock = highSineBlocks (1);
    // 1200 blocks is 307200 samples, about 7 s, far longer than the 0.48 s smoothing time, so the
    // cutoff has reached its target.
    const auto settled = highSineBlocks (1200);
    EXPECT_LT (firstBlock, 0.01f * settled);

    // After reset the smoothed cutoff must be exactly 0, and the next block again starts from the
    // bottom and is quiet.
    svf.engine.reset();
    EXPECT_EQ (svf.engine.getFilter().getCutoffSmoothed(), 0.0f);
    EXPECT_LT (highSineBlocks (1), 0.01f * settled);
}

TEST (SvfEngine, RecoversFromNonFiniteInput)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        for (const auto post : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (juce::String (bad) + " post " + juce::String (post));
            SvfEngine svf;
            svf.set ("svf_drive_prepost", post);
            svf.set ("svf_reso", 0.9f);

            auto audio = noise (4 * blockSize);
            // The bad samples land in the last block: the left one at its sample 100, the right
            // one at its final sample.
            audio.setSample (0, 3 * blockSize + 100, bad);
            audio.setSample (1, 4 * blockSize - 1, bad);
            svf.play (audio);

            auto after = noise (8 * blockSize, 2);
            svf.play (after);

            // The oversampler's filters flush within a block; from the second block on all is finite.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = blockSize; i < after.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (after.getSample (ch, i))) << "channel " << ch << " sample " << i;

            // Besides being finite, the left output must still carry signal (RMS above 0.01 over
            // blocks 1–7) rather than going silent.
            EXPECT_GT (after.getRMSLevel (0, blockSize, 7 * blockSize), 0.01f);
        }
    }
}

TEST (SvfEngine, OutputIgnoresTheModulationSourceBuffer)
{
    // busy gets random values in [-1, 1) across its whole 2 × 256 source buffer, while quiet keeps
    // it cleared. Identical output then shows that the sources argument leaves the audio
    // unchanged.
    SvfEngine quiet, busy;
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            busy.sources.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    for (auto* svf : { &quiet, &busy })
    {
        svf->set ("svf_cf", 0.6f);
        svf->set ("svf_mode", 0.3f);
    }

    auto a = noise (8192);
    auto b = noise (8192);
    quiet.play (a);
    busy.play (b);
    EXPECT_TRUE (identical (a, b));
}

TEST (SvfEngine, ProcessAllocatesNothing)
{
    SvfEngine svf;
    svf.set ("svf_lfo_wave", 7.0f);
    svf.set ("svf_lfo_depth", 0.9f);
    svf.set ("svf_lfo_sync", 1.0f);
    auto audio = noise (blockSize * 20);
    // This warm-up pass runs before the counter exists, so allocations made on first use are not
    // counted.
    svf.play (audio); // first use of everything

    // The ids are built before the counter starts, so constructing these strings does not count as
    // an allocation during processing.
    const juce::String cutoffId ("svf_cf"), divisionId ("svf_lfo_syncrate");

    // Both stopped and playing runs cover bpm changes, cutoff and division changes, reset, and the
    // synced LFO reading ppq.
    for (const auto playing : { false, true })
    {
        auto more = noise (blockSize * 20, 3);
        kvtest::AllocationCounter counter;
        svf.engine.setBpm (97.0f);
        svf.engine.parameterChanged (cutoffId, 0.2f);
        svf.engine.parameterChanged (divisionId, 3.0f);
        svf.play (more, playing, 12.5f);
        svf.engine.reset();
        svf.play (more, playing, 13.5f);
        EXPECT_EQ (counter.getCount(), 0u) << "first allocation of " << counter.getFirstSize() << " bytes";
    }
}

TEST (SvfEngine, LargerBlockThanPreparedIsProcessedInPieces)
{
    // Prepared for 64 samples, the engine then gets 1000 in one process call, bypassing play's
    // chunking.
    SvfEngine svf (sampleRate, 64);
    juce::AudioBuffer<float> audio = noise (1000);
    juce::dsp::AudioBlock<float> view (audio);
    svf.engine.process (juce::dsp::ProcessContextReplacing<float> (view), svf.sources, 0.0f, false, 1000);

    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE (std::isfinite (audio.getSample (0, i)));
    // The second half must still carry signal, not just be finite.
    EXPECT_GT (audio.getRMSLevel (0, 500, 500), 0.01f);
}

TEST (SvfEngine, CutoffSmoothingTimes)
{
    struct Case { float x; float seconds; };
    // The expected times rise steeply near the top of the range: 0.03 s at 0.5, 0.1506 s at 0.75
    // and 0.48 s at 1.
    const Case cases[] { { 0.0f, 0.006f }, { 0.25f, 0.018f }, { 0.5f, 0.03f }, { 0.75f, 0.1506f }, { 1.0f, 0.48f } };

    for (const auto& c : cases)
        EXPECT_NEAR (KvVorel3_FilterModeEngine_SVF::svfCutoffSmoothTime (c.x), c.seconds, 1.0e-4f) << "x " << c.x;
}
