/*
 * Benchmarks the audio path over a grid of sample rates and block sizes: for each pair it
 * registers a bare block copy, a 2x oversampler round trip, and the processor once per named
 * parameter configuration. Every case takes its input from a NoiseFeed, so all of them pay the
 * same copy cost and see identical noise. The counters report stereo frames per second, which the
 * reporter in BenchMain.cpp compares across cases of the same rate and block size.
 */
#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include "BenchConfig.h"

using namespace kvbench;

namespace
{
/** Hands out consecutive blocks of a long stretch of noise, so that every
    case sees the same varied input. */
struct NoiseFeed
{
    // The source holds 64 blocks and is reused in a loop; with blockSize 32 that is 2048 samples
    // per channel.
    explicit NoiseFeed (int blockSizeToUse) : blockSize (blockSizeToUse), source (2, blockSizeToUse * 64), buffer (2, blockSizeToUse)
    {
        fillNoise (source);
    }

    juce::AudioBuffer<float>& next()
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, offset, blockSize);

        // Offsets stay multiples of blockSize, and the source is an exact multiple of it, so the
        // copy never runs past the end: with 32 the offsets go 0, 32, ... 2016, then back to 0.
        offset = (offset + blockSize) % source.getNumSamples();
        return buffer;
    }

    int blockSize, offset = 0;
    juce::AudioBuffer<float> source, buffer;
};

// Each iteration processes one block; the counters report stereo frames.
void setFrameCounters (benchmark::State& state, int blockSize, double sampleRate)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["rate"] = sampleRate;
    state.counters["block"] = blockSize;
}

void processorBench (benchmark::State& state, const Configuration* config, double sampleRate, int blockSize)
{
    Kvvorel3_freeAudioProcessor processor;
    // Parameters are set before prepareToPlay, so the processor prepares with them already in
    // place.
    apply (processor, *config);
    processor.prepareToPlay (sampleRate, blockSize);

    NoiseFeed feed (blockSize);
    juce::MidiBuffer midi;

    // Settle the smoothers and the fade-in before measuring.
    for (int i = 0; i < 200; ++i)
        processor.processBlock (feed.next(), midi);

    for (auto _ : state)
    {
        auto& buffer = feed.next();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrameCounters (state, blockSize, sampleRate);
}

void oversamplerRoundTrip (benchmark::State& state, double sampleRate, int blockSize)
{
    // Two channels, factor 1 (a doubling of the rate), a half-band equiripple FIR, and not in
    // max-quality mode.
    juce::dsp::Oversampling<float> oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, false);
    oversampler.initProcessing ((size_t) blockSize);

    NoiseFeed feed (blockSize);

    for (auto _ : state)
    {
        auto& buffer = feed.next();
        juce::dsp::AudioBlock<float> block (buffer);
        auto up = oversampler.processSamplesUp (block);
        up.multiplyBy (0.5f); // trivial work at the doubled rate
        // The downsampled result is written back into block, and so into buffer, which means the
        // read pointer below covers the whole round trip.
        oversampler.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrameCounters (state, blockSize, sampleRate);
}

void plainCopy (benchmark::State& state, double sampleRate, int blockSize)
{
    // Only the feed's copy is timed here, which is the floor every other case also pays.
    NoiseFeed feed (blockSize);

    for (auto _ : state)
    {
        auto& buffer = feed.next();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrameCounters (state, blockSize, sampleRate);
}

const bool registered = []
{
    for (double rate : sampleRates)
    {
        for (int block : blockSizes)
        {
            // Names take the form case/rate/block, e.g. copy/44100/32; BenchMain.cpp splits them
            // at the slashes.
            const auto suffix = "/" + std::to_string ((int) rate) + "/" + std::to_string (block);

            benchmark::RegisterBenchmark (("copy" + suffix).c_str(), plainCopy, rate, block);
            benchmark::RegisterBenchmark (("oversampler" + suffix).c_str(), oversamplerRoundTrip, rate, block);

            // Each pair gets the copy, the oversampler and three configurations, so 15 pairs times
            // 5 cases make 75 benchmarks. The pointer stays valid because configurations() returns
            // a function-local static.
            for (const auto& config : configurations())
                benchmark::RegisterBenchmark ((std::string (config.name) + suffix).c_str(), processorBench, &config, rate, block);
        }
    }
    return true;
}();
} // namespace
