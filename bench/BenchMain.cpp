#include <benchmark/benchmark.h>

#include <thread>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>

namespace
{
/** Prints Google Benchmark's usual lines, then a table of the audio path
    against the oversampler round trip of the same rate and block size. */
class TableReporter : public benchmark::ConsoleReporter
{
public:
    TableReporter() : ConsoleReporter (OO_Tabular) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            if (run.error_occurred)
                continue;

            // With repetitions, the median stands for the case.
            const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && ! isMedian)
                continue;

            const auto name = run.run_name.str();
            const auto items = run.counters.find ("items_per_second");

            if (items != run.counters.end())
                framesPerSecond[name] = items->second.value;

            if (const auto heap = run.counters.find ("heap_bytes_after_prepare"); heap != run.counters.end())
            {
                instanceMicros = run.GetAdjustedRealTime();
                heapBytes = heap->second.value;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();

        // Rows ordered by rate, block size, then case.
        std::map<std::tuple<int, int, std::string>, double> rows;

        for (const auto& [name, fps] : framesPerSecond)
        {
            const auto first = name.find ('/');
            const auto second = name.find ('/', first + 1);
            if (first == std::string::npos || second == std::string::npos)
                continue;

            rows[{ std::stoi (name.substr (first + 1, second - first - 1)), std::stoi (name.substr (second + 1)), name.substr (0, first) }] = fps;
        }

        std::printf ("\n%6s %6s %-14s %12s %12s %14s %11s\n", "rate", "block", "case", "ns/frame", "x realtime", "x oversampler",
                     "x defaults");

        for (const auto& [key, fps] : rows)
        {
            const auto& [rate, block, label] = key;
            const auto reference = rows.find ({ rate, block, "oversampler" });
            const double ratio = reference != rows.end() ? reference->second / fps : 0.0;
            // Automation and recovery are judged against the static defaults of the same size.
            const auto defaults = rows.find ({ rate, block, "defaults" });
            const double toDefaults = defaults != rows.end() ? defaults->second / fps : 0.0;

            std::printf ("%6d %6d %-14s %12.1f %12.1f %14.2f %11.2f\n", rate, block, label.c_str(), 1.0e9 / fps, fps / rate, ratio,
                         toDefaults);
        }

        if (heapBytes > 0.0)
            std::printf ("\ninstance: construct + prepare 48000/512 + one block + destroy = %.1f us; heap held after prepare = %.1f KiB\n",
                         instanceMicros, heapBytes / 1024.0);
    }

private:
    std::map<std::string, double> framesPerSecond;
    double instanceMicros = 0.0, heapBytes = 0.0;
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    // A host runs audio, and sends its automation, on a thread of its own: the
    // processor takes that path only off the message thread.
    TableReporter reporter;
    std::thread audioThread ([&reporter] { benchmark::RunSpecifiedBenchmarks (&reporter); });
    audioThread.join();
    benchmark::Shutdown();
    return 0;
}
