/*
 * Tests the per-thread allocation counter that the processor's allocation test relies on: it
 * counts new, malloc and container allocations made on the constructing thread while it lives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <juce_core/juce_core.h>

#include "support/AllocationCounter.h"

// The allocation test of the processor is only as good as this counter.
TEST (AllocationCounter, SeesNewMallocAndContainersOnItsThread)
{
    kvtest::AllocationCounter counter;
    EXPECT_EQ (counter.getCount(), 0u);

    auto owned = std::make_unique<int> (3);
    EXPECT_EQ (counter.getCount(), 1u);
    // The first size is the byte count of the earliest allocation counted since construction or
    // the last restart.
    EXPECT_EQ (counter.getFirstSize(), sizeof (int));

    void* raw = std::malloc (100);
    std::free (raw);
    // The malloc raises the count to two, and the free does not change it.
    EXPECT_EQ (counter.getCount(), 2u);

    counter.restart();
    std::vector<float> v (1000);
    juce::HeapBlock<float> heap (64);
    juce::String text ("a string long enough to need the heap");
    // After restart, the vector, the HeapBlock and the long String each make one allocation, which
    // gives three; the vector's 1000 floats come first, so the first size is 1000 * sizeof
    // (float).
    EXPECT_EQ (counter.getCount(), 3u);
    EXPECT_EQ (counter.getFirstSize(), 1000 * sizeof (float));
}

TEST (AllocationCounter, IgnoresOtherThreadsAndOutsideScope)
{
    // This allocation happens before the counter exists, so it is not counted.
    auto before = std::make_unique<int> (1);
    kvtest::AllocationCounter counter;

    std::thread other ([]
                       {
                           for (int i = 0; i < 100; ++i)
                               auto p = std::make_unique<std::vector<int>> (50);
                       });
    other.join();

    // Starting a thread allocates a little on this thread; the other thread's 200 are not seen.
    const auto afterThread = counter.getCount();
    counter.restart();
    {
        int onStack[16] {};
        onStack[3] = 1;
        EXPECT_EQ (onStack[3], 1);
    }
    // A stack array allocates nothing, so the count stays zero after restart.
    EXPECT_EQ (counter.getCount(), 0u);
    EXPECT_LT (afterThread, 10u);
}
