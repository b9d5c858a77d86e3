/*
 * Checks how the audio processor presents itself to a host: the one bus layout it accepts, its
 * reported identity and channels, the clip on its output, and the handover of the play head, which
 * happens once. It also checks that invalid prepare arguments are refused, which host types need
 * transport confirmation, and that level values share the engine's sources. The last test checks
 * that the latency reported after prepare equals the measured delay of an impulse. The tests read
 * the public members `engine`, `playHeadHandedOver` and `parameterIds` directly.
 */
#include <gtest/gtest.h>

#include "core/Kvvorel3_freeAudioProcessor.h"

namespace
{
struct StillPlayHead : juce::AudioPlayHead
{
    // A default position is enough to give the processor a play head that is not null.
    juce::Optional<PositionInfo> getPosition() const override { return PositionInfo {}; }
};
} // namespace

TEST (ProcessorShell, AcceptsOnlyStereoInToStereoOut)
{
    Kvvorel3_freeAudioProcessor processor;
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    const auto disabled = juce::AudioChannelSet::disabled();

    struct Case
    {
        juce::AudioChannelSet in, out;
        bool accepted;
    };

    // Only the stereo-in, stereo-out pair is accepted; a mono or disabled bus on either side is
    // refused.
    for (const auto& c : { Case { stereo, stereo, true }, Case { mono, stereo, false }, Case { stereo, mono, false },
                           Case { disabled, stereo, false }, Case { mono, mono, false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorShell, IdentityTowardTheHost)
{
    Kvvorel3_freeAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "KV-Vorel3_free");
    EXPECT_EQ (processor.getTailLengthSeconds(), 1.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorShell, OutputIsClippedToFive)
{
    // Unprepared, the engine leaves the block alone, so only the clip acts.
    Kvvorel3_freeAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 4);
    // Values beyond ±5 are clipped, while exactly ±5 passes unchanged.
    const float in[] = { 7.25f, -12.0f, 5.0f, -5.0f };
    const float expected[] = { 5.0f, -5.0f, 5.0f, -5.0f };

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            buffer.setSample (ch, i, in[i]);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), expected[i]);
}

TEST (ProcessorShell, EmptyFirstBlockStillHandsOverThePlayHead)
{
    Kvvorel3_freeAudioProcessor processor;
    StillPlayHead playHead;
    processor.setPlayHead (&playHead);

    // A block of zero samples is still enough for the handover to happen.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);

    EXPECT_TRUE (processor.playHeadHandedOver.load());
    EXPECT_EQ (processor.engine->getPlayHead(), &playHead);

    // Later calls never pass it again.
    StillPlayHead other;
    processor.setPlayHead (&other);
    processor.processBlock (empty, midi);
    // The engine keeps the first play head even though the host has set a different one.
    EXPECT_EQ (processor.engine->getPlayHead(), &playHead);
}

TEST (ProcessorShell, InvalidPrepareLeavesTheEngineUnprepared)
{
    Kvvorel3_freeAudioProcessor processor;
    const int latencyBefore = processor.getLatencySamples();

    // A zero rate, a negative rate and a zero block size are each refused, and the reported
    // latency stays what it was.
    for (auto [rate, block] : { std::pair { 0.0, 512 }, std::pair { -44100.0, 512 }, std::pair { 44100.0, 0 } })
    {
        processor.prepareToPlay (rate, block);
        EXPECT_FALSE (processor.engine->isPrepared()) << rate << " / " << block;
        EXPECT_EQ (processor.getLatencySamples(), latencyBefore);
    }

    processor.prepareToPlay (44100.0, 512);
    EXPECT_TRUE (processor.engine->isPrepared());
    // After a valid prepare, the processor reports the engine's latency.
    EXPECT_EQ (processor.getLatencySamples(), processor.engine->getLatencySamples());
}

TEST (ProcessorShell, TransportConfirmationOnlyForLogicAndCubase)
{
    using H = juce::PluginHostType;
    // The two Cubase host types and the Logic host type need confirmation; the other host type and
    // an unknown host do not.
    EXPECT_TRUE (Kvvorel3_freeAudioProcessor::hostNeedsTransportConfirmation (H::SteinbergCubaseGeneric));
    EXPECT_TRUE (Kvvorel3_freeAudioProcessor::hostNeedsTransportConfirmation (H::SteinbergCubase9));
    EXPECT_TRUE (Kvvorel3_freeAudioProcessor::hostNeedsTransportConfirmation (H::AppleLogic));
    EXPECT_FALSE (Kvvorel3_freeAudioProcessor::hostNeedsTransportConfirmation (H::Reaper));
    EXPECT_FALSE (Kvvorel3_freeAudioProcessor::hostNeedsTransportConfirmation (H::UnknownHost));

    Kvvorel3_freeAudioProcessor processor; // this test program is no known host
    EXPECT_FALSE (processor.engine->transportNeedsConfirmation);
}

TEST (ProcessorShell, LevelValuesShareTheEnginesSource)
{
    Kvvorel3_freeAudioProcessor processor;
    auto in0 = processor.getInputLevelValue (0);
    auto out1 = processor.getOutputLevelValue (1);
    // The values share their source with the engine's, so a display bound to them sees the
    // engine's levels.
    EXPECT_TRUE (in0.refersToSameSourceAs (processor.engine->getInputLevelValue (0)));
    EXPECT_TRUE (out1.refersToSameSourceAs (processor.engine->getOutputLevelValue (1)));
}

TEST (ProcessorShell, LatencyReportedByPrepareIsTheSignalsDelayFromTheFirstBlock)
{
    // Fully dry, the output is the input delayed by exactly what the host must
    // compensate; the host reads the latency after prepare, before any block.
    struct Case { double rate; int block; float filterMode; float limiter; };
    const Case cases[] {
        { 44100.0, 256, 0.0f, 0.0f }, { 48000.0, 64, 1.0f, 0.0f },
        { 44100.0, 512, 0.0f, 1.0f }, { 96000.0, 128, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, mode " << c.filterMode << ", limiter " << c.limiter);
        Kvvorel3_freeAudioProcessor processor;
        // Parameters are set through their index in parameterIds, using normalised values.
        const auto set = [&] (const char* id, float v) { processor.setParameterNormalised (processor.parameterIds.indexOf (id), v); };
        set ("filt_dw", 0.0f);
        set ("filt_mode", c.filterMode);
        set ("out_lim", c.limiter);

        processor.prepareToPlay (c.rate, c.block);
        const auto reported = processor.getLatencySamples();
        // Latency is read right after prepare, before any block, as a host would read it.
        ASSERT_GT (reported, 0);

        juce::AudioBuffer<float> buffer (2, c.block);
        juce::MidiBuffer midi;
        int found = -1;

        // Only channel 0's first sample of the first block holds the impulse, and `found` is its
        // absolute sample index; for example, with 256-sample blocks a latency of 300 shows up as
        // block 1, sample 44.
        for (int b = 0; b < 40 && found < 0; ++b)
        {
            buffer.clear();
            if (b == 0)
                buffer.setSample (0, 0, 0.1f);

            processor.processBlock (buffer, midi);

            for (int i = 0; i < c.block && found < 0; ++i)
                if (buffer.getSample (0, i) != 0.0f)
                    found = b * c.block + i;
        }

        EXPECT_EQ (found, reported);
        // Processing blocks does not change the latency that prepare reported.
        EXPECT_EQ (processor.getLatencySamples(), reported);
    }
}
