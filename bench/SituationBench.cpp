#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <set>

#include "BenchConfig.h"

using namespace kvbench;

// Two everyday situations that must not multiply the cost of a block: host
// automation (parameterChanged on the audio thread between blocks) and a
// broken plug-in upstream sending huge values. Each is registered with the
// static defaults of the same rate and block size, which the table divides by.
namespace
{
struct Feed
{
    Feed (int blockSizeToUse, float scale) : blockSize (blockSizeToUse), source (2, juce::jmax (4096, blockSizeToUse * 64)), buffer (2, blockSizeToUse)
    {
        fillNoise (source);
        source.applyGain (scale);
    }

    juce::AudioBuffer<float>& next()
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, offset, blockSize);

        offset = (offset + blockSize) % (source.getNumSamples() - blockSize);
        return buffer;
    }

    int blockSize, offset = 0;
    juce::AudioBuffer<float> source, buffer;
};

/** What a host sends while automating a parameter along a gentle line: a
    continuous parameter moves a little every block, a stepped one is sent
    its current step. Values are in the parameter's own units, with the
    parameter's own ID, as the parameter tree passes them to the processor. */
struct AutomationLane
{
    const juce::String* id;
    float values[2];
};

std::vector<AutomationLane> automationLanes (Kvvorel3_freeAudioProcessor& processor, const juce::StringArray& only = {})
{
    std::vector<AutomationLane> lanes;

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (ranged == nullptr || (! only.isEmpty() && ! only.contains (ranged->paramID)))
            continue;

        const auto& range = ranged->getNormalisableRange();
        const auto current = range.convertFrom0to1 (ranged->getValue());
        const auto step = range.interval > 0.0f ? 0.0f : 1.0e-3f * (range.end - range.start);
        const auto moved = current + step <= range.end ? current + step : current - step;
        lanes.push_back ({ &ranged->paramID, { current, moved } });
    }

    return lanes;
}

void automationBench (benchmark::State& state, const char* onlyId, double sampleRate, int blockSize)
{
    Kvvorel3_freeAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    const auto lanes = automationLanes (processor, onlyId != nullptr ? juce::StringArray (onlyId) : juce::StringArray());
    Feed feed (blockSize, 1.0f);
    juce::MidiBuffer midi;

    for (int i = 0; i < 200; ++i)
        processor.processBlock (feed.next(), midi);

    size_t turn = 0;

    for (auto _ : state)
    {
        for (const auto& lane : lanes)
            processor.parameterChanged (*lane.id, lane.values[turn]);

        turn ^= 1;
        auto& buffer = feed.next();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void staticBench (benchmark::State& state, const Configuration* config, float inputScale, double sampleRate, int blockSize)
{
    Kvvorel3_freeAudioProcessor processor;
    apply (processor, *config);
    processor.prepareToPlay (sampleRate, blockSize);

    Feed feed (blockSize, inputScale);
    juce::MidiBuffer midi;

    for (int i = 0; i < 200; ++i)
        processor.processBlock (feed.next(), midi);

    for (auto _ : state)
    {
        auto& buffer = feed.next();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void oversamplerBench (benchmark::State& state, double /*sampleRate*/, int blockSize)
{
    juce::dsp::Oversampling<float> oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, false);
    oversampler.initProcessing ((size_t) blockSize);
    Feed feed (blockSize, 1.0f);

    for (auto _ : state)
    {
        juce::dsp::AudioBlock<float> block (feed.next());
        auto up = oversampler.processSamplesUp (block);
        up.multiplyBy (0.5f);
        oversampler.processSamplesDown (block);
        benchmark::DoNotOptimize (block.getChannelPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

const Configuration& defaultsConfiguration()
{
    return configurations().front();
}

// ±1e30 on both channels, limiter off, both levels at maximum.
const Configuration& hugeInputConfiguration()
{
    static const Configuration config { "recovery", { { "out_lim", 0.0f }, { "in_lev", 1.0f }, { "out_lev", 1.0f } } };
    return config;
}

const bool registered = []
{
    struct Situation
    {
        const char* name;
        double rate;
        int block;
        std::function<void (benchmark::State&)> run;
    };

    const std::vector<Situation> situations {
        { "automate_all", 48000.0, 64, [] (benchmark::State& s) { automationBench (s, nullptr, 48000.0, 64); } },
        { "automate_all", 48000.0, 16, [] (benchmark::State& s) { automationBench (s, nullptr, 48000.0, 16); } },
        // The costliest to find by name before: late in the last list.
        { "automate_one", 48000.0, 1, [] (benchmark::State& s) { automationBench (s, "reso_envf_gain", 48000.0, 1); } },
        { "recovery", 192000.0, 16, [] (benchmark::State& s) { staticBench (s, &hugeInputConfiguration(), 2.0e30f, 192000.0, 16); } },
    };

    // The static reference for each size, unless the main table has it already.
    std::set<std::pair<int, int>> sizes;

    for (const auto& s : situations)
    {
        const auto suffix = "/" + std::to_string ((int) s.rate) + "/" + std::to_string (s.block);
        benchmark::RegisterBenchmark ((s.name + suffix).c_str(), s.run);

        if (! sizes.insert ({ (int) s.rate, s.block }).second)
            continue;

        const bool inMainTable = std::find (std::begin (sampleRates), std::end (sampleRates), s.rate) != std::end (sampleRates)
                                 && std::find (std::begin (blockSizes), std::end (blockSizes), s.block) != std::end (blockSizes);

        if (inMainTable)
            continue;

        benchmark::RegisterBenchmark (("oversampler" + suffix).c_str(), oversamplerBench, s.rate, s.block);
        benchmark::RegisterBenchmark (("defaults" + suffix).c_str(), staticBench, &defaultsConfiguration(), 1.0f, s.rate, s.block);
    }

    return true;
}();
} // namespace
