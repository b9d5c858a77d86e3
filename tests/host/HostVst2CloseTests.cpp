// The built VST2 module opened and closed as a plain C host does: every
// thread that appears while the plug-in is open is the module's, none may
// outlive effClose, and nothing of the module calls the host once it returned.
#include "support/RawVst2Plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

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

namespace
{
// What the host of the test below sees. The plug-in calls the host on its own
// message thread, through a plain C callback, so the record is global.
struct CloseDuringLatencyChange
{
    std::atomic<AEffect*> keeper { nullptr }, closing { nullptr };
    std::atomic<kvhost::RawVst2Plugin*> closingPlugin { nullptr };
    std::atomic<bool> armed { false }, hostReturned { false }, closeStarted { false }, closeReturned { false };
    std::atomic<bool> closeUnderWay { false };
    std::atomic<int> closerTid { 0 }, messageThreadTid { 0 };
    std::atomic<int> keeperLatencyNotices { 0 }, restartsWhileClosing { 0 }, callsAfterClose { 0 };
    cpu_set_t messageThreadCpus {};
    std::thread closer;
};

CloseDuringLatencyChange race;

bool threadIsBlocked (int tid)
{
    std::ifstream stat ("/proc/self/task/" + std::to_string (tid) + "/stat");
    std::string line;
    std::getline (stat, line);
    const auto end = line.rfind (')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

// Suspend, a new rate, resume: the new rate gives the lookahead limiter a new
// latency, which the plug-in reports to the host later, from its message thread.
void restartAt (AEffect* effect, double rate)
{
    effect->dispatcher (effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher (effect, effSetSampleRate, 0, 0, nullptr, (float) rate);
    effect->dispatcher (effect, effMainsChanged, 0, 1, nullptr, 0.0f);
}

void startClosing (AEffect* effect)
{
    // The close runs on the message thread's core at the lowest priority, so
    // the message thread runs first whenever the close lets it go: whatever it
    // delivers then reaches this host before the close ends, on one core or
    // many, as it does now and then on a busy machine.
    race.messageThreadTid = (int) gettid();
    sched_getaffinity (0, sizeof (race.messageThreadCpus), &race.messageThreadCpus);
    cpu_set_t oneCore;
    CPU_ZERO (&oneCore);
    CPU_SET (sched_getcpu(), &oneCore);
    sched_setaffinity (0, sizeof (oneCore), &oneCore);

    race.closer = std::thread ([oneCore] {
        sched_setaffinity (0, sizeof (oneCore), &oneCore);
        setpriority (PRIO_PROCESS, 0, 19);
        race.closerTid = (int) gettid();
        race.closingPlugin.load()->close();
        race.closeReturned = true;
    });

    // Once the close waits for the message thread (which is in here), a
    // restart at the rate it had before, as hosts do after a latency change,
    // gives the plug-in another latency to report.
    if (waitUntil ([] { return race.closerTid != 0 && threadIsBlocked (race.closerTid); }))
        ++race.restartsWhileClosing;

    restartAt (effect, 44100.0);
}

t_fstPtrInt closeRaceHost (AEffect* effect, int opcode, int, t_fstPtrInt, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;

    if (effect == nullptr)
        return 0;

    if (effect == race.keeper)
    {
        if (opcode == audioMasterIOChanged)
            ++race.keeperLatencyNotices;

        return 0;
    }

    if (effect != race.closing)
        return 0;

    if (race.closeUnderWay)
    {
        // Delivered by the message thread once the close has it: a host answers
        // by asking the effect for its new latency, and if effClose has
        // returned by then, it reads freed memory.
        if (waitUntil ([] { return race.closeReturned.load(); }))
            ++race.callsAfterClose;

        return 0;
    }

    // Told of a new latency, this host closes the effect on another thread.
    if (opcode == audioMasterIOChanged && race.armed && ! race.closeStarted.exchange (true))
    {
        waitUntil ([] { return race.hostReturned.load(); });
        startClosing (effect);
        race.closeUnderWay = true;
    }

    return 0;
}

int parameterIndex (AEffect* effect, const std::string& name)
{
    for (int i = 0; i < effect->numParams; ++i)
    {
        char text[256] = {};
        effect->dispatcher (effect, effGetParamName, i, 0, text, 0.0f);

        if (name == text)
            return i;
    }

    return -1;
}

void switchLimiterOn (AEffect* effect)
{
    const auto limiter = parameterIndex (effect, "Output Limit");
    ASSERT_GE (limiter, 0);
    effect->setParameter (effect, limiter, 1.0f);
}
} // namespace

// effClose waits for the plug-in's message thread; an update the plug-in posts
// meanwhile must not reach the host once effClose has returned. A second
// instance keeps that message thread alive, as in any project with two.
TEST (Vst2Close, NoHostCallForAnEffectAfterItsEffCloseReturned)
{
    kvhost::RawVst2Plugin keeper (KV_TEST_VST2_PATH, closeRaceHost);
    ASSERT_TRUE (keeper.isOpen()) << keeper.loadError;
    race.keeper = keeper.effect;
    switchLimiterOn (keeper.effect);
    keeper.dispatch (effSetBlockSize, 0, 512);
    auto keeperRate = 44100.0;
    restartAt (keeper.effect, keeperRate);
    ASSERT_TRUE (waitUntil ([] { return race.keeperLatencyNotices > 0; }));

    // The keeper's next latency notice comes after anything the message thread
    // had queued before it.
    const auto drainMessageThread = [&] {
        const auto seen = race.keeperLatencyNotices.load();
        keeperRate = keeperRate == 44100.0 ? 48000.0 : 44100.0;
        restartAt (keeper.effect, keeperRate);
        return waitUntil ([&] { return race.keeperLatencyNotices > seen; });
    };

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        {
            auto closing = std::make_unique<kvhost::RawVst2Plugin> (KV_TEST_VST2_PATH, closeRaceHost);
            ASSERT_TRUE (closing->isOpen()) << closing->loadError;
            auto* effect = closing->effect;
            race.closing = effect;
            race.closingPlugin = closing.get();

            switchLimiterOn (effect);
            effect->dispatcher (effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
            restartAt (effect, 44100.0);
            ASSERT_TRUE (drainMessageThread());

            race.armed = true;
            restartAt (effect, 48000.0);
            race.hostReturned = true;

            ASSERT_TRUE (waitUntil ([] { return race.closeReturned.load(); })) << "the host was never told of the new latency";
            race.closer.join();
            sched_setaffinity (race.messageThreadTid, sizeof (race.messageThreadCpus), &race.messageThreadCpus);
            ASSERT_TRUE (drainMessageThread());
        }

        race.closing = nullptr;
        race.closingPlugin = nullptr;
        race.armed = race.hostReturned = race.closeStarted = race.closeUnderWay = race.closeReturned = false;
        race.closerTid = 0;
    }

    race.keeper = nullptr;

    // The latency changed again while the close waited, in most rounds at least.
    EXPECT_GT (race.restartsWhileClosing.load(), 0);
    EXPECT_EQ (race.callsAfterClose.load(), 0) << "host calls for an effect after its effClose returned, in "
                                              << race.restartsWhileClosing << " rounds with a latency change during the close";
}
