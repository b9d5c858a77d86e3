#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own dispatch step; the public loop is compiled out with modal loops off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kvtest
{
/** Runs the message loop on this thread for about `milliseconds`, so that
    timers and async notifications fire. */
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
}

/** Runs the message loop until `condition` holds, for at most `timeoutMs`
    (generous: a loaded machine costs time, not a false failure). Returns
    whether the condition holds. */
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        pumpMessages (5);
    }

    return true;
}

/** A timer that only records that it fired. Once it has, every timer that was
    due before it has had its turn: a witness that lets a test assert that
    something did not happen. */
struct WitnessTimer : public juce::Timer
{
    explicit WitnessTimer (int intervalMs) { startTimer (intervalMs); }
    ~WitnessTimer() override { stopTimer(); }

    void timerCallback() override
    {
        fired = true;
        stopTimer();
    }

    bool fired = false;
};

/** Runs the message loop until a witness started now with `intervalMs` has fired. */
inline bool pumpPast (int intervalMs)
{
    WitnessTimer witness (intervalMs);
    return pumpUntil ([&] { return witness.fired; });
}
} // namespace kvtest
