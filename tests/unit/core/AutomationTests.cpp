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

std::unique_ptr<Kvvorel3_freeAudioProcessor> preparedWith (const AutomationCase& c)
{
    auto processor = std::make_unique<Kvvorel3_freeAudioProcessor>();
    const auto values = settingFor (c, *processor);

    for (int i = 0; i < ParameterTable::numParameters; ++i)
        parameterAt (*processor, i).setValueNotifyingHost (values[(size_t) i]);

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
    auto once = preparedWith (GetParam());
    auto automated = preparedWith (GetParam());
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
    EXPECT_EQ (once->randomRangeFilterSquared.load(), automated->randomRangeFilterSquared.load());
    EXPECT_EQ (once->randomRangeAmpSquared.load(), automated->randomRangeAmpSquared.load());
    EXPECT_EQ (once->inputLocked.load(), automated->inputLocked.load());
    EXPECT_EQ (once->outputLocked.load(), automated->outputLocked.load());
}

INSTANTIATE_TEST_SUITE_P (Settings, AutomationTest,
                          ::testing::Values (AutomationCase { "svf", 1, 0.0f }, AutomationCase { "reso", 2, 1.0f },
                                             AutomationCase { "svf_other_values", 3, 0.0f },
                                             AutomationCase { "reso_other_values", 4, 1.0f }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
