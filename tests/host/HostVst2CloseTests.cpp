// The built VST2 module opened and closed as a plain C host does: every
// thread that appears while the plug-in is open is the module's, and none may
// outlive effClose.
#include "RawVst2Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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
} // namespace

TEST (Vst2Close, NoThreadOfTheModuleOutlivesEffClose)
{
    const auto before = threadsOfThisProcess();

    kvhost::RawVst2Plugin plugin;
    ASSERT_TRUE (plugin.isOpen());

    plugin.dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.dispatch (effSetBlockSize, 0, 512);
    plugin.dispatch (effMainsChanged, 0, 1);
    // A parameter set off the message thread is picked up by the plug-in's
    // timer, which runs on the wrapper's own message thread.
    plugin.effect->setParameter (plugin.effect, 0, 0.3f);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));

    std::set<std::string> moduleThreads;
    for (const auto& id : threadsOfThisProcess())
        if (before.count (id) == 0)
            moduleThreads.insert (id);

    // Else the test shows nothing: the wrapper runs a message thread of its own.
    ASSERT_FALSE (moduleThreads.empty());

    plugin.dispatch (effMainsChanged, 0, 0);
    plugin.close();

    // A joined thread leaves /proc a moment after join returns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    while (! stillRunning (moduleThreads).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    EXPECT_TRUE (stillRunning (moduleThreads).empty())
        << stillRunning (moduleThreads).size() << " of the module's " << moduleThreads.size()
        << " threads still run after effClose";

    // And none starts again while the host keeps the library loaded.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_EQ (threadsOfThisProcess(), stillRunning (before));
}
