/*
 * Checks what a host learns of the module: the scanned description, the instance's name, MIDI,
 * tail and programs, the parameter list against ParameterTable, which channel layouts are
 * accepted, and how far loud input can drive the output. Where the two formats differ, tests
 * branch on formatName "VST" for VST2 and take the other path for VST3.
 */
#include "HostFixture.h"

#include "core/ParameterTable.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

using namespace kvhost;

class HostIdentity : public ::testing::TestWithParam<ModuleUnderTest>
{
protected:
    PluginHost host;
};

TEST_P (HostIdentity, ScanFindsOneEffectWithItsIdentity)
{
    auto found = host.scan (GetParam());
    // The module must hold exactly one plug-in description.
    ASSERT_EQ (found.size(), 1);

    const auto& d = *found[0];
    EXPECT_EQ (d.name, "KV-Vorel3_free");
    EXPECT_EQ (d.manufacturerName, "KV-Sonics");
    // VST2 carries the version as a number, which JUCE prints with four parts.
    EXPECT_TRUE (d.version == "1.0.1" || d.version == "1.0.1.0") << d.version;
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    // The unique ID is checked over VST2, the category over VST3.
    if (juce::String (GetParam().formatName) == "VST")
        EXPECT_EQ (d.uniqueId, 0x4B763330);
    else
        EXPECT_EQ (d.category, "Fx");
}

TEST_P (HostIdentity, InstanceReportsNameTailAndNoMidi)
{
    auto instance = host.load (GetParam());
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "KV-Vorel3_free");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_DOUBLE_EQ (instance->getTailLengthSeconds(), 1.0);
    EXPECT_TRUE (instance->hasEditor());

    // One program; JUCE's VST3 host only lists programs that come with a
    // program-change parameter, which a single program does not have.
    if (juce::String (GetParam().formatName) == "VST")
    {
        EXPECT_EQ (instance->getNumPrograms(), 1);
        EXPECT_FALSE (instance->getProgramName (0).isEmpty());
    }
    else
    {
        // VST3 may list zero programs or one.
        EXPECT_LE (instance->getNumPrograms(), 1);
    }
}

TEST_P (HostIdentity, ParametersAppearInTableOrderWithTheirNames)
{
    auto instance = host.load (GetParam());
    ASSERT_NE (instance, nullptr);

    const ParameterTable table;
    const auto params = ownParameters (*instance);
    // ownParameters drops the wrapper's bypass, so this count matches the table on both formats.
    ASSERT_EQ (params.size(), ParameterTable::numParameters);

    // Over VST2 nothing is added; over VST3 at most the wrapper's own bypass.
    const auto total = instance->getParameters().size();
    if (juce::String (GetParam().formatName) == "VST")
        EXPECT_EQ (total, ParameterTable::numParameters);
    else
        EXPECT_LE (total, ParameterTable::numParameters + 1);

    for (int i = 0; i < params.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Parameter i must carry the table's name i, so host order is table order.
        EXPECT_EQ (params[i]->getName (100), table.names[i]);
        EXPECT_TRUE (params[i]->isAutomatable());
        EXPECT_TRUE (params[i]->getLabel().isEmpty());
        // A fresh instance starts at the defaults (VST2 has no default query).
        EXPECT_NEAR (params[i]->getValue(), table.getDefault (i) / table.getRangeEnd (i), 1.0e-6);
    }
}

TEST_P (HostIdentity, OnlyStereoInAndOutIsAccepted)
{
    auto instance = host.load (GetParam());
    ASSERT_NE (instance, nullptr);

    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();

    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);

    if (juce::String (GetParam().formatName) == "VST")
    {
        // JUCE's VST2 host cannot ask; put the question to the effect itself.
        struct EffectFinder : juce::ExtensionsVisitor
        {
            // Keeps the raw AEffect the VST2 client wraps, so opcodes can be sent past JUCE.
            void visitVSTClient (const VSTClient& client) override { effect = reinterpret_cast<AEffect*> (client.getAEffectPtr()); }
            AEffect* effect = nullptr;
        } finder;

        // For a VST2 instance this calls visitVSTClient; if it is not called the pointer stays
        // null and the assertion stops the test.
        instance->getExtensions (finder);
        auto* effect = finder.effect;
        ASSERT_NE (effect, nullptr);

        auto arrangement = [] (int type, int channels)
        {
            VstSpeakerArrangement a {};
            a.type = type;
            a.numChannels = channels;
            return a;
        };

        auto monoArr = arrangement (kSpeakerArrMono, 1);
        auto stereoArr = arrangement (kSpeakerArrStereo, 2);
        // The input arrangement goes in the value argument and the output in the pointer; 0
        // rejects and 1 accepts, so only stereo to stereo passes.
        EXPECT_EQ (effect->dispatcher (effect, effSetSpeakerArrangement, 0, (VstIntPtr) &monoArr, &stereoArr, 0.0f), 0);
        EXPECT_EQ (effect->dispatcher (effect, effSetSpeakerArrangement, 0, (VstIntPtr) &stereoArr, &monoArr, 0.0f), 0);
        EXPECT_EQ (effect->dispatcher (effect, effSetSpeakerArrangement, 0, (VstIntPtr) &stereoArr, &stereoArr, 0.0f), 1);
        // Returns so the VST3 layout checks below do not run for VST2.
        return;
    }

    // Over VST3 the instance is asked directly, with one main bus each way.
    juce::AudioProcessor::BusesLayout monoIn;
    monoIn.inputBuses.add (mono);
    monoIn.outputBuses.add (stereo);
    EXPECT_FALSE (instance->checkBusesLayoutSupported (monoIn));

    juce::AudioProcessor::BusesLayout monoOut;
    monoOut.inputBuses.add (stereo);
    monoOut.outputBuses.add (mono);
    EXPECT_FALSE (instance->checkBusesLayoutSupported (monoOut));

    juce::AudioProcessor::BusesLayout stereoLayout;
    stereoLayout.inputBuses.add (stereo);
    stereoLayout.outputBuses.add (stereo);
    EXPECT_TRUE (instance->checkBusesLayoutSupported (stereoLayout));
}

TEST_P (HostIdentity, LoudInputLeavesFiniteAndWithinTheClip)
{
    auto instance = host.load (GetParam());
    ASSERT_NE (instance, nullptr);

    // Every limiter and gain setting aside, the host never sees beyond +-5.
    setParameterByName (*instance, "Output Limit", 0.0f);
    // Output level at the top of its normalised range, with the limiter off.
    setParameterByName (*instance, "Output Lev", 1.0f);
    instance->prepareToPlay (44100.0, 256);

    float peak = 0.0f;
    // Every sample swaps between 7.25 and -12, both past the ±5 bound, for 200 blocks of 256.
    play (*instance, 200, 256,
          [] (int64_t n) { const float s = (n % 2 == 0) ? 7.25f : -12.0f; return std::pair { s, s }; },
          [&] (const juce::AudioBuffer<float>& b)
          {
              ASSERT_TRUE (allFinite (b));
              peak = juce::jmax (peak, b.getMagnitude (0, b.getNumSamples()));
          });

    EXPECT_LE (peak, 5.0f);
    // A nonzero peak rules out passing by silence alone.
    EXPECT_GT (peak, 0.0f);
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (BothFormats, HostIdentity, bothModules(), moduleName);
