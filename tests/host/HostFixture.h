/*
 * ModuleUnderTest names a format and a module path. PluginHost registers JUCE's VST3 and VST2
 * formats, scans that path and creates an instance. The free helpers then set parameters by name,
 * render blocks and check samples. Failures here are non-fatal, so callers check for null
 * themselves.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace kvhost
{
/** One of the two built modules, as a host would find it on disk. */
struct ModuleUnderTest
{
    // Must equal a JUCE format's getName, since findFormat matches on it.
    const char* formatName;
    const char* path;
};

inline std::ostream& operator<< (std::ostream& os, const ModuleUnderTest& m) { return os << m.formatName; }

// Paths come from build-time definitions.
inline const ModuleUnderTest vst3Module { "VST3", KV_TEST_VST3_PATH };
inline const ModuleUnderTest vst2Module { "VST", KV_TEST_VST2_PATH };

/** Both modules, for INSTANTIATE_TEST_SUITE_P. */
inline auto bothModules() { return ::testing::Values (vst3Module, vst2Module); }

inline std::string moduleName (const ::testing::TestParamInfo<ModuleUnderTest>& info)
{
    // Anything other than "VST3" gets the suffix VST2.
    return std::string (info.param.formatName) == "VST3" ? "VST3" : "VST2";
}

/** Scans and loads a built module through JUCE's hosting code, as a DAW does. */
class PluginHost
{
public:
    PluginHost()
    {
        // The manager takes ownership of each format added.
        formats.addFormat (new juce::VST3PluginFormat());
        formats.addFormat (new juce::VSTPluginFormat());
    }

    juce::AudioPluginFormat* findFormat (const ModuleUnderTest& module)
    {
        for (auto* f : formats.getFormats())
            if (f->getName() == module.formatName)
                return f;

        // With no match, scan returns an empty list, which load reports as a failure.
        return nullptr;
    }

    juce::OwnedArray<juce::PluginDescription> scan (const ModuleUnderTest& module)
    {
        juce::OwnedArray<juce::PluginDescription> found;

        if (auto* format = findFormat (module))
            format->findAllTypesForFile (found, module.path);

        return found;
    }

    // Only the first description found is instantiated; on failure it records a non-fatal failure
    // and returns null, so callers must ASSERT_NE.
    std::unique_ptr<juce::AudioPluginInstance> load (const ModuleUnderTest& module, double sampleRate = 44100.0, int blockSize = 512)
    {
        auto found = scan (module);

        if (found.isEmpty())
        {
            ADD_FAILURE() << "no plug-in found in " << module.path;
            return nullptr;
        }

        juce::String error;
        auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
        EXPECT_TRUE (instance != nullptr) << error;
        return instance;
    }

    juce::AudioPluginFormatManager formats;
};

/** The plug-in's own parameters, without a host bypass parameter the wrapper may add. */
inline juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> result;

    for (auto* p : instance.getParameters())
        if (p != instance.getBypassParameter())
            result.add (p);

    return result;
}

/** Sets a parameter by its host-visible name to a normalised value. */
inline void setParameterByName (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
{
    for (auto* p : instance.getParameters())
    {
        // Names are compared at most 100 characters long; the first match is set, and a miss is a
        // non-fatal failure.
        if (p->getName (100) == name)
        {
            p->setValueNotifyingHost (normalised);
            return;
        }
    }

    ADD_FAILURE() << "no parameter named " << name;
}

/** Plays `numBlocks` blocks of a generator through the instance and returns the
    last block rendered. */
template <typename Generator>
juce::AudioBuffer<float> play (juce::AudioPluginInstance& instance, int numBlocks, int blockSize, Generator&& generate,
                               std::function<void (const juce::AudioBuffer<float>&)> onBlock = {})
{
    // One buffer for every block, processed in place, so what is returned is the last block's
    // output.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Keeps counting across blocks, so the generator sees 0 to numBlocks*blockSize-1.
    int64_t sampleIndex = 0;

    for (int b = 0; b < numBlocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i, ++sampleIndex)
        {
            const auto [l, r] = generate (sampleIndex);
            buffer.setSample (0, i, l);
            buffer.setSample (1, i, r);
        }

        instance.processBlock (buffer, midi);

        if (onBlock)
            onBlock (buffer);
    }

    return buffer;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    // Any NaN or infinity on any channel gives false; an empty buffer gives true.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}
} // namespace kvhost
