/*
 * Runs one processor under ThreadSanitizer while two worker threads and the test's own message
 * loop all touch it, then stops and joins the workers and checks that each side made progress. The
 * audio and automation threads share the processor and the fake play head, and both stop on one
 * atomic flag. Their progress counters are atomics, so reading them from the message loop adds no
 * race of its own. The play head, the preparation and the meter listener are all set up before any
 * thread starts, so that setup cannot race with processing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "support/FakePlayHead.h"
#include "support/MeterReadings.h"
#include "support/MessagePump.h"

// Three threads as in a host: the audio thread renders blocks, an automation
// thread moves every parameter, and the message thread runs the timers (meter
// publishing, undo grouping) and listens to the meters. ThreadSanitizer must
// find no race between them.
TEST (Concurrency, AutomationWhileProcessingIsRaceFree)
{
    Kvvorel3_freeAudioProcessor processor;
    // Written before prepareToPlay and before any worker exists, so this write cannot race with
    // the audio thread.
    processor.engine->transportNeedsConfirmation = true;
    kvtest::FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 256);

    kvtest::MeterReadings meterListener (processor);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, changes { 0 };

    std::thread audio ([&]
                       {
                           juce::Random rng (1);
                           juce::AudioBuffer<float> buffer (2, 700);
                           juce::MidiBuffer midi;
                           // Block lengths cycle through these five: blocks % 5 picks one, so the
                           // seventh block (blocks == 6) is 64 long. They include a single sample
                           // and the buffer's full 700, which is more than the 256 passed to
                           // prepareToPlay.
                           const int sizes[] = { 256, 64, 1, 700, 128 };

                           while (! stop)
                           {
                               const auto n = sizes[blocks % 5];
                               // Refers to the first n samples of the 700-sample buffer instead of
                               // copying them, so the processor writes straight into the shared
                               // storage.
                               juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
                               for (int ch = 0; ch < 2; ++ch)
                                   for (int i = 0; i < n; ++i)
                                       view.setSample (ch, i, rng.nextFloat() - 0.5f);
                               processor.processBlock (view, midi);
                               ++blocks;
                           }
                       });

    std::thread automation ([&]
                            {
                                juce::Random rng (2);
                                auto& params = processor.getParameters();

                                while (! stop)
                                {
                                    for (auto* p : params)
                                        p->setValueNotifyingHost (rng.nextFloat());

                                    // The transport plays seven times in eight, because nextInt
                                    // (8) returns 0 one time in eight. Tempo runs from 60 to 179
                                    // and the position stays below 32.
                                    playHead.setPlaying (rng.nextInt (8) != 0);
                                    playHead.setTempo (60.0 + rng.nextInt (120));
                                    playHead.setPpqPosition (rng.nextDouble() * 32.0);
                                    ++changes;
                                    // The pause lets blocks render between sweeps instead of this
                                    // loop spinning flat out.
                                    std::this_thread::sleep_for (std::chrono::microseconds (200));
                                }
                            });

    // The message thread: timers and meter listeners, for at least three
    // seconds and until each thread has done enough.
    const auto start = juce::Time::getMillisecondCounter();
    // readings is written only by valueChanged on this thread, so the condition can read it
    // without an atomic.
    kvtest::pumpUntil ([&]
                       {
                           return juce::Time::getMillisecondCounter() - start >= 3000 && blocks.load() > 100
                                  && changes.load() > 100 && meterListener.readings > 10;
                       },
                       60000);
    // The workers are stopped and joined before the final pump, so nothing is still rendering or
    // automating while pending updates reach the listener, which is still alive at that point.
    stop = true;
    audio.join();
    automation.join();
    kvtest::pumpMessages (100);

    // These repeat the wait condition, so a run that gave up waiting fails here instead of passing
    // quietly.
    EXPECT_GT (blocks.load(), 100);
    EXPECT_GT (changes.load(), 100);
    EXPECT_GT (meterListener.readings, 10);
}
