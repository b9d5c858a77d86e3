// What our plug-in costs a host while nothing happens, against a bare JUCE
// plug-in of the same shape built from Debian's unpatched JUCE
// (bench/reference): the same host loads either module and prepares it, with
// no editor, or with the editor open and idle in a real window. Every round is
// a fresh process per module, so each starts from its own statics, and the
// two modules take turns going first. The process's CPU (getrusage, every
// thread) over the measured seconds is compared as ours/bare.

#include "HostBench.h"

#include "window/HostEditorWindow.h"
#include "window/WindowTestSupport.h"
#include "window/X11Probe.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

// Passed to posix_spawn so that each child inherits this process's environment, including the KV_
// variables it reads.
extern char** environ;

namespace kvbench
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double measureSeconds = 5.0;
// Upper limits for the ours/bare CPU ratio, for the editor-open and prepared states; a ratio equal
// to the limit still passes.
constexpr double editorTarget = 1.1, preparedTarget = 1.2;

// Marks the child's result line, so that any other output on its stdout is skipped when parsing.
const char* const resultTag = "idle-cost:";

/** One measured run in this process: prints the CPU and wake-ups it cost. */
int measureOnce (const juce::String& format, const juce::String& path, bool withEditor)
{
    // Each measured run is its own process with its own JUCE initialisation, so statics left by
    // one module never carry into another's figures.
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::VSTPluginFormat());

    auto instance = load (formats, format, path, sampleRate, blockSize);
    if (instance == nullptr)
    {
        std::fprintf (stderr, "idle bench: cannot load %s\n", path.toRawUTF8());
        return 1;
    }

    std::unique_ptr<HostEditorWindow> window;

    // The run fails unless an X display opens and the editor's native window becomes visible.
    if (withEditor)
    {
        X11Probe probe;
        window = std::make_unique<HostEditorWindow> (*instance, juce::Point<int> { 40, 60 });

        if (! probe.isOpen() || ! kvwin::runUntil ([&] { return probe.isVisible (window->getNativeWindow()); }))
        {
            std::fprintf (stderr, "idle bench: the editor's window did not show (run through scripts/with-display.sh)\n");
            return 1;
        }
    }

    // First paints, the window manager's traffic and start-up timers settle
    // first: a window's peer repaints on a timer until 3 s after its last paint.
    runMessageLoop (3500);
    const auto cpu = cpuOver (measureSeconds);
    // The line reads 'idle-cost: <cpu %> <wake-ups/s>'. It is flushed at once so that it is in the
    // pipe before teardown starts.
    std::printf ("%s %.4f %.1f\n", resultTag, cpu.process, cpu.wakeUps);
    std::fflush (stdout);

    // Closed as a host closes it.
    if (window != nullptr)
        close (window);

    // The instance is released, and the loop runs the remaining messages, while juceInit is still
    // alive.
    instance->releaseResources();
    instance.reset();
    runMessageLoop (200);
    return 0;
}

/** Runs this program again to measure one module; its stderr passes through. */
bool runChild (const juce::StringArray& args, Cpu& result)
{
    // The child's stdout goes to the pipe's write end; stderr is left as it is, so the child's
    // diagnostics reach this process's stderr.
    int pipeFds[2];
    if (pipe (pipeFds) != 0)
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeFds[1], STDOUT_FILENO);
    // The child has no use for the read end.
    posix_spawn_file_actions_addclose (&actions, pipeFds[0]);

    // The child is this same executable, which main routes through runIdleCostBench to measureOnce
    // by its arguments.
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    std::vector<std::string> strings { self.toStdString() };
    for (const auto& arg : args)
        strings.push_back (arg.toStdString());

    // argv points into strings, which must outlive the spawn call; the list ends with nullptr, as
    // exec requires.
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    pid_t pid = 0;
    // posix_spawn runs argv[0] as the path, and here that is the full path of this executable.
    const auto spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeFds[1]);

    // read returns 0 only once every write end is closed, which is why the parent closes its own
    // copy before reading; the child's exit then ends the loop.
    std::string output;
    char chunk[256];
    for (ssize_t n; spawned && (n = read (pipeFds[0], chunk, sizeof (chunk))) > 0;)
        output.append (chunk, (size_t) n);
    ::close (pipeFds[0]);

    int status = 0;
    // A failed spawn, a failed wait, a child ended by a signal or any nonzero exit counts as
    // failure.
    if (! spawned || waitpid (pid, &status, 0) != pid || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return false;

    // From 'idle-cost: 1.2345 250.0' the tokens are '1.2345' (CPU %) and '250.0' (wake-ups/s); the
    // server figure is not read and stays as the caller set it.
    const auto line = juce::String (output).fromFirstOccurrenceOf (resultTag, false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
    const auto fields = juce::StringArray::fromTokens (line, " ", {});
    if (fields.size() < 2)
        return false;

    result.process = fields[0].getDoubleValue();
    result.wakeUps = fields[1].getDoubleValue();
    return true;
}

// One side of a comparison: the module it loads and the value it gave in each round.
struct Arm
{
    const char* name;
    juce::String path;
    std::vector<double> cpu, wakeUps;
};

int compareWithBare (const juce::String& bareVst3, const juce::String& bareVst2)
{
    // KV_IDLE_ROUNDS defaults to 5 and is held to at least 1, so '0' or text that is no number
    // gives 1.
    const auto rounds = juce::jmax (1, juce::SystemStats::getEnvironmentVariable ("KV_IDLE_ROUNDS", "5").getIntValue());
    const auto onlyFormat = juce::SystemStats::getEnvironmentVariable ("KV_BENCH_FORMAT", {});

    struct Module
    {
        const char* format;
        juce::String ours, bare;
    };

    const Module modules[] = { { "VST3", KV_BENCH_VST3_PATH, bareVst3 }, { "VST", KV_BENCH_VST2_PATH, bareVst2 } };
    const std::pair<const char*, bool> states[] = { { "editor open, idle", true }, { "prepared, no editor", false } };

    std::printf ("\nIdle cost against a bare JUCE plug-in (bench/reference, unpatched JUCE), same host;\n"
                 "%d rounds of %.0f s, a fresh process per module and round, the modules taking turns to go first.\n"
                 "CPU of the whole host process in %% of one core and its wake-ups per second, medians of the rounds;\n"
                 "ours/bare is the ratio of the medians, with the lowest..highest ratio within a round.\n\n",
                 rounds, measureSeconds);
    std::printf ("%-6s %-20s %8s %8s %8s %9s %-5s %-13s %9s %9s\n", "format", "state", "ours %", "bare %", "ours/bare", "target", "",
                 "(rounds)", "ours /s", "bare /s");

    bool allMet = true;

    for (const auto& module : modules)
    {
        if (onlyFormat.isNotEmpty() && onlyFormat != module.format)
            continue;

        for (const auto& [stateName, withEditor] : states)
        {
            // Arms start empty for each module and state, so every row compares only its own
            // rounds.
            Arm arms[] = { { "ours", module.ours, {}, {} }, { "bare", module.bare, {}, {} } };

            for (int round = 0; round < rounds; ++round)
            {
                for (int turn = 0; turn < 2; ++turn)
                {
                    // Round 0 runs ours then bare, round 1 runs bare then ours, and so on, so
                    // going first weighs on neither arm.
                    auto& arm = arms[(round + turn) % 2];

                    if (verbose())
                        std::fprintf (stderr, "  %s %s, %s, round %d:\n", module.format, arm.name, stateName, round + 1);

                    Cpu cpu;
                    // These four arguments match the --measure branch of runIdleCostBench.
                    if (! runChild ({ "--measure", module.format, arm.path, withEditor ? "editor" : "prepared" }, cpu))
                    {
                        std::fprintf (stderr, "idle bench: measuring %s failed\n", arm.path.toRawUTF8());
                        // One failed child ends the whole comparison with status 1, and no further
                        // rows are printed.
                        return 1;
                    }

                    arm.cpu.push_back (cpu.process);
                    arm.wakeUps.push_back (cpu.wakeUps);
                }
            }

            std::vector<double> ratios;
            // Index i of both arms comes from the same round, since each round adds exactly one
            // value to each arm.
            for (size_t i = 0; i < arms[0].cpu.size(); ++i)
                ratios.push_back (arms[0].cpu[i] / arms[1].cpu[i]);

            // The ratio is of the medians, not the median of the ratios: ours at 0.330 % and bare
            // at 0.300 % give 1.10x.
            const auto ours = median (arms[0].cpu), bare = median (arms[1].cpu), ratio = ours / bare;
            const auto target = withEditor ? editorTarget : preparedTarget;
            allMet = allMet && ratio <= target;

            std::printf ("%-6s %-20s %8.3f %8.3f %8.2fx %8.2fx %-5s %5.2f..%-5.2f %9.0f %9.0f\n", module.format, stateName, ours, bare,
                         ratio, target, ratio <= target ? "ok" : "OVER", *std::min_element (ratios.begin(), ratios.end()),
                         *std::max_element (ratios.begin(), ratios.end()), median (arms[0].wakeUps), median (arms[1].wakeUps));
            // Each row is flushed as it finishes, so results show while later rounds are still
            // running.
            std::fflush (stdout);
        }
    }

    std::printf ("\nTargets (ours/bare): editor open and idle <= %.1fx, prepared with no editor <= %.1fx: %s\n", editorTarget,
                 preparedTarget, allMet ? "all met" : "NOT all met");
    // Missed targets show only in the text; the status is 0 once every run has been measured.
    return 0;
}
} // namespace

int runIdleCostBench (const juce::StringArray& args)
{
    // main calls this only with at least one argument, so args[0] exists; '--measure' needs a
    // format, a path and a state.
    if (args[0] == "--measure" && args.size() == 4)
        return measureOnce (args[1], args[2], args[3] == "editor");

    if (args[0] == "--idle-vs-bare" && args.size() == 3)
        return compareWithBare (args[1], args[2]);

    // Any other argument list ends here with status 2.
    std::fprintf (stderr, "usage: kv_editor_bench [--idle-vs-bare BARE_VST3 BARE_VST2]\n");
    return 2;
}
} // namespace kvbench
