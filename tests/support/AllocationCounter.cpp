/*
 * Counts heap allocations per thread by sending each allocation through noteAllocation, which
 * records only while at least one AllocationCounter lives on the calling thread. In a normal build
 * this code defines malloc, calloc, realloc, the aligned allocators and the global operator new
 * and delete overloads itself, and forwards them to glibc's __libc_ entry points. In a sanitizer
 * build it installs an allocation hook instead. Counters share the thread-local totals: each one
 * snapshots allocationCount at construction or restart and reports the difference, while the first
 * and largest sizes belong to whichever counter on the thread restarted last.
 */
#include "AllocationCounter.h"
#include "SanitizerBuild.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#if KV_SANITIZER_BUILD
// From the sanitizer runtime (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));
#endif

// glibc's own entry points: the wrappers below forward to them without recursing.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
// Plain thread-locals of the executable: static TLS, no allocation to reach them.
thread_local int countingDepth = 0;
// A running total that is never reset, so nested counters can each subtract their own startCount
// from it.
thread_local std::size_t allocationCount = 0;
thread_local std::size_t firstSizeSinceRestart = 0;
// The total at the last restart; the allocation whose index equals it is the first one since then.
thread_local std::size_t firstSizeMark = 0;
thread_local std::size_t largestSizeSinceRestart = 0;

// Counts only while a counter is live on this thread (depth above zero), and it touches nothing
// but thread-locals, because the wrappers below call it from inside malloc itself.
inline void noteAllocation (std::size_t size) noexcept
{
    if (countingDepth > 0)
    {
        // Example: a restart at total 7 sets the mark to 7; the next allocation, of 32 bytes, sees
        // 7 == 7 and records 32; the count then becomes 8, so later sizes never replace it.
        if (allocationCount == firstSizeMark)
            firstSizeSinceRestart = size;

        if (size > largestSizeSinceRestart)
            largestSizeSinceRestart = size;

        // Incremented only after the mark check, so that check sees this allocation's own index.
        ++allocationCount;
    }
}
} // namespace

namespace kvtest
{
AllocationCounter::AllocationCounter() noexcept
{
    ++countingDepth;
    restart();
}

AllocationCounter::~AllocationCounter()
{
    // Dropping the depth to zero stops counting on this thread; the totals stay as they are for
    // any enclosing counter.
    --countingDepth;
}

std::size_t AllocationCounter::getCount() const noexcept
{
    // Example: startCount 7 and a total of 10 give 3. The total only ever grows, so the difference
    // cannot wrap.
    return allocationCount - startCount;
}

std::size_t AllocationCounter::getFirstSize() const noexcept
{
    // Gives 0 when nothing has been counted since this counter's start. The first size itself is
    // shared with counters nested on this thread, and their restarts move the mark.
    return getCount() > 0 ? firstSizeSinceRestart : 0;
}

// Resets the thread-wide mark and the largest size as well, so restarting an inner counter also
// changes what an enclosing counter reports for those two.
void AllocationCounter::restart() noexcept
{
    startCount = allocationCount;
    firstSizeMark = allocationCount;
    firstSizeSinceRestart = 0;
    largestSizeSinceRestart = 0;
}

std::size_t AllocationCounter::getLargestSize() const noexcept
{
    return largestSizeSinceRestart;
}
} // namespace kvtest

#if KV_SANITIZER_BUILD
//==============================================================================
// The sanitizer owns malloc and operator new; it reports every allocation
// to a hook instead.
namespace
{
// The runtime calls this for the allocations it serves. The install call also needs a free hook,
// but frees are not counted.
void countAllocation (const volatile void*, std::size_t size) { noteAllocation (size); }
void ignoreFree (const volatile void*) {}

// Runs during static initialisation, so counting is hooked in before main; the result is kept only
// to force the call.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (countAllocation, ignoreFree);
} // namespace
#else
namespace
{
// A zero-byte request is raised to 1 byte, so operator new still returns a distinct non-null
// pointer. A null result from glibc becomes std::bad_alloc.
void* allocateOrThrow (std::size_t size)
{
    noteAllocation (size);

    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation (size);

    // std::align_val_t is an enum of size_t, so the cast passes the alignment through unchanged.
    if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

//==============================================================================
// C allocation functions, interposed for the whole process.
extern "C"
{
// Defined with C linkage, this replaces the C library's malloc for the whole process, including
// JUCE and the standard library. Forwarding to __libc_malloc keeps it from calling itself.
void* malloc (std::size_t size)
{
    noteAllocation (size);
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    // The product can wrap in size_t; the recorded size is then the wrapped value, while
    // __libc_calloc still receives both factors.
    noteAllocation (count * size);
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    // Recorded with the new size whether the block grows, shrinks or p is null.
    noteAllocation (size);
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation (size);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation (size);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // Rejects an alignment below pointer size or one that is not a power of two, and does so
    // before counting. Example: 24 & 23 = 16, so EINVAL; 16 & 15 = 0, so it passes.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    noteAllocation (size);

    // On failure *result is left untouched and ENOMEM is returned.
    if (auto* p = __libc_memalign (alignment, size))
    {
        *result = p;
        return 0;
    }

    return ENOMEM;
}
}

//==============================================================================
// Global operator new and delete.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

// The nothrow forms return whatever glibc gives, null included, instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (size);
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (size);
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation (size);
    return __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation (size);
    return __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size);
}

// Each operator new above takes its memory from __libc_malloc or __libc_memalign, so every delete
// form hands it to __libc_free and ignores the size and alignment arguments.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }
#endif
