#pragma once

#include "host/HostFixture.h"

#include <vector>

namespace kvplatform
{
/** One fixed playing session: parameter settings, an input and a block size
    that every platform's build renders the same way, so two builds can be
    compared sample by sample. */
struct Scenario
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
};

inline const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> all {
        { "svf",
          { { "Filter Mode", 0.0f }, { "SVF Mode", 0.0f }, { "SVF Cutoff", 0.55f }, { "SVF Reso", 0.4f },
            { "SVF Drive", 0.3f }, { "SVF LFO Depth", 0.8f }, { "SVF LFO Rate", 0.6f },
            { "EQ ON/OFF", 1.0f }, { "EQ Low Gain", 0.7f }, { "EQ High Gain", 0.35f }, { "Filter Pan", 0.4f } } },
        { "reso",
          { { "Filter Mode", 1.0f }, { "RESO Reso", 0.5f }, { "RESO Spread", 0.3f }, { "RESO Envf Dep", 0.75f },
            { "RESO Drive On/Off", 1.0f }, { "RESO Drive", 0.4f }, { "Input Lev", 0.6f } } },
    };
    return all;
}

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int numBlocks = 160;

/** Noise from a fixed integer generator plus two sines: identical input on every platform. */
inline std::pair<float, float> inputFrame (int64_t n)
{
    auto hash = [] (uint32_t x)
    {
        x ^= x >> 16; x *= 0x7feb352dU; x ^= x >> 15; x *= 0x846ca68bU; x ^= x >> 16;
        return (float) (x & 0xffffff) / (float) 0x1000000 - 0.5f;
    };

    const auto t = (double) n / sampleRate;
    const auto tone = 0.2 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t)
                    + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 3100.0 * t);
    return { (float) tone + 0.3f * hash ((uint32_t) (2 * n)), (float) tone + 0.3f * hash ((uint32_t) (2 * n + 1)) };
}

/** Loads a module with a scenario's settings, ready to play. */
inline std::unique_ptr<juce::AudioPluginInstance> loadScenario (kvhost::PluginHost& host, const kvhost::ModuleUnderTest& module,
                                                                 const Scenario& scenario)
{
    auto instance = host.load (module, sampleRate, blockSize);

    if (instance != nullptr)
        for (const auto& [name, value] : scenario.settings)
            kvhost::setParameterByName (*instance, name, value);

    return instance;
}

/** Prepares and plays the session; returns every output sample, interleaved. */
inline std::vector<float> render (juce::AudioPluginInstance& instance)
{
    std::vector<float> out;
    out.reserve ((size_t) (2 * blockSize * numBlocks));

    instance.prepareToPlay (sampleRate, blockSize);
    kvhost::play (instance, numBlocks, blockSize, inputFrame,
                  [&out] (const juce::AudioBuffer<float>& b)
                  {
                      for (int i = 0; i < b.getNumSamples(); ++i)
                      {
                          out.push_back (b.getSample (0, i));
                          out.push_back (b.getSample (1, i));
                      }
                  });
    instance.releaseResources();
    return out;
}

inline std::string formatTag (const kvhost::ModuleUnderTest& module)
{
    return std::string (module.formatName) == "VST3" ? "VST3" : "VST2";
}

inline juce::File audioFile (const juce::File& dir, const Scenario& s, const kvhost::ModuleUnderTest& m)
{
    return dir.getChildFile (juce::String (s.name) + "-" + formatTag (m) + ".f32");
}

inline juce::File stateFile (const juce::File& dir, const kvhost::ModuleUnderTest& m)
{
    return dir.getChildFile (formatTag (m) + ".state");
}

/** Samples as little-endian 32-bit floats, the same bytes on every platform. */
inline bool writeSamples (const juce::File& file, const std::vector<float>& samples)
{
    juce::MemoryOutputStream out;
    for (auto s : samples)
        out.writeFloat (s);

    return file.replaceWithData (out.getData(), out.getDataSize());
}

inline std::vector<float> readSamples (const juce::File& file)
{
    juce::MemoryBlock data;
    std::vector<float> samples;

    if (! file.loadFileAsData (data))
        return samples;

    juce::MemoryInputStream in (data, false);
    while (in.getNumBytesRemaining() >= 4)
        samples.push_back (in.readFloat());

    return samples;
}

/** The state a host saves after the first scenario's settings. */
inline juce::MemoryBlock savedScenarioState (kvhost::PluginHost& host, const kvhost::ModuleUnderTest& module)
{
    juce::MemoryBlock state;

    if (auto instance = loadScenario (host, module, scenarios().front()))
        instance->getStateInformation (state);

    return state;
}

/** Writes this build's renders and saved states into `dir` for another platform to compare with. */
inline bool writeReference (const juce::File& dir)
{
    kvhost::PluginHost host;
    bool ok = dir.createDirectory().wasOk();

    for (const auto& module : { kvhost::vst3Module, kvhost::vst2Module })
    {
        for (const auto& scenario : scenarios())
        {
            auto instance = loadScenario (host, module, scenario);
            ok = ok && instance != nullptr && writeSamples (audioFile (dir, scenario, module), render (*instance));
        }

        const auto state = savedScenarioState (host, module);
        ok = ok && ! state.isEmpty() && stateFile (dir, module).replaceWithData (state.getData(), state.getSize());
    }

    return ok;
}
} // namespace kvplatform
