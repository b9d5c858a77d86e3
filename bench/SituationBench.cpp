#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <set>

#include "BenchConfig.h"

using namespace kvbench;

// Two everyday situations that must not multiply the cost of a block: host
// automation (every parameter set on the audio thread between blocks) and a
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

/** What a host sends when it automates every parameter at once: before each
    block, each parameter (switches and choices too) gets a fresh random
    normalised value. The values are drawn before timing starts, from a table
    long enough not to repeat in step with the input. */
struct AutomationTable
{
    AutomationTable (size_t numParametersToSet, size_t numRowsToUse) : numParameters (numParametersToSet), numRows (numRowsToUse)
    {
        juce::Random random (7);
        values.resize (numParameters * numRows);

        for (auto& v : values)
            v = random.nextFloat();
    }

    const float* row (size_t index) const { return values.data() + (index % numRows) * numParameters; }

    size_t numParameters, numRows;
    std::vector<float> values;
};

/** Stands for the wrapper's own listener on the processor: JUCE's VST2 and
    VST3 wrappers hear of every change and drop the ones the host made. */
struct WrapperListener : juce::AudioProcessorListener
{
    static inline thread_local bool inHostChange = false;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        if (inHostChange)
            return;

        ++changesToTellHost;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int changesToTellHost = 0;
};

/** As JUCE's VST2 and VST3 wrappers apply a host's value: skipped when
    unchanged, otherwise the parameter and then its listeners. */
void setAsHostDoes (juce::AudioProcessorParameter& parameter, float value)
{
    if (parameter.getValue() == value)
        return;

    const juce::ScopedValueSetter<bool> inHostChange (WrapperListener::inHostChange, true);
    parameter.setValueNotifyingHost (value);
}

/** The processor as a host's wrapper holds it: prepared, with the wrapper's
    listener on it. */
struct WrappedProcessor
{
    WrappedProcessor (double sampleRate, int blockSize)
    {
        processor.addListener (&wrapper);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ~WrappedProcessor() { processor.removeListener (&wrapper); }

    Kvvorel3_freeAudioProcessor processor;
    WrapperListener wrapper;
};

/** The processor takes the path of host automation only off the message
    thread: false, with the bench skipped, when this thread is the message thread. */
bool offTheMessageThread (benchmark::State& state)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread())
    {
        state.SkipWithError ("needs a message thread other than this one");
        return false;
    }

    return true;
}

void automationBench (benchmark::State& state, const char* onlyId, double sampleRate, int blockSize)
{
    if (! offTheMessageThread (state))
        return;

    WrappedProcessor wrapped (sampleRate, blockSize);
    auto& processor = wrapped.processor;

    std::vector<juce::AudioProcessorParameter*> parameters;

    for (auto* p : processor.getParameters())
        if (onlyId == nullptr || (p != nullptr && dynamic_cast<juce::RangedAudioParameter&> (*p).paramID == onlyId))
            parameters.push_back (p);

    const AutomationTable table (parameters.size(), 1021);
    Feed feed (blockSize, 1.0f);
    juce::MidiBuffer midi;

    for (int i = 0; i < 200; ++i)
        processor.processBlock (feed.next(), midi);

    size_t turn = 0;

    for (auto _ : state)
    {
        const auto* values = table.row (turn++);

        for (size_t i = 0; i < parameters.size(); ++i)
            setAsHostDoes (*parameters[i], values[i]);

        auto& buffer = feed.next();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["parameters"] = (double) parameters.size();
}

/** The cost of one host change, step by step, without the block: the floor
    (an atomic store), the processor's routing alone, the parameter's own
    setValue (its value, the tree's adapter, the routing) and the whole host
    path (with the parameter's listeners and the wrapper's). */
enum class ChangeStep
{
    atomicStore,
    routing,
    setValue,
    hostPath
};

void changeStepBench (benchmark::State& state, ChangeStep step)
{
    if (! offTheMessageThread (state))
        return;

    WrappedProcessor wrapped (48000.0, 64);
    auto& processor = wrapped.processor;

    std::vector<juce::RangedAudioParameter*> parameters;

    for (auto* p : processor.getParameters())
        parameters.push_back (&dynamic_cast<juce::RangedAudioParameter&> (*p));

    // One block first: the processor notes the thread that renders.
    Feed feed (64, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (feed.next(), midi);

    const AutomationTable table (parameters.size(), 1021);
    std::vector<std::atomic<float>> floor (parameters.size());
    size_t turn = 0;

    for (auto _ : state)
    {
        const auto* values = table.row (turn++);

        for (size_t i = 0; i < parameters.size(); ++i)
        {
            auto& parameter = *parameters[i];

            switch (step)
            {
                case ChangeStep::atomicStore: floor[i].store (values[i], std::memory_order_relaxed); break;
                case ChangeStep::routing:     processor.parameterChanged (parameter.paramID, parameter.convertFrom0to1 (values[i])); break;
                case ChangeStep::setValue:    parameter.setValue (values[i]); break;
                case ChangeStep::hostPath:    setAsHostDoes (parameter, values[i]); break;
            }
        }
    }

    state.SetItemsProcessed (state.iterations() * (int64_t) parameters.size());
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

    // Per change, so outside the table.
    benchmark::RegisterBenchmark ("change_step/atomic_store", changeStepBench, ChangeStep::atomicStore);
    benchmark::RegisterBenchmark ("change_step/routing", changeStepBench, ChangeStep::routing);
    benchmark::RegisterBenchmark ("change_step/set_value", changeStepBench, ChangeStep::setValue);
    benchmark::RegisterBenchmark ("change_step/host_path", changeStepBench, ChangeStep::hostPath);

    return true;
}();
} // namespace
