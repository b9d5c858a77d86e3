#pragma once

// What the editor bench and the idle bench share: a JUCE host's message loop,
// loading a module as a DAW does, and the CPU a stretch of that loop costs.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class HostEditorWindow;

namespace juce
{
// JUCE's own dispatch step; the public loop is compiled out with modal loops off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kvbench
{
/** CPU time of the whole process, every thread, ended ones included (getrusage). */
double cpuSeconds();

/** Runs the message loop as a host's idle loop does: asleep until something is due. */
void runMessageLoop (int milliseconds);

/** The module's first plug-in, created and prepared; nullptr if it does not load. */
std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormatManager& formats, const juce::String& format,
                                                 const juce::String& path, double sampleRate, int blockSize);

/** Closes a window with the guards the window tests explain (JUCE 7.0.5's hosting code). */
void close (std::unique_ptr<HostEditorWindow>& window);

/** KV_BENCH_THREADS=1: each run also prints its CPU and wake-ups thread by thread. */
bool verbose();

struct Cpu
{
    double process = 0, server = 0, wakeUps = 0;
};

/** Per cent of one core over `seconds` of the host's message loop, this
    process's and the X server's, and this process's wake-ups per second. */
Cpu cpuOver (double seconds);

double median (std::vector<double> values);

/** IdleCostBench.cpp: ours against the bare plug-in, or one measured run of it. */
int runIdleCostBench (const juce::StringArray& args);
} // namespace kvbench
