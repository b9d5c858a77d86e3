// What the editor costs a host, measured on a real X display (run through
// scripts/with-display.sh; scripts/bench.sh does that): the built VST3 and VST2
// modules are loaded as a DAW loads them, the editor opens in a top-level
// window, and the process's CPU time (getrusage, every thread) over 4 s is
// compared with the same host holding the same instance and showing an empty
// window of the same size (the window is the host's cost, not the editor's).
//   first paint: createEditor until the editor's pixels are on screen
//   idle:        no audio, the message loop running
//   audio:       real-time paced blocks of a sine, so the meters move
// KV_BENCH_THREADS=1 also prints each run's CPU and wake-ups thread by thread;
// KV_BENCH_FORMAT=VST3 (or VST) measures one module only.

#include "HostBench.h"

#include "window/HostEditorWindow.h"
#include "window/WindowTestSupport.h"
#include "window/X11Probe.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

namespace
{
using namespace kvbench;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int measureSeconds = 4;
constexpr int firstPaintRuns = 7;

// Targets at the default size with the software renderer.
constexpr double firstPaintTargetMs = 150.0, idleTargetPercent = 1.5, audioTargetPercent = 3.0;

struct Module
{
    const char* format;
    const char* path;
};

const Module modules[] = { { "VST3", KV_BENCH_VST3_PATH }, { "VST", KV_BENCH_VST2_PATH } };

/** Plays a sine through the instance in real time, block by block, on its own thread. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : instance (p)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        const auto blockTime = std::chrono::duration<double> (blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();

        while (! stop)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // A slow swell, so the meters keep moving.
                const auto level = 0.5f * (1.0f + (float) std::sin (phase * 0.0005));
                const auto s = level * 0.5f * (float) std::sin (phase);
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
                phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / sampleRate;
            }

            instance.processBlock (buffer, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockTime);
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioPluginInstance& instance;
    std::atomic<bool> stop { false };
    std::thread thread;
};

void setFilterMode (juce::AudioPluginInstance& instance, int mode)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == "Filter Mode")
            p->setValueNotifyingHost ((float) mode);
}

/** The editor's own pixels on screen: the top-left of the editor, where the
    title is drawn, shows many colours once painted. */
bool editorIsPainted (X11Probe& probe, const HostEditorWindow& window)
{
    auto* editor = window.getEditor();
    if (editor == nullptr || editor->getWidth() < 20)
        return false;

    const auto area = window.getLocalArea (editor, juce::Rectangle<int> (0, 0, std::min (240, editor->getWidth()), std::min (60, editor->getHeight())));
    return kvwin::countColours (probe.grabWindow (window.getNativeWindow(), area)) >= 16;
}

double measureFirstPaintMs (X11Probe& probe, juce::AudioPluginInstance& instance)
{
    std::vector<double> runs;

    for (int i = 0; i < firstPaintRuns; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto window = std::make_unique<HostEditorWindow> (instance, juce::Point<int> { 40, 60 });

        while (! editorIsPainted (probe, *window))
        {
            if (juce::Time::getMillisecondCounterHiRes() - start > 10000.0)
                return -1.0;

            juce::dispatchNextMessageOnSystemQueue (true);
        }

        runs.push_back (juce::Time::getMillisecondCounterHiRes() - start);
        close (window);
        runMessageLoop (200);
    }

    std::sort (runs.begin(), runs.end());

    if (verbose())
        std::fprintf (stderr, "  first paint: %.1f..%.1f ms\n", runs.front(), runs.back());

    return runs[runs.size() / 2];
}

constexpr int rounds = 5;

/** What one arm of a comparison cost: medians over the rounds, and the
    lowest and highest difference to the arm it is compared with. */
struct Cost
{
    double cpu = 0, low = 0, high = 0, server = 0, wakeUps = 0;
};

struct Costs
{
    Cost host, window, editor;
};

/** The host's own window at the editor's size with nothing in it: a DAW shows
    an editor in a window of its own, so this is what the editor is compared with. */
std::unique_ptr<juce::DocumentWindow> openEmptyHostWindow (juce::Rectangle<int> editorBounds)
{
    auto window = std::make_unique<juce::DocumentWindow> ("host", juce::Colours::darkgrey, juce::DocumentWindow::closeButton);
    window->setUsingNativeTitleBar (true);
    auto content = std::make_unique<juce::Component>();
    content->setSize (editorBounds.getWidth(), editorBounds.getHeight());
    window->setContentOwned (content.release(), true);
    window->setTopLeftPosition ({ 40, 60 });
    window->setVisible (true);
    return window;
}

Cpu cpuWithoutWindow()
{
    if (verbose())
        std::fprintf (stderr, "  host, no window:\n");

    return cpuOver (measureSeconds);
}

Cpu cpuWithEmptyWindow (juce::Rectangle<int> editorBounds)
{
    auto window = openEmptyHostWindow (editorBounds);
    runMessageLoop (1000);

    if (verbose())
        std::fprintf (stderr, "  host with an empty window:\n");
    const auto cpu = cpuOver (measureSeconds);
    window.reset();
    runMessageLoop (500);
    return cpu;
}

std::unique_ptr<HostEditorWindow> openEditorWindow (X11Probe& probe, juce::AudioPluginInstance& instance)
{
    auto window = std::make_unique<HostEditorWindow> (instance, juce::Point<int> { 40, 60 });
    kvwin::runUntil ([&] { return editorIsPainted (probe, *window); });
    runMessageLoop (1000);
    return window;
}

Cpu cpuWithEditor (X11Probe& probe, juce::AudioPluginInstance& instance)
{
    auto window = openEditorWindow (probe, instance);

    if (verbose())
        std::fprintf (stderr, "  with the editor:\n");
    const auto cpu = cpuOver (measureSeconds);
    close (window);
    runMessageLoop (500);
    return cpu;
}

Cost compare (const std::vector<Cpu>& arm, const std::vector<Cpu>& reference)
{
    std::vector<double> cpu, server, wakeUps;

    for (size_t i = 0; i < arm.size(); ++i)
    {
        cpu.push_back (arm[i].process - (reference.empty() ? 0.0 : reference[i].process));
        server.push_back (arm[i].server - (reference.empty() ? 0.0 : reference[i].server));
        wakeUps.push_back (arm[i].wakeUps - (reference.empty() ? 0.0 : reference[i].wakeUps));
    }

    return { median (cpu), *std::min_element (cpu.begin(), cpu.end()), *std::max_element (cpu.begin(), cpu.end()),
             median (server), median (wakeUps) };
}

/** The host with no window, with an empty window and with the editor in its
    window, `rounds` times in rotating order. The host alone in absolute
    figures; what its empty window added to that; what the editor added to
    the empty window within a round. The lowest..highest of the rounds show how
    much of a figure is this machine's noise. */
Costs editorCost (X11Probe& probe, juce::AudioPluginInstance& instance, juce::String& size)
{
    // The editor's size on screen, for the empty window to match.
    juce::Rectangle<int> editorBounds;
    {
        auto window = openEditorWindow (probe, instance);
        editorBounds = window->getEditorScreenBounds().withZeroOrigin();
        close (window);
    }
    size = juce::String (editorBounds.getWidth()) + "x" + juce::String (editorBounds.getHeight());

    std::vector<Cpu> none, empty, editor;

    for (int i = 0; i < rounds; ++i)
    {
        for (int arm = 0; arm < 3; ++arm)
        {
            switch ((arm + i) % 3)
            {
                case 0: none.push_back (cpuWithoutWindow()); break;
                case 1: empty.push_back (cpuWithEmptyWindow (editorBounds)); break;
                default: editor.push_back (cpuWithEditor (probe, instance)); break;
            }
        }
    }

    return { compare (none, {}), compare (empty, none), compare (editor, empty) };
}

struct Row
{
    juce::String format;
    int mode = 0;
    juce::String size;
    double firstPaintMs = 0;
    Costs idle, audio;
};

Row measure (X11Probe& probe, juce::AudioPluginInstance& instance, const char* format, int mode)
{
    Row row;
    row.format = format;
    row.mode = mode;
    setFilterMode (instance, mode);
    runMessageLoop (500);

    row.firstPaintMs = measureFirstPaintMs (probe, instance);
    row.idle = editorCost (probe, instance, row.size);

    {
        AudioThread audio (instance);
        runMessageLoop (1000);
        row.audio = editorCost (probe, instance, row.size);
    }

    return row;
}

const char* verdict (double value, double target) { return value < target ? "ok" : "OVER"; }
} // namespace

int main (int argc, char* argv[])
{
    // The idle comparison with the bare plug-in runs each measurement in a process of its own.
    if (argc > 1)
        return kvbench::runIdleCostBench (juce::StringArray (argv + 1, argc - 1));

    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::Desktop::getInstance().getDisplays();

    X11Probe probe;
    if (! probe.isOpen())
    {
        std::fprintf (stderr, "editor bench: no X display (run through scripts/with-display.sh)\n");
        return 1;
    }

    // A window repaints on a timer at the display's refresh rate, so it is part of what a run costs.
    if (verbose())
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            std::fprintf (stderr, "editor bench: display refresh %.1f Hz\n", display->verticalFrequencyHz.value_or (0.0));

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::VSTPluginFormat());

    std::vector<Row> rows;

    const auto onlyFormat = juce::SystemStats::getEnvironmentVariable ("KV_BENCH_FORMAT", {});

    for (const auto& module : modules)
    {
        if (onlyFormat.isNotEmpty() && onlyFormat != module.format)
            continue;

        auto instance = load (formats, module.format, module.path, sampleRate, blockSize);
        if (instance == nullptr)
        {
            std::fprintf (stderr, "editor bench: cannot load %s\n", module.path);
            return 1;
        }

        for (const int mode : { 0, 1 })
        {
            std::fprintf (stderr, "editor bench: %s filt_mode %d ...\n", module.format, mode);
            rows.push_back (measure (probe, *instance, module.format, mode));
        }

        instance->releaseResources();
    }

    std::printf ("\nEditor in a real window (Xvfb, software rendering), %d rounds of %d s per arm in rotating order.\n"
                 "CPU in %% of one core, wake-ups (context switches) per second, medians of the rounds:\n"
                 "  host:    the host process holding the instance, no window open\n"
                 "  window:  what the host's own empty window of the editor's size adds to that\n"
                 "  +editor: what showing the editor in that window adds, with the lowest..highest round;\n"
                 "           X = what it adds to the X server's CPU\n\n",
                 rounds, measureSeconds);

    bool allWithinTargets = true;

    for (const auto& r : rows)
    {
        std::printf ("%s filt_mode %d, editor %s: first paint %.1f ms %s\n", r.format.toRawUTF8(), r.mode, r.size.toRawUTF8(),
                     r.firstPaintMs, verdict (r.firstPaintMs, firstPaintTargetMs));

        const std::pair<const char*, const Costs*> runs[] = { { "idle         ", &r.idle }, { "meters moving", &r.audio } };

        for (const auto& [name, c] : runs)
        {
            const auto target = c == &r.idle ? idleTargetPercent : audioTargetPercent;
            std::printf ("  %s host %5.2f %% %6.0f/s | window %+5.2f %% %+6.0f/s | +editor %+5.2f %% %-4s (%+5.2f..%+5.2f) %+6.0f/s, X %+5.2f %%\n",
                         name, c->host.cpu, c->host.wakeUps, c->window.cpu, c->window.wakeUps, c->editor.cpu,
                         verdict (c->editor.cpu, target), c->editor.low, c->editor.high, c->editor.wakeUps, c->editor.server);
            allWithinTargets = allWithinTargets && c->editor.cpu < target;
        }

        allWithinTargets = allWithinTargets && r.firstPaintMs >= 0.0 && r.firstPaintMs < firstPaintTargetMs;
    }

    std::printf ("\nTargets: first paint < %.0f ms, idle < %.1f %%, with meters moving < %.1f %%: %s\n", firstPaintTargetMs,
                 idleTargetPercent, audioTargetPercent, allWithinTargets ? "all met" : "NOT all met");
    return 0;
}
