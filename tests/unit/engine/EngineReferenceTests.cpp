#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "support/EngineConfigurations.h"

// The sound of every configuration, compared against a render of the plain
// one-channel-at-a-time engine stored in tests/data. Vectorised arithmetic may
// round differently, so the comparison allows -100 dB of full scale; anything
// larger is a change in behaviour. scripts/render-engine-reference.sh writes
// the file (it sets KV_WRITE_ENGINE_REFERENCE for the writer below).

namespace
{
constexpr int maxBlock = 512;
constexpr int renderedFrames = 8192;
constexpr int storedEvery = 4;
constexpr int storedFrames = renderedFrames / storedEvery;
constexpr float tolerance = 1.0e-5f;

// Tiny, odd, the prepared maximum and more than announced, in turn.
constexpr int blockSizes[] { 512, 32, 7, 256, 1000, 64 };

juce::File referenceFile() { return juce::File (KV_TEST_DATA_DIR).getChildFile ("engine-reference.bin"); }

/** Noise at -6 dBFS with a quiet stretch, so that envelopes fall and filters ring out. */
juce::AudioBuffer<float> makeInput()
{
    juce::AudioBuffer<float> input (2, renderedFrames);
    juce::Random rng (20261212);

    for (int i = 0; i < renderedFrames; ++i)
    {
        const auto level = i >= 5000 && i < 6500 ? 0.02f : 0.5f;

        for (int ch = 0; ch < 2; ++ch)
            input.setSample (ch, i, (rng.nextFloat() * 2.0f - 1.0f) * level);
    }

    return input;
}

/** Every storedEvery-th output frame, left and right interleaved. */
std::vector<float> render (const kvtest::EngineConfiguration& config)
{
    Kvvorel3_freeAudioProcessor processor;
    kvtest::applyConfiguration (processor, config);
    processor.prepareToPlay (config.sampleRate, maxBlock);

    auto audio = makeInput();
    juce::MidiBuffer midi;
    std::vector<float> stored;
    stored.reserve ((size_t) storedFrames * 2);

    for (int start = 0, b = 0; start < renderedFrames; ++b)
    {
        const auto n = juce::jmin (blockSizes[b % (int) std::size (blockSizes)], renderedFrames - start);
        float* channels[] { audio.getWritePointer (0, start), audio.getWritePointer (1, start) };
        juce::AudioBuffer<float> block (channels, 2, n);
        processor.processBlock (block, midi);
        start += n;
    }

    for (int i = 0; i < renderedFrames; i += storedEvery)
        for (int ch = 0; ch < 2; ++ch)
            stored.push_back (audio.getSample (ch, i));

    return stored;
}

/** The stored render of one configuration by name; empty if missing. */
std::vector<float> readReference (const juce::String& name)
{
    juce::FileInputStream in (referenceFile());

    if (! in.openedOk())
        return {};

    const auto numConfigs = in.readInt();
    const auto frames = in.readInt();

    for (int c = 0; c < numConfigs && ! in.isExhausted(); ++c)
    {
        const auto storedName = in.readString();
        std::vector<float> values ((size_t) frames * 2);

        for (auto& v : values)
            v = in.readFloat();

        if (storedName == name && frames == storedFrames)
            return values;
    }

    return {};
}

class EngineReference : public ::testing::TestWithParam<kvtest::EngineConfiguration>
{
};
} // namespace

namespace kvtest
{
void PrintTo (const EngineConfiguration& c, std::ostream* os) { *os << c.name; }
} // namespace kvtest

TEST_P (EngineReference, RenderMatchesTheStoredScalarRenderWithinRounding)
{
    const auto& config = GetParam();
    const auto reference = readReference (config.name);
    ASSERT_EQ (reference.size(), (size_t) storedFrames * 2) << "no stored render for " << config.name << " in "
                                                            << referenceFile().getFullPathName();

    const auto output = render (config);
    ASSERT_EQ (output.size(), reference.size());

    float largest = 0.0f;
    size_t where = 0;
    double power = 0.0;

    for (size_t i = 0; i < output.size(); ++i)
    {
        const auto difference = std::abs (output[i] - reference[i]);
        power += (double) reference[i] * reference[i];

        if (! (difference <= largest))
        {
            largest = difference;
            where = i;
        }
    }

    // A silent reference would prove nothing.
    EXPECT_GT (std::sqrt (power / (double) reference.size()), 1.0e-3);
    EXPECT_LT (largest, tolerance) << "frame " << where / 2 * storedEvery << ", channel " << where % 2;
    std::cout << config.name << ": largest difference " << largest << std::endl;
}

INSTANTIATE_TEST_SUITE_P (EveryConfiguration, EngineReference, ::testing::ValuesIn (kvtest::engineConfigurations()),
                          [] (const auto& info) { return std::string (info.param.name); });

// Writes the stored render when asked to; otherwise skipped.
TEST (EngineReferenceFile, WriteWhenAsked)
{
    const auto* target = std::getenv ("KV_WRITE_ENGINE_REFERENCE");

    if (target == nullptr || *target == 0)
        GTEST_SKIP() << "set KV_WRITE_ENGINE_REFERENCE to a file to write the render";

    juce::File file (juce::String::fromUTF8 (target));
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << target;

    const auto& configs = kvtest::engineConfigurations();
    out.writeInt ((int) configs.size());
    out.writeInt (storedFrames);

    for (const auto& config : configs)
    {
        out.writeString (config.name);

        for (auto v : render (config))
            out.writeFloat (v);
    }
}
