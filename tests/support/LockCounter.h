#pragma once

#include <cstddef>

namespace kvtest
{
/** Counts the mutexes locked on the constructing thread while it lives:
    std::mutex, juce::CriticalSection and anything else built on
    pthread_mutex_lock, whether in our code, JUCE or the standard library.

    The unit-test program wraps pthread_mutex_lock for it. Under a sanitizer,
    whose runtime wraps it itself, nothing is counted: isAvailable() says so. */
class LockCounter
{
public:
    LockCounter() noexcept;
    ~LockCounter();

    static bool isAvailable() noexcept;

    /** Locks taken on this thread since construction. */
    std::size_t getCount() const noexcept;

    LockCounter (const LockCounter&) = delete;
    LockCounter& operator= (const LockCounter&) = delete;

private:
    std::size_t startCount = 0;
};
} // namespace kvtest
