#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/EngineConfigurations.h"
#include "support/FakePlayHead.h"
#include "support/LockCounter.h"
#include "support/MeterReadings.h"
#include "support/MessagePump.h"

// The plug-in's processBlock must never allocate, whatever the parameters,
// block sizes or host transport do; these run the real processor.

namespace
{
struct Session
{
    double sampleRate;
    int maxBlock;
    bool confirmTransport;
};

void fillNoise (juce::AudioBuffer<float>& buffer, int numSamples, juce::Random& rng)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, rng.nextFloat() * 2.0f - 1.0f);
}

/** Block sizes a host may use: tiny, odd, the prepared maximum, and more than announced. */
int pickBlockSize (juce::Random& rng, int maxBlock)
{
    const int sizes[] = { 1, 7, 32, maxBlock / 2 + 1, maxBlock, maxBlock, maxBlock * 3 + 5 };
    return juce::jmax (1, sizes[rng.nextInt (juce::numElementsInArray (sizes))]);
}

void changeRandomParameter (juce::AudioProcessor& processor, juce::Random& rng)
{
    auto& params = processor.getParameters();
    params[rng.nextInt (params.size())]->setValueNotifyingHost (rng.nextFloat());
}
} // namespace

TEST (RealTimeSafety, ProcessBlockNeverAllocatesWhileParametersAndTransportChange)
{
    for (auto s : { Session { 44100.0, 512, false }, Session { 48000.0, 64, true }, Session { 96000.0, 1024, false } })
    {
        SCOPED_TRACE (juce::String (s.sampleRate) + " Hz, " + juce::String (s.maxBlock));
        Kvvorel3_freeAudioProcessor processor;
        processor.engine->transportNeedsConfirmation = s.confirmTransport;
        kvtest::FakePlayHead playHead;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (s.sampleRate, s.maxBlock);

        // The meters listen, as in the editor: a Value set on the audio thread would notify through the message queue.
        kvtest::MeterReadings meterListener (processor);

        juce::Random rng (1234);
        juce::AudioBuffer<float> storage (2, s.maxBlock * 3 + 5);
        juce::MidiBuffer midi;

        for (int block = 0; block < 2000; ++block)
        {
            // Outside the counted scope: what the message thread and the host do between blocks.
            if (block % 2 == 0)
                changeRandomParameter (processor, rng);
            if (block % 100 == 0)
            {
                playHead.setPlaying (rng.nextBool());
                playHead.setTempo (40.0 + rng.nextInt (200));
                playHead.setPpqPosition (rng.nextDouble() * 64.0);
            }
            if (block % 25 == 0)
                kvtest::pumpMessages (2); // meter timer and the processor's timers

            const auto n = pickBlockSize (rng, s.maxBlock);
            fillNoise (storage, n, rng);
            juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), 2, n);

            kvtest::AllocationCounter counter;
            processor.processBlock (buffer, midi);
            ASSERT_EQ (counter.getCount(), 0u) << "block " << block << " of " << n << " samples; first allocation "
                                               << counter.getFirstSize() << " bytes";
        }

        EXPECT_TRUE (kvtest::pumpUntil ([&] { return meterListener.readings > 0; }));
    }
}

TEST (RealTimeSafety, EveryEngineConfigurationProcessesWithoutAllocating)
{
    for (const auto& config : kvtest::engineConfigurations())
    {
        SCOPED_TRACE (config.name);
        Kvvorel3_freeAudioProcessor processor;
        kvtest::applyConfiguration (processor, config);
        processor.prepareToPlay (config.sampleRate, 512);

        juce::Random rng (5);
        juce::AudioBuffer<float> storage (2, 1000);
        juce::MidiBuffer midi;
        const int sizes[] { 512, 1, 32, 7, 1000, 256 };

        for (int block = 0; block < 60; ++block)
        {
            const auto n = sizes[block % (int) std::size (sizes)];
            fillNoise (storage, n, rng);
            juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), 2, n);

            kvtest::AllocationCounter counter;
            processor.processBlock (buffer, midi);
            ASSERT_EQ (counter.getCount(), 0u) << "block " << block << " of " << n << " samples";
        }
    }
}

TEST (RealTimeSafety, AutomationOnTheAudioThreadNeverAllocates)
{
    // Host automation arrives on the audio thread, between and around blocks.
    Kvvorel3_freeAudioProcessor processor;
    kvtest::FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (44100.0, 256);

    std::atomic<bool> done { false };
    std::atomic<int> allocations { 0 };

    std::thread audio ([&]
                       {
                           juce::Random rng (99);
                           juce::AudioBuffer<float> buffer (2, 256);
                           juce::MidiBuffer midi;

                           for (int block = 0; block < 2000; ++block)
                           {
                               fillNoise (buffer, 256, rng);
                               kvtest::AllocationCounter counter;
                               changeRandomParameter (processor, rng);
                               changeRandomParameter (processor, rng);
                               processor.processBlock (buffer, midi);
                               allocations += (int) counter.getCount();
                           }
                           done = true;
                       });

    while (! done)
        kvtest::pumpMessages (5);

    audio.join();
    EXPECT_EQ (allocations.load(), 0);
}

TEST (RealTimeSafety, ProcessorNeverHandsNonFiniteAudioToTheHost)
{
    Kvvorel3_freeAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);

    // Paths that a limiter would otherwise hide: off, half bypass, half dry.
    auto set = [&] (const char* id, float normalised)
    {
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p); withId != nullptr && withId->paramID == id)
                p->setValueNotifyingHost (normalised);
    };
    set ("out_lim", 0.0f);
    set ("out_byp", 0.5f);
    set ("filt_dw", 0.5f);
    set ("in_lev", 1.0f);

    juce::Random rng (7);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;

    for (int block = 0; block < 400; ++block)
    {
        fillNoise (buffer, 128, rng);
        if (block % 50 == 10)
        {
            buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
            buffer.setSample (1, 90, std::numeric_limits<float>::infinity());
        }
        if (block % 50 == 30)
            buffer.setSample (0, 60, 3.0e38f); // overflows inside at +12 dB

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "block " << block;
    }

    // Sound still passes afterwards.
    EXPECT_GT (buffer.getMagnitude (0, 128), 0.01f);
}

TEST (RealTimeSafety, ProcessBlockTakesNoLockWhicheverThreadRenders)
{
    if (! kvtest::LockCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime wraps pthread_mutex_lock itself";

    // Hosts move rendering between threads (a pool of audio threads, an
    // offline bounce on the message thread); the first block on each is
    // where the processor learns which thread it is on.
    Kvvorel3_freeAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    kvtest::pumpMessages (50);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    const auto locksIn = [&] (int blocks)
    {
        std::size_t locks = 0;

        for (int block = 0; block < blocks; ++block)
        {
            buffer.clear();
            kvtest::LockCounter counter;
            processor.processBlock (buffer, midi);
            locks += counter.getCount();
        }

        return locks;
    };

    const struct
    {
        const char* what;
        bool onMessageThread;
    } cases[] = { { "a first audio thread", false },
                  { "a second audio thread", false },
                  { "the message thread, offline", true },
                  { "an audio thread again", false } };

    for (const auto& c : cases)
    {
        std::size_t locks = 0;

        if (c.onMessageThread)
            locks = locksIn (4);
        else
            std::thread ([&] { locks = locksIn (4); }).join();

        EXPECT_EQ (locks, 0u) << c.what;
        kvtest::pumpMessages (40); // the processor's timers, between the host's switches
    }
}

TEST (RealTimeSafety, AutomationOnAnAudioThreadTakesNoMoreLocksWithTheEditorOpen)
{
    if (! kvtest::LockCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime wraps pthread_mutex_lock itself";

    Kvvorel3_freeAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    // A host automating every parameter on its audio thread, then rendering.
    // JUCE's own listener list locks once per change; an open editor's
    // attachments, which listen to the same parameters, must add nothing.
    const auto locksOfAutomation = [&processor]
    {
        // The same start each time: JUCE's tree adapter notifies only on a change.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        kvtest::pumpMessages (100);

        std::size_t locks = 0;

        std::thread ([&] {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            juce::Random rng (77);

            for (int block = 0; block < 8; ++block)
            {
                kvtest::LockCounter counter;

                for (auto* parameter : processor.getParameters())
                    parameter->setValueNotifyingHost (rng.nextFloat());

                buffer.clear();
                processor.processBlock (buffer, midi);
                locks += counter.getCount();
            }
        }).join();

        return locks;
    };

    const auto withoutEditor = locksOfAutomation();

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (locksOfAutomation(), withoutEditor);
    editor.reset();
}
