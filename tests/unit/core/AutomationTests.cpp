#include <gtest/gtest.h>

#include "core/Kvvorel3_freeAudioProcessor.h"

#include <cstring>
#include <memory>
#include <set>
#include <vector>

// A host automating every parameter calls parameterChanged for each one
// between blocks, on the audio thread; what stands when a block starts is
// what the block plays with. So a second of blocks, each preceded by a burst
// of random values that ends on the values of a fixed setting, must sound and
// save exactly like that setting made once through the parameter tree.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;
constexpr int numBlocks = 750; // one second

struct AutomationCase
{
    const char* name;
    juce::int64 seed;
    float filterMode; // normalised
};

void PrintTo (const AutomationCase& c, std::ostream* os) { *os << c.name; }

juce::RangedAudioParameter& parameterAt (Kvvorel3_freeAudioProcessor& processor, int index)
{
    return *processor.getValueTreeState().getParameter (processor.parameterIds[index]);
}

/** Normalised values for every parameter, bypass off so the filters are heard. */
std::vector<float> settingFor (const AutomationCase& c, Kvvorel3_freeAudioProcessor& processor)
{
    juce::Random random (c.seed);
    std::vector<float> values;

    for (int i = 0; i < ParameterTable::numParameters; ++i)
        values.push_back (random.nextFloat());

    values[(size_t) processor.parameterIds.indexOf ("filt_mode")] = c.filterMode;
    values[(size_t) processor.parameterIds.indexOf ("out_byp")] = 0.0f;
    return values;
}

/** The setting through the tree; the reference also hands every value to the
    engine by a string of its own, found by its text, so that a parameter
    routed wrongly by the processor cannot go unnoticed. */
std::unique_ptr<Kvvorel3_freeAudioProcessor> preparedWith (const AutomationCase& c, bool alsoByText)
{
    auto processor = std::make_unique<Kvvorel3_freeAudioProcessor>();
    const auto values = settingFor (c, *processor);

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        auto& parameter = parameterAt (*processor, i);
        parameter.setValueNotifyingHost (values[(size_t) i]);

        if (alsoByText)
            processor->engine->parameterChanged (juce::String (parameter.paramID.toRawUTF8()),
                                                 parameter.convertFrom0to1 (values[(size_t) i]));
    }

    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
}

class AutomationTest : public ::testing::TestWithParam<AutomationCase>
{
};

TEST_P (AutomationTest, BurstsOfRandomValuesEndingOnASettingSoundAndSaveAsTheSettingMadeOnce)
{
    auto once = preparedWith (GetParam(), true);
    auto automated = preparedWith (GetParam(), false);
    const auto setting = settingFor (GetParam(), *automated);

    // Switches act on every change (an engine switch resets it, the limiter
    // and equaliser clear): they are sent their setting again, unchanged.
    const std::set<juce::String> switches { "filt_mode", "out_lim", "eq_on" };

    juce::Random values (GetParam().seed * 31 + 7), audio (5);
    juce::MidiBuffer midi;

    for (int b = 0; b < numBlocks; ++b)
    {
        for (int i = 0; i < ParameterTable::numParameters; ++i)
        {
            auto& parameter = parameterAt (*automated, i);

            // The tree hands its own ID string over, as it does for a host.
            if (switches.count (parameter.paramID) == 0)
                automated->parameterChanged (parameter.paramID, parameter.convertFrom0to1 (values.nextFloat()));

            automated->parameterChanged (parameter.paramID, parameter.convertFrom0to1 (setting[(size_t) i]));
        }

        juce::AudioBuffer<float> expected (2, blockSize);
        fillNoise (expected, audio);
        juce::AudioBuffer<float> actual (expected);

        once->processBlock (expected, midi);
        automated->processBlock (actual, midi);

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (expected.getReadPointer (ch), actual.getReadPointer (ch), sizeof (float) * blockSize), 0)
                << "block " << b << ", channel " << ch;
    }

    juce::MemoryBlock onceState, automatedState;
    once->getStateInformation (onceState);
    automated->getStateInformation (automatedState);
    EXPECT_EQ (onceState, automatedState);

    // The processor's own parameters end where the setting put them.
    const auto own = [&] (const char* id) { return parameterAt (*automated, automated->parameterIds.indexOf (id)).convertFrom0to1 (setting[(size_t) automated->parameterIds.indexOf (id)]); };
    EXPECT_EQ (automated->randomRangeFilterSquared.load(), own ("rndrg_f") * own ("rndrg_f"));
    EXPECT_EQ (automated->randomRangeAmpSquared.load(), own ("rndrg_a") * own ("rndrg_a"));
    EXPECT_EQ (automated->inputLocked.load(), own ("in_lock") > 0.0f);
    EXPECT_EQ (automated->outputLocked.load(), own ("out_lock") > 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Settings, AutomationTest,
                          ::testing::Values (AutomationCase { "svf", 1, 0.0f }, AutomationCase { "reso", 2, 1.0f },
                                             AutomationCase { "svf_other_values", 3, 0.0f },
                                             AutomationCase { "reso_other_values", 4, 1.0f }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
