/*
 * Tests the per-thread lock counter that the processor's no-lock test relies on.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include <juce_core/juce_core.h>

#include "support/LockCounter.h"

// The processor's no-lock test is only as good as this counter.
TEST (LockCounter, SeesTheLocksOfItsOwnThreadOnly)
{
    // The test is skipped where the counter cannot see locks.
    if (! kvtest::LockCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime wraps pthread_mutex_lock itself";

    std::mutex mutex;
    juce::CriticalSection section;
    kvtest::LockCounter counter;
    EXPECT_EQ (counter.getCount(), 0u);

    { const std::lock_guard<std::mutex> lock (mutex); }
    { const juce::ScopedLock lock (section); }
    EXPECT_EQ (counter.getCount(), 2u);

    // The other thread locks the same mutex, but the count stays at two.
    std::thread ([&] { const std::lock_guard<std::mutex> lock (mutex); }).join();
    EXPECT_EQ (counter.getCount(), 2u);
}
