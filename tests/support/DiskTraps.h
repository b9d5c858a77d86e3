#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kvtest
{
/** Makes a named pipe; false when the file system takes none. */
inline bool makePipe (const juce::File& file)
{
    return mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

/** Keeps a test that waits on a named pipe from hanging for ever: when the
    guarded work has not finished within the deadline, it opens the pipes'
    writing ends, so that a reader stuck in them gets its end of file and
    the test goes on to fail. */
class PipeRescue
{
public:
    explicit PipeRescue (std::vector<juce::File> pipesToWatch, int deadlineMs = 5000)
        : pipes (std::move (pipesToWatch)),
          watcher ([this, deadlineMs]
                   {
                       std::unique_lock<std::mutex> lock (mutex);

                       if (wake.wait_for (lock, std::chrono::milliseconds (deadlineMs), [this] { return done; }))
                           return;

                       // Opening a writing end without blocking succeeds once a reader waits.
                       while (! done)
                       {
                           for (const auto& pipe : pipes)
                           {
                               const int fd = open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

                               if (fd >= 0)
                               {
                                   rescued = true;
                                   close (fd);
                               }
                           }

                           wake.wait_for (lock, std::chrono::milliseconds (10), [this] { return done; });
                       }
                   })
    {
    }

    ~PipeRescue() { finish(); }

    /** Ends the watch; true when a reader had to be rescued. */
    bool finish()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        wake.notify_all();

        if (watcher.joinable())
            watcher.join();

        return rescued;
    }

private:
    std::vector<juce::File> pipes;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> rescued { false };
    std::thread watcher;
};

/** Limits the size of files this process writes, as a full disk would
    (writes past it fail instead of raising SIGXFSZ). */
struct ScopedFileSizeLimit
{
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

/** While one lives, every rename in this process fails as one across file
    systems does (the case where a move falls back to copying). Defined in
    DiskTraps.cpp, which stands in for the C library's rename. */
struct ScopedFailingRename
{
    ScopedFailingRename();
    ~ScopedFailingRename();
};
} // namespace kvtest
