// The built VST2 module opened and closed as a plain C host does (dlopen,
// VSTPluginMain, effOpen ... effClose, dlclose), with no JUCE of the host's
// own in between: every thread that appears while the plug-in is open is the
// module's, and none may outlive effClose.
#include <gtest/gtest.h>

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <dlfcn.h>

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

t_fstPtrInt hostCallback (AEffect*, int opcode, int, t_fstPtrInt, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}
} // namespace

TEST (Vst2Close, NoThreadOfTheModuleOutlivesEffClose)
{
    const auto before = threadsOfThisProcess();

    auto* module = dlopen (KV_TEST_VST2_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << dlerror();

    using Entry = AEffect* (*) (audioMasterCallback);
    auto entry = reinterpret_cast<Entry> (dlsym (module, "VSTPluginMain"));
    ASSERT_NE (entry, nullptr);
    auto* effect = entry (hostCallback);
    ASSERT_NE (effect, nullptr);

    const auto dispatch = [effect] (int opcode, t_fstPtrInt value = 0, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, 0, value, nullptr, opt);
    };

    dispatch (effOpen);
    dispatch (effSetSampleRate, 0, 48000.0f);
    dispatch (effSetBlockSize, 512);
    dispatch (effMainsChanged, 1);
    // A parameter set off the message thread is picked up by the plug-in's
    // timer, which runs on the wrapper's own message thread.
    effect->setParameter (effect, 0, 0.3f);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));

    std::set<std::string> moduleThreads;
    for (const auto& id : threadsOfThisProcess())
        if (before.count (id) == 0)
            moduleThreads.insert (id);

    // Else the test shows nothing: the wrapper runs a message thread of its own.
    ASSERT_FALSE (moduleThreads.empty());

    dispatch (effMainsChanged, 0);
    dispatch (effClose);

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

    dlclose (module);
}
