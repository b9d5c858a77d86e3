#include "support/DiskTraps.h"

#include <cerrno>
#include <cstdio>

namespace
{
std::atomic<int> failingRenames { 0 };
}

kvtest::ScopedFailingRename::ScopedFailingRename() { ++failingRenames; }
kvtest::ScopedFailingRename::~ScopedFailingRename() { --failingRenames; }

// Stands in for the C library's rename in the whole test program, so that
// JUCE's file code meets the same failure as ours.
extern "C" int rename (const char* from, const char* to) noexcept
{
    if (failingRenames.load() > 0)
    {
        errno = EXDEV;
        return -1;
    }

    return renameat (AT_FDCWD, from, AT_FDCWD, to);
}
