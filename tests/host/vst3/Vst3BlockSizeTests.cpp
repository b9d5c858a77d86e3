// Blocks of other sizes than the host announced in setupProcessing, through
// IAudioProcessor::process of the built bundle, as some hosts send them.
#include "RawVst3Host.h"
#include "support/AllocationCounter.h"

#include <cmath>

using namespace kvhost::vst3;

namespace
{
constexpr int totalSamples = 3 * 4096;

/** A stereo input that excites the filter: a slow sweep plus a little noise. */
std::vector<std::vector<float>> testInput()
{
    std::vector<std::vector<float>> channels (2, std::vector<float> (totalSamples + 8192));
    juce::Random random (42);

    for (size_t i = 0; i < channels[0].size(); ++i)
    {
        const auto t = (double) i / 44100.0;
        const auto sweep = (float) std::sin (juce::MathConstants<double>::twoPi * (100.0 * t + 2000.0 * t * t));
        channels[0][i] = 0.4f * sweep + 0.05f * (random.nextFloat() - 0.5f);
        channels[1][i] = 0.3f * sweep - 0.05f * (random.nextFloat() - 0.5f);
    }

    return channels;
}

/** A host's automation point: the parameter's value from this sample on. */
struct Automation
{
    const char* title;
    int sample;
    double value;
};

/** Plays the input through a fresh instance announced for `announced`, in
    host blocks whose sizes cycle through `blocks`, each block with the
    automation points that fall inside it; returns the output and counts what
    processing allocated. */
std::vector<std::vector<float>> render (Module& module, int announced, const std::vector<int>& blocks, size_t& allocations,
                                        const std::vector<Automation>& automation = {})
{
    Plugin plugin (module, 44100.0, announced);
    EXPECT_TRUE (plugin.isValid());

    // The same constant settings for every render: a resonant low-pass with its LFO.
    for (const auto& [title, value] : { std::pair { "Filter Mode", 0.0 }, std::pair { "SVF Cutoff", 0.6 },
                                        std::pair { "SVF Reso", 0.7 }, std::pair { "SVF LFO Depth", 0.8 } })
        plugin.controller->setParamNormalized (plugin.idOf (title), value);

    // Prepared again with them, so no smoothing runs towards them while playing.
    plugin.prepare (44100.0, announced);

    static const auto input = testInput();
    std::vector<std::vector<float>> output (2, std::vector<float> (input[0].size()));

    // Block starts and sizes, and each block's parameter changes, made before playing.
    std::vector<std::pair<int, int>> schedule;
    for (int start = 0, b = 0; start < totalSamples; start += blocks[(size_t) b], b = (b + 1) % (int) blocks.size())
        schedule.emplace_back (start, blocks[(size_t) b]);

    std::vector<ParamChanges> changes (schedule.size());
    for (size_t i = 0; i < schedule.size(); ++i)
        for (const auto& a : automation)
            if (a.sample >= schedule[i].first && a.sample < schedule[i].first + schedule[i].second)
                changes[i].add (plugin.idOf (a.title), { { a.sample - schedule[i].first, a.value } });

    kvtest::AllocationCounter counter;

    for (size_t i = 0; i < schedule.size(); ++i)
    {
        const auto [start, size] = schedule[i];
        float* in[] = { const_cast<float*> (input[0].data()) + start, const_cast<float*> (input[1].data()) + start };
        float* out[] = { output[0].data() + start, output[1].data() + start };
        EXPECT_EQ (plugin.process (in, out, size, &changes[i]), Steinberg::kResultTrue);
    }

    allocations = counter.getCount();
    return output;
}
} // namespace

TEST (Vst3BlockSizes, AnyBlockSizeAfterAnyPrepareSoundsAsTheAnnouncedSizeAndAllocatesNothing)
{
    Module module;

    // A block longer than announced must sound exactly as if the host had sent
    // it in blocks of the announced size (a 513-sample block: 512 and 1; the
    // engine's output depends on where blocks start, so that is the reference).
    struct Case
    {
        int announced;
        std::vector<int> blocks, reference;
        std::vector<Automation> automation;
    };

    // Automation inside an oversized block takes effect in the piece it falls in.
    const std::vector<Automation> sweep { { "SVF Cutoff", 3000, 0.2 }, { "SVF Reso", 5000, 0.3 }, { "SVF Cutoff", 9000, 0.8 } };

    const Case cases[] = {
        { 512, { 4096 }, { 512 }, {} },
        { 512, { 8192 }, { 512 }, {} },
        { 512, { 513 }, { 512, 1 }, {} },
        { 512, { 1300, 100 }, { 512, 512, 276, 100 }, {} },
        { 4096, { 512 }, { 512 }, {} },
        { 512, { 4096 }, { 512 }, sweep },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("blocks of " + juce::String (c.blocks[0]) + " after announcing " + juce::String (c.announced)
                      + (c.automation.empty() ? "" : ", automated"));
        size_t allocations = 0, referenceAllocations = 0;
        const auto reference = render (module, 512, c.reference, referenceAllocations, c.automation);
        const auto output = render (module, c.announced, c.blocks, allocations, c.automation);
        EXPECT_EQ (referenceAllocations, 0u) << "blocks no longer than announced";
        EXPECT_EQ (allocations, 0u);

        float worst = 0.0f, peak = 0.0f;
        bool finite = true;

        for (size_t ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < totalSamples; ++i)
            {
                finite = finite && std::isfinite (output[ch][(size_t) i]);
                worst = std::max (worst, std::abs (output[ch][(size_t) i] - reference[ch][(size_t) i]));
                peak = std::max (peak, std::abs (reference[ch][(size_t) i]));
            }
        }

        EXPECT_TRUE (finite);
        EXPECT_LE (worst, 1.0e-5f);
        EXPECT_GT (peak, 0.05f) << "the reference is not silent";
    }
}
