// The built VST2 module opened and closed as a plain C host does: every
// thread that appears while the plug-in is open is the module's, and none may
// outlive effClose.
#include "support/RawVst2Plugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace
{
std::set<std::string> threadsOfThisProcess()
{
    std::set<std::string> ids;
    std::error_code error;

    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/task", error))
        ids.insert (entry.path().filename().string());

    return ids;
}

std::set<std::string> stillRunning (const std::set<std::string>& threads)
{
    std::set<std::string> result;
    const auto now = threadsOfThisProcess();

    for (const auto& id : threads)
        if (now.count (id) != 0)
            result.insert (id);

    return result;
}

std::set<std::string> newSince (const std::set<std::string>& threads)
{
    std::set<std::string> result;

    for (const auto& id : threadsOfThisProcess())
        if (threads.count (id) == 0)
            result.insert (id);

    return result;
}

bool waitUntil (const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return true;
}
} // namespace

TEST (Vst2Close, NoThreadOfTheModuleOutlivesEffClose)
{
    const auto before = threadsOfThisProcess();

    kvhost::RawVst2Plugin plugin (KV_TEST_VST2_PATH);
    ASSERT_TRUE (plugin.isOpen()) << plugin.loadError;

    plugin.dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.dispatch (effSetBlockSize, 0, 512);
    plugin.dispatch (effMainsChanged, 0, 1);
    // A parameter set off the message thread gives the plug-in's timer work,
    // and that timer runs on the wrapper's own message thread.
    plugin.effect->setParameter (plugin.effect, 0, 0.3f);

    // The wrapper's message thread and the timers' thread.
    std::set<std::string> moduleThreads;
    const auto started = [&] {
        moduleThreads = newSince (before);
        return moduleThreads.size() >= 2;
    };
    ASSERT_TRUE (waitUntil (started)) << moduleThreads.size() << " thread(s) of the module, not the wrapper's and the timers'";

    plugin.dispatch (effMainsChanged, 0, 0);
    plugin.close();

    // A joined thread leaves /proc a moment after join returns. Nothing that
    // started while closing may be left either.
    EXPECT_TRUE (waitUntil ([&] { return newSince (before).empty(); }))
        << stillRunning (moduleThreads).size() << " of the module's " << moduleThreads.size()
        << " threads still run after effClose; new threads in all: " << newSince (before).size();
}
