#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <map>

namespace
{
/** Prints Google Benchmark's usual lines, then a table of the audio path
    against the oversampler round trip of the same rate and block size. */
class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;

            const auto name = run.benchmark_name();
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

        std::printf ("\n%-12s %6s %6s %12s %12s %12s\n", "case", "rate", "block", "ns/frame", "x realtime", "x oversampler");

        for (const auto& [name, fps] : framesPerSecond)
        {
            const auto first = name.find ('/');
            const auto second = name.find ('/', first + 1);
            if (first == std::string::npos || second == std::string::npos)
                continue;

            const auto label = name.substr (0, first);
            const auto rate = std::stod (name.substr (first + 1, second - first - 1));
            const auto block = std::stoi (name.substr (second + 1));
            const auto reference = framesPerSecond.find ("oversampler" + name.substr (first));
            const double ratio = reference != framesPerSecond.end() ? reference->second / fps : 0.0;

            std::printf ("%-12s %6d %6d %12.1f %12.1f %12.2f\n", label.c_str(), (int) rate, block, 1.0e9 / fps, fps / rate, ratio);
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

    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
