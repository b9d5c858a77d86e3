#pragma once

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "support/AllocationCounter.h"
#include "support/MessagePump.h"

namespace kvstress
{
/** What the audio thread saw: process calls, those that allocated, and the
    size of the first allocation found (to name it in the report). */
struct ProcessCounts
{
    std::atomic<long> calls { 0 }, allocatingCalls { 0 };
    std::atomic<std::size_t> firstAllocationSize { 0 };

    // glibc hands a dlopen'ed module's thread-local storage to a thread on its
    // first access there, which allocates once: the audio thread's first calls,
    // which meet the first parameter changes, are not judged.
    static constexpr long unjudgedCalls = 100;

    void record (const kvtest::AllocationCounter& counter)
    {
        if (++calls <= unjudgedCalls)
            return;

        if (counter.getCount() > 0 && allocatingCalls++ == 0)
            firstAllocationSize = counter.getFirstSize();
    }
};

/** The ways a busy host drives one instance. Each runs on the thread named. */
struct StressHooks
{
    std::function<void (juce::AudioBuffer<float>&)> process;        // audio thread
    std::function<void (juce::Random&)> automate;                   // automation thread
    std::function<juce::MemoryBlock()> getState;                    // state thread and message thread
    std::function<void (const juce::MemoryBlock&)> setState;        // state thread and message thread
    std::function<void (juce::Random&)> editOnMessageThread;        // copy/paste, randomize, undo/redo
    std::function<void()> toggleEditor;                             // message thread
};

/** KV_STRESS_SECONDS, or 20. */
inline int stressSeconds()
{
    const char* text = std::getenv ("KV_STRESS_SECONDS");
    const int seconds = text != nullptr ? std::atoi (text) : 0;
    return seconds > 0 ? seconds : 20;
}

constexpr int maxBlockSize = 1024;

/** Runs the audio, automation and state threads while this (the message)
    thread pumps its loop, restores state every 50 ms, edits and opens and
    closes the editor, for stressSeconds(). Fails on any non-finite sample. */
inline void runStress (const StressHooks& hooks, const ProcessCounts& counts)
{
    std::atomic<bool> stop { false };
    std::atomic<long> nonFiniteBlocks { 0 }, automationRounds { 0 }, stateRounds { 0 };

    std::thread audio ([&]
                       {
                           juce::Random rng (11);
                           juce::AudioBuffer<float> storage (2, maxBlockSize);

                           while (! stop)
                           {
                               const int n = rng.nextInt (juce::Range<int> (1, maxBlockSize + 1));
                               juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, n);

                               for (int ch = 0; ch < 2; ++ch)
                                   for (int i = 0; i < n; ++i)
                                       block.setSample (ch, i, 0.5f * (rng.nextFloat() - 0.5f));

                               hooks.process (block);

                               for (int ch = 0; ch < 2; ++ch)
                                   for (int i = 0; i < n; ++i)
                                       if (! std::isfinite (block.getSample (ch, i)))
                                       {
                                           ++nonFiniteBlocks;
                                           ch = 2;
                                           break;
                                       }
                           }
                       });

    std::thread automation ([&]
                            {
                                juce::Random rng (12);

                                while (! stop)
                                {
                                    hooks.automate (rng);
                                    ++automationRounds;
                                    std::this_thread::sleep_for (std::chrono::microseconds (300));
                                }
                            });

    std::thread state ([&]
                       {
                           while (! stop)
                           {
                               hooks.setState (hooks.getState());
                               ++stateRounds;
                               std::this_thread::sleep_for (std::chrono::milliseconds (2));
                           }
                       });

    const auto seconds = stressSeconds();
    const auto start = juce::Time::getMillisecondCounter();
    auto nextState = start, nextEditor = start;
    juce::Random rng (13);

    while (juce::Time::getMillisecondCounter() - start < (juce::uint32) seconds * 1000)
    {
        kvtest::pumpMessages (5);
        const auto now = juce::Time::getMillisecondCounter();

        if (now >= nextState)
        {
            hooks.setState (hooks.getState());

            if (hooks.editOnMessageThread)
                hooks.editOnMessageThread (rng);

            nextState = now + 50;
        }

        if (hooks.toggleEditor && now >= nextEditor)
        {
            hooks.toggleEditor();
            nextEditor = now + 400;
        }
    }

    // JUCE's VST3 host takes the message manager lock in a state call, so the
    // message loop runs on until every thread has finished.
    stop = true;
    std::atomic<bool> joined { false };
    std::thread joiner ([&]
                        {
                            audio.join();
                            automation.join();
                            state.join();
                            joined = true;
                        });
    EXPECT_TRUE (kvtest::pumpUntil ([&] { return joined.load(); }, 60000)) << "the host's threads did not finish";
    joiner.join();
    kvtest::pumpMessages (200);

    std::cout << "-- " << seconds << " s: " << counts.calls.load() << " process calls, " << counts.allocatingCalls.load()
              << " allocating, " << automationRounds.load() << " automation rounds, " << stateRounds.load()
              << " state round trips off the message thread" << std::endl;

    EXPECT_EQ (nonFiniteBlocks.load(), 0) << "blocks with a non-finite sample";
    EXPECT_EQ (counts.allocatingCalls.load(), 0) << "process calls that allocated (first allocation: "
                                                 << counts.firstAllocationSize.load() << " bytes)";
    EXPECT_GT (counts.calls.load(), 100);
    EXPECT_GT (automationRounds.load(), 100);
    EXPECT_GT (stateRounds.load(), 100);
}
} // namespace kvstress
