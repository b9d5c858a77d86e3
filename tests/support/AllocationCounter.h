#pragma once

#include <cstddef>

namespace kvtest
{
/** Counts heap allocations made on the constructing thread while it lives.

    The unit-test program replaces the global operator new/delete and wraps
    malloc, calloc, realloc and the aligned allocators, so every allocation
    is seen, whether from our code, JUCE or the standard library (under
    AddressSanitizer or ThreadSanitizer, which own the allocator, their
    allocation hook counts them). Other threads are not counted. Scopes nest; each reports its own
    count.
*/
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    /** Allocations on this thread since construction or the last restart. */
    std::size_t getCount() const noexcept;

    /** Size in bytes of the first allocation counted since the last restart (0 if none). */
    std::size_t getFirstSize() const noexcept;

    /** Size in bytes of the largest allocation counted since the last restart. */
    std::size_t getLargestSize() const noexcept;

    void restart() noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t startCount = 0;
};
} // namespace kvtest
