/*
 * Implements the host-side helpers that both host benchmarks share: pumping JUCE's message loop
 * with a wake-up timer, loading and preparing the first plug-in of a module, closing an editor
 * window, and measuring what a stretch of that loop costs. cpuOver is the centre: it takes
 * snapshots of process CPU and context switches from getrusage, the X server's CPU from /proc, and
 * per-thread figures from /proc/self/task. It then runs the loop and turns the differences into
 * per cent of one core and wake-ups per second over the measured wall time. The per-thread
 * breakdown prints only when verbose() is on.
 */
#include "HostBench.h"

#include "window/HostEditorWindow.h"
#include "window/WindowTestSupport.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace kvbench
{
namespace
{
/** CPU time of the X server, whose share of drawing a window a real desktop pays too. */
double serverCpuSeconds()
{
    // Read once per process; without KV_XSERVER_PID the server's share is reported as 0.
    static const auto pid = juce::SystemStats::getEnvironmentVariable ("KV_XSERVER_PID", {});
    if (pid.isEmpty())
        return 0.0;

    // Fields 14 and 15 of /proc/<pid>/stat, after the parenthesised name.
    const auto stat = juce::File ("/proc/" + pid + "/stat").loadFileAsString().fromLastOccurrenceOf (")", false, false);
    // The name in parentheses may hold spaces, so tokens start after the last ')'. Token 0 is
    // field 3, which makes tokens 11 and 12 the user and system ticks, fields 14 and 15.
    const auto fields = juce::StringArray::fromTokens (stat, " ", {});
    if (fields.size() < 14)
        return 0.0;

    // Clock ticks become seconds: 250 ticks at 100 ticks per second are 2.5 s.
    return (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / (double) sysconf (_SC_CLK_TCK);
}

/** Context switches per thread of this process (each a wake-up), by thread name and id. */
std::map<juce::String, double> threadWakeUps()
{
    std::map<juce::String, double> result;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        juce::String name;
        double switches = 0.0;

        for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
        {
            // 'ctxt_switches:' matches both the voluntary and the nonvoluntary line, so the two
            // are summed.
            if (line.startsWith ("Name:"))
                name = line.fromFirstOccurrenceOf (":", false, false).trim();
            else if (line.contains ("ctxt_switches:"))
                switches += line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();
        }

        // The thread id keeps threads that share a name apart.
        result[name + " " + task.getFileName()] = switches;
    }

    return result;
}

/** CPU seconds per thread of this process, by thread name and id. */
std::map<juce::String, double> threadCpuSeconds()
{
    std::map<juce::String, double> result;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto stat = task.getChildFile ("stat").loadFileAsString();
        const auto name = stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});

        if (fields.size() >= 14)
            result[name + " " + task.getFileName()] = (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / (double) sysconf (_SC_CLK_TCK);
    }

    return result;
}

/** With KV_BENCH_THREADS=1, where the time of a run went, thread by thread.
    These come from /proc, which the kernel fills by sampling at its tick and
    so undercounts threads that wake briefly and often; the table's figures
    come from getrusage, which is exact. */
double procSelfSeconds()
{
    const auto stat = juce::File ("/proc/self/stat").loadFileAsString().fromLastOccurrenceOf (")", false, false);
    const auto fields = juce::StringArray::fromTokens (stat, " ", {});
    return fields.size() < 14 ? 0.0 : (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / (double) sysconf (_SC_CLK_TCK);
}

// Set by cpuOver just before its loop and read by printThreadShares after it, so the sampled
// process figure covers the same stretch.
double procBefore = 0.0;

void printThreadShares (const std::map<juce::String, double>& before, const std::map<juce::String, double>& wakeUpsBefore,
                        double wallSeconds)
{
    if (! verbose())
        return;

    double wakeUps = 0.0;

    for (const auto& [thread, switches] : threadWakeUps())
    {
        const auto it = wakeUpsBefore.find (thread);
        // A thread started during the run has no earlier entry and counts from 0. A thread that
        // ended is missing from the new snapshot, which is why the totals cover only threads alive
        // now.
        const auto perSecond = (switches - (it != wakeUpsBefore.end() ? it->second : 0.0)) / wallSeconds;
        wakeUps += perSecond;

        if (perSecond >= 1.0)
            std::fprintf (stderr, "    %-32s %7.1f wake-ups/s\n", thread.toRawUTF8(), perSecond);
    }

    std::fprintf (stderr, "    %-32s %7.1f wake-ups/s\n", "(threads alive now)", wakeUps);

    double total = 0.0;

    for (const auto& [thread, seconds] : threadCpuSeconds())
    {
        const auto it = before.find (thread);
        // Per cent of one core: 0.04 s of CPU over a 4 s run gives 1 %.
        const auto share = 100.0 * (seconds - (it != before.end() ? it->second : 0.0)) / wallSeconds;
        total += share;

        if (share >= 0.1)
            std::fprintf (stderr, "    %-32s %5.2f %%\n", thread.toRawUTF8(), share);
    }

    std::fprintf (stderr, "    %-32s %5.2f %%\n", "(threads alive now, sampled)", total);
    std::fprintf (stderr, "    %-32s %5.2f %%\n", "(process, sampled)", 100.0 * (procSelfSeconds() - procBefore) / wallSeconds);
}

/** Context switches of every thread of this process, ended ones included. */
double processWakeUps()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_nvcsw + (double) usage.ru_nivcsw;
}
} // namespace

double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1.0e-6 + (double) usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1.0e-6;
}

void runMessageLoop (int milliseconds)
{
    // A 100 ms timer keeps messages arriving, so the blocking dispatch below returns at least that
    // often and the deadline gets checked.
    struct Wake : juce::Timer
    {
        void timerCallback() override {}
    } wake;
    wake.startTimer (100);

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormatManager& formats, const juce::String& format,
                                                 const juce::String& path, double sampleRate, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> found;

    for (auto* candidate : formats.getFormats())
        if (candidate->getName() == format)
            candidate->findAllTypesForFile (found, path);

    // No matching format, or no plug-in in the file, gives nullptr; otherwise the first
    // description found is used.
    if (found.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);

    // A failed creation leaves instance null, and the error text is dropped.
    if (instance != nullptr)
        instance->prepareToPlay (sampleRate, blockSize);

    return instance;
}

void close (std::unique_ptr<HostEditorWindow>& window)
{
    kvwin::runUntilIdle();
    juce::Desktop::getInstance().getMousePosition();
    window.reset();
    kvwin::runUntilIdle();
}

bool verbose() { return juce::SystemStats::getEnvironmentVariable ("KV_BENCH_THREADS", {}) == "1"; }

Cpu cpuOver (double seconds)
{
    const auto threadsBefore = threadCpuSeconds();
    const auto threadWakeUpsBefore = threadWakeUps();
    procBefore = procSelfSeconds();
    const auto before = cpuSeconds(), serverBefore = serverCpuSeconds(), wakeUpsBefore = processWakeUps();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    runMessageLoop ((int) (seconds * 1000.0));
    // Wall time is measured here rather than taken from seconds, since the loop can run past its
    // deadline.
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    // For example, 0.2 s of CPU over 4 s of wall time gives 5 %, and 400 extra switches over 4 s
    // give 100 wake-ups per second.
    const Cpu result { 100.0 * (cpuSeconds() - before) / wall, 100.0 * (serverCpuSeconds() - serverBefore) / wall,
                       (processWakeUps() - wakeUpsBefore) / wall };
    printThreadShares (threadsBefore, threadWakeUpsBefore, wall);

    if (verbose())
        std::fprintf (stderr, "    %-32s %5.2f %%\n", "(process, exact)", result.process);

    return result;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    // The vector is taken by value, so the caller's order is kept. With an even count the upper
    // middle is returned, e.g. {4, 1, 3, 2} gives 3. At least one value is required.
    return values[values.size() / 2];
}
} // namespace kvbench
