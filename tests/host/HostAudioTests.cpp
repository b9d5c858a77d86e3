/*
 * Loads each built module through PluginHost and renders generated stereo signals with play. The
 * tests check the latency reported after prepareToPlay, silence, low-pass attenuation, the
 * resonator's peak and pan, and oversized blocks against blocks of the announced size. Each test
 * loads, sets parameters by name, prepares, renders and releases, once per module.
 */
#include "HostFixture.h"
#include "support/MessagePump.h"

using namespace kvhost;

namespace
{
/** RMS of one channel of a buffer. */
float rms (const juce::AudioBuffer<float>& b, int channel) { return b.getRMSLevel (channel, 0, b.getNumSamples()); }

/** Plays a sine of `frequency` long enough to settle and returns the RMS of the
    last block, per channel. */
std::pair<float, float> sineRms (juce::AudioPluginInstance& instance, double sampleRate, float frequency, int blockSize = 512)
{
    // Phase step in radians per sample; for 100 Hz at 44100 Hz it is about 0.01425.
    const auto w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    // 120 blocks of 512, about 1.4 s at 44.1 kHz, run before the last one is measured; the phase
    // follows the running sample index, so blocks join without a jump.
    const auto last = play (instance, 120, blockSize, [w] (int64_t n)
                            { const auto s = 0.25f * (float) std::sin (w * (double) n); return std::pair { s, s }; });
    EXPECT_TRUE (allFinite (last));
    EXPECT_LE (last.getMagnitude (0, last.getNumSamples()), 5.0f);
    return { rms (last, 0), rms (last, 1) };
}

class HostAudio : public ::testing::TestWithParam<ModuleUnderTest>
{
protected:
    PluginHost host;
};
} // namespace

TEST_P (HostAudio, ReportsFilterPlusLookaheadLatencyAfterPrepare)
{
    struct Case
    {
        double rate;
        float limiter;
        int lookahead;
    };

    // The lookahead is 44 and 48 samples, about 1 ms at each rate; with the limiter off only the
    // filter's 31 samples remain.
    for (const auto& c : { Case { 44100.0, 1.0f, 44 }, Case { 48000.0, 1.0f, 48 }, Case { 48000.0, 0.0f, 0 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + (c.limiter > 0 ? " limiter on" : " limiter off"));
        auto instance = host.load (GetParam(), c.rate, 512);
        ASSERT_NE (instance, nullptr);

        // Set before prepareToPlay, so prepare sees the limiter state that the expected latency
        // assumes.
        setParameterByName (*instance, "Output Limit", c.limiter);
        instance->prepareToPlay (c.rate, 512);

        // The 2x half-band oversampler of the filter engines adds 31 samples.
        const int expected = 31 + c.lookahead;

        // VST3 announces a latency change through the host's message loop.
        for (int waited = 0; instance->getLatencySamples() != expected && waited < 20000; waited += 10)
            kvtest::pumpMessages (10);

        // The loop above pumps up to 2000 times for 10 ms, about 20 s, and stops once the value
        // matches; a timeout shows up here.
        EXPECT_EQ (instance->getLatencySamples(), expected);
        instance->releaseResources();
    }
}

TEST_P (HostAudio, SilenceStaysSilentAndFinite)
{
    auto instance = host.load (GetParam());
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);

    float peak = 0.0f;
    play (*instance, 100, 512, [] (int64_t) { return std::pair { 0.0f, 0.0f }; },
          [&] (const juce::AudioBuffer<float>& b)
          {
              // A fatal failure inside the callback only leaves the callback; play goes on with
              // the remaining blocks.
              ASSERT_TRUE (allFinite (b));
              peak = juce::jmax (peak, b.getMagnitude (0, b.getNumSamples()));
          });

    EXPECT_LT (peak, 1.0e-6f);
    instance->releaseResources();
}

TEST_P (HostAudio, LowPassAtLowCutoffRemovesHighFrequencies)
{
    auto instance = host.load (GetParam());
    ASSERT_NE (instance, nullptr);

    setParameterByName (*instance, "Filter Mode", 0.0f);
    setParameterByName (*instance, "SVF Mode", 0.0f);
    setParameterByName (*instance, "SVF Cutoff", 0.35f);
    setParameterByName (*instance, "SVF LFO Depth", 0.5f);
    // Normalised values, all set before prepareToPlay; the limiter is off, so only the filter
    // shapes the levels.
    setParameterByName (*instance, "Output Limit", 0.0f);
    instance->prepareToPlay (44100.0, 512);

    const auto low = sineRms (*instance, 44100.0, 100.0f);
    // Same instance as the 100 Hz run; each call's 120 blocks give the filter time to settle on
    // the new tone.
    const auto high = sineRms (*instance, 44100.0, 8000.0f);

    EXPECT_GT (low.first, 0.05f);
    EXPECT_LT (high.first, low.first * 0.05f) << "8 kHz should be at least 26 dB down";
    EXPECT_LT (high.second, low.second * 0.05f);
    instance->releaseResources();
}

TEST_P (HostAudio, ResonatorWithEqAndPanRingsAroundItsBandsAndPans)
{
    auto instance = host.load (GetParam());
    ASSERT_NE (instance, nullptr);

    setParameterByName (*instance, "Filter Mode", 1.0f);
    setParameterByName (*instance, "RESO Reso", 0.9f);
    setParameterByName (*instance, "EQ ON/OFF", 1.0f);
    setParameterByName (*instance, "Filter Pan", 0.15f);
    setParameterByName (*instance, "Output Limit", 0.0f);
    instance->prepareToPlay (44100.0, 512);

    // All three bands sit at the same setting; find where the response peaks.
    float bestLevel = 0.0f, bestFrequency = 0.0f, lowest = 1.0e9f;
    // Steps by a quarter up to below 12 kHz: 100, 125, 156.25 Hz and so on, 22 frequencies ending
    // near 10.8 kHz.
    for (float f = 100.0f; f < 12000.0f; f *= 1.25f)
    {
        const auto [l, r] = sineRms (*instance, 44100.0, f);
        if (l + r > bestLevel)
        {
            bestLevel = l + r;
            bestFrequency = f;
        }
        lowest = juce::jmin (lowest, l + r);
    }

    // A factor of 8 is about 18 dB between the loudest and the quietest step.
    EXPECT_GT (bestLevel, 8.0f * lowest) << "peak at " << bestFrequency << " Hz";

    const auto [left, right] = sineRms (*instance, 44100.0, bestFrequency);
    EXPECT_GT (left, 2.0f * right) << "pan 0.15 leans left";
    instance->releaseResources();
}

TEST_P (HostAudio, BlocksLongerThanAnnouncedSoundAsBlocksOfTheAnnouncedSize)
{
    // Hosts that render offline or change their buffer size on the fly send
    // blocks past the maximum they announced; the same input in blocks of the
    // announced size is the reference.
    constexpr int announced = 512;
    // The sizes add up to 14336, exactly 28 blocks of 512, so the reference render ends on a block
    // edge and neither render copies past the input.
    const int sizes[] = { 4096, announced, 1024, 8192, announced };
    int total = 0;
    for (const auto size : sizes)
        total += size;

    juce::AudioBuffer<float> input (2, total);
    // Fixed seed, so the input is the same on every run; samples lie in [-0.5, 0.5).
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
            input.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

    // Each block is copied from input at start, processed in place and copied back to the same
    // place.
    auto render = [&] (juce::AudioPluginInstance& instance, auto nextBlockSize)
    {
        juce::AudioBuffer<float> output (2, total);
        juce::MidiBuffer midi;

        for (int start = 0, block = 0; start < total; ++block)
        {
            const auto size = nextBlockSize (block);
            juce::AudioBuffer<float> buffer (2, size);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input, ch, start, size);

            instance.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, start, buffer, ch, 0, size);
            start += size;
        }

        return output;
    };

    // Two separate instances, so neither render starts from state the other left; both are created
    // and prepared for 512.
    auto reference = host.load (GetParam(), 44100.0, announced);
    auto oversized = host.load (GetParam(), 44100.0, announced);
    ASSERT_NE (reference, nullptr);
    ASSERT_NE (oversized, nullptr);
    reference->prepareToPlay (44100.0, announced);
    oversized->prepareToPlay (44100.0, announced);

    const auto expected = render (*reference, [] (int) { return announced; });
    const auto actual = render (*oversized, [&] (int block) { return sizes[block]; });

    ASSERT_TRUE (allFinite (actual));
    for (int ch = 0; ch < 2; ++ch)
    {
        float worst = 0.0f;
        for (int i = 0; i < total; ++i)
            worst = juce::jmax (worst, std::abs (actual.getSample (ch, i) - expected.getSample (ch, i)));

        EXPECT_LE (worst, 1.0e-5f) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P (BothFormats, HostAudio, bothModules(), moduleName);
