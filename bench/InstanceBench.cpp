#include <benchmark/benchmark.h>
#include <malloc.h>
#include <atomic>
#include <new>

#include "BenchConfig.h"
#include "core/UntrustedXml.h"

// Live heap bytes of this program, so that the memory an instance holds can be
// reported. Only this benchmark program replaces the allocator.
namespace
{
std::atomic<long long> liveBytes { 0 };

void* countedAlloc (std::size_t size)
{
    void* p = std::malloc (size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    liveBytes.fetch_add ((long long) malloc_usable_size (p), std::memory_order_relaxed);
    return p;
}

void countedFree (void* p) noexcept
{
    if (p == nullptr)
        return;
    liveBytes.fetch_sub ((long long) malloc_usable_size (p), std::memory_order_relaxed);
    std::free (p);
}
} // namespace

void* operator new (std::size_t size) { return countedAlloc (size); }
void* operator new[] (std::size_t size) { return countedAlloc (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { countedFree (p); }
void operator delete[] (void* p) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { countedFree (p); }

namespace
{
void runOneInstance()
{
    Kvvorel3_freeAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    kvbench::fillNoise (buffer);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    benchmark::DoNotOptimize (buffer.getReadPointer (0));
}

// Construct, prepare at 48000/512, process one block, destroy: what a host's
// scan or a new track costs.
void instanceLifecycle (benchmark::State& state)
{
    runOneInstance(); // JUCE's own singletons are created once, not per instance

    for (auto _ : state)
        runOneInstance();

    // Heap held by one prepared instance, on top of what the program holds.
    const auto before = liveBytes.load();
    {
        Kvvorel3_freeAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        state.counters["heap_bytes_after_prepare"] = (double) (liveBytes.load() - before);
    }
}

BENCHMARK (instanceLifecycle)->Unit (benchmark::kMicrosecond);

// Construct and destroy with a settings file as large as the reader lets
// through (1 MiB, just under 10000 distinct names, the plug-in's own among them).
void instanceWithLargeSettingsFile (benchmark::State& state)
{
    const auto file = PluginSettingState::getSettingsFile();
    file.getParentDirectory().createDirectory();

    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n");
    for (int i = 0; i < UntrustedXml::maxElements - 7; ++i)
        text << "  <VALUE name=\"other-" << i << "\" val=\"" << juce::String::repeatedString ("v", 64) << "\"/>\n";
    text << "</PROPERTIES>\n";
    file.replaceWithText (text);

    // The first instance writes the plug-in's own names back; later ones read all and write nothing.
    std::make_unique<Kvvorel3_freeAudioProcessor>().reset();
    const auto written = UntrustedXml::parseFile (file);

    if (written == nullptr || written->getNumChildElements() != UntrustedXml::maxElements - 2)
        state.SkipWithError ("the settings file is not the one meant");

    for (auto _ : state)
    {
        Kvvorel3_freeAudioProcessor processor;
        benchmark::DoNotOptimize (processor.getWindowSize());
    }

    state.counters["file_bytes"] = (double) file.getSize();
    file.deleteFile();
}

BENCHMARK (instanceWithLargeSettingsFile)->Unit (benchmark::kMillisecond);
} // namespace
