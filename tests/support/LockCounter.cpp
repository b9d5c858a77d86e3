#include "LockCounter.h"
#include "SanitizerBuild.h"

#include <pthread.h>

namespace
{
// Plain thread-locals of the executable: static TLS, nothing locked to reach them.
thread_local int countingDepth = 0;
thread_local std::size_t lockCount = 0;
} // namespace

#if ! KV_SANITIZER_BUILD
// glibc's own entry point under its second name, bound by version: the
// wrapper below forwards to it without finding itself again.
extern "C" int kvRealPthreadMutexLock (pthread_mutex_t*);
__asm__ (".symver kvRealPthreadMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (countingDepth > 0)
        ++lockCount;

    return kvRealPthreadMutexLock (mutex);
}
#endif

namespace kvtest
{
LockCounter::LockCounter() noexcept
{
    ++countingDepth;
    startCount = lockCount;
}

LockCounter::~LockCounter()
{
    --countingDepth;
}

bool LockCounter::isAvailable() noexcept
{
   #if KV_SANITIZER_BUILD
    return false;
   #else
    return true;
   #endif
}

std::size_t LockCounter::getCount() const noexcept
{
    return lockCount - startCount;
}
} // namespace kvtest
