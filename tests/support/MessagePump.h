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
} // namespace kvtest
