#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kvplatform
{
/** Runs the message loop until `done` holds or `seconds` pass; returns `done()`. */
inline bool pumpUntil (const std::function<bool()>& done, double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (! done() && juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);

    return done();
}

inline void pumpFor (double seconds)
{
    pumpUntil ([] { return false; }, seconds);
}
} // namespace kvplatform
