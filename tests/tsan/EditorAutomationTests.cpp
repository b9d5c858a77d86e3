#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "support/MessagePump.h"

// A host session with the editor open: the audio thread renders, the host
// automates all 52 parameters from a thread of its own, and the message thread
// runs the editor (its timers, attachments and meters) and paints it.
// ThreadSanitizer must find no race between them. The editor needs no display:
// it is painted into an image, as the host would have it paint into a window.
TEST (Concurrency, EditorIsRaceFreeWhileTheHostAutomatesEveryParameter)
{
    Kvvorel3_freeAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, sweeps { 0 };

    std::thread audio ([&]
                       {
                           juce::Random rng (3);
                           juce::AudioBuffer<float> buffer (2, 256);
                           juce::MidiBuffer midi;

                           while (! stop)
                           {
                               for (int ch = 0; ch < 2; ++ch)
                                   for (int i = 0; i < 256; ++i)
                                       buffer.setSample (ch, i, 0.8f * (rng.nextFloat() - 0.5f));

                               processor.processBlock (buffer, midi);
                               ++blocks;
                               std::this_thread::sleep_for (std::chrono::microseconds (500));
                           }
                       });

    std::thread automation ([&]
                            {
                                juce::Random rng (4);
                                auto& params = processor.getParameters();

                                while (! stop)
                                {
                                    for (auto* p : params)
                                    {
                                        p->beginChangeGesture();
                                        p->setValueNotifyingHost (rng.nextFloat());
                                        p->endChangeGesture();
                                    }

                                    ++sweeps;
                                    std::this_thread::sleep_for (std::chrono::microseconds (300));
                                }
                            });

    // The message thread: everything the editor does, with a paint every few tens of
    // milliseconds, for 3 s and at least a few paints (a paint is slow under the sanitizer).
    int paints = 0;
    const auto start = juce::Time::getMillisecondCounter();
    const auto elapsed = [start] { return juce::Time::getMillisecondCounter() - start; };

    while ((elapsed() < 3000 || paints < 5) && elapsed() < 60000)
    {
        kvtest::pumpMessages (40);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        paints += image.isValid() ? 1 : 0;
    }

    stop = true;
    audio.join();
    automation.join();
    kvtest::pumpMessages (200);
    editor.reset();
    kvtest::pumpMessages (50);

    EXPECT_EQ (processor.getParameters().size(), 52);
    EXPECT_GT (blocks.load(), 100);
    EXPECT_GT (sweeps.load(), 20);
    EXPECT_GE (paints, 5);
}
