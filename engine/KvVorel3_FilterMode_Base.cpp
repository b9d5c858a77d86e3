/*
 * Base for the filter-mode engines: it owns the oversampler, whose latency it reports, and a small
 * modulation system. addModulationTargets maps string keys to a lane and a source and marks those
 * lanes as served. setModulationDepth then stores atomic depths from any thread. On the audio
 * thread, fillModulationLanes mixes two source channels into each served lane, writing into
 * buffers bound through bindModulationLanes. Keys must be registered before depths are set,
 * because depths for lanes that are not served are dropped.
 */
#include "engine/KvVorel3_FilterMode_Base.h"

#include <cmath>

#include "engine/NonFiniteSamples.h"

KvVorel3_FilterMode_Base::~KvVorel3_FilterMode_Base() = default;

// Before the first rebuildOversampler there is no oversampler, so the latency is 0.
int KvVorel3_FilterMode_Base::getLatencySamples() const
{
    if (oversampler == nullptr)
        return 0;

    return (int) oversampler->getLatencyInSamples();
}

void KvVorel3_FilterMode_Base::rebuildOversampler (int numChannels, int order, bool useMaxQuality, int maximumBlockSize)
{
    // The clamps keep the sizes valid for zero or negative counts; assigning a new oversampler
    // destroys the previous one.
    oversampler = std::make_unique<juce::dsp::Oversampling<float>> ((size_t) juce::jmax (1, numChannels),
                                                                     (size_t) juce::jmax (0, order),
                                                                     juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                                     useMaxQuality);
    // The oversampler must be initialised for a block size before it can process, so a fresh one
    // is ready at once.
    oversampler->initProcessing ((size_t) juce::jmax (1, maximumBlockSize));
}

void KvVorel3_FilterMode_Base::setModulationDepth (const juce::String& key, float value)
{
    // Looked up without inserting: parameterChanged may run on several threads
    // at once, and an unknown key means target 0, source 0 anyway.
    ModulationTarget where;

    if (const auto found = modulationTargets.find (key); found != modulationTargets.end())
        where = found->second;

    // Keys for targets outside the lane range, or for targets not served, change nothing.
    if (! juce::isPositiveAndBelow (where.target, numModulationLanes) || ! servedTargets[(size_t) where.target])
        return;

    auto& record = modulationDepths[(size_t) where.target];
    // Maps 0..1 to -1..1, so 0.5 gives depth 0, 1 gives 1 and 0 gives -1; the source index is
    // clamped to 0 or 1.
    record.depth[juce::jlimit (0, 1, where.source)].store (2.0f * value - 1.0f, std::memory_order_relaxed);

    // The target is inactive only when both depths are exactly 0, for example both set from a
    // value of 0.5.
    const auto bothZero = record.depth[0].load (std::memory_order_relaxed) == 0.0f
                          && record.depth[1].load (std::memory_order_relaxed) == 0.0f;
    record.active.store (! bothZero, std::memory_order_relaxed);
}

bool KvVorel3_FilterMode_Base::isModulationTargetActive (int target) const
{
    return juce::isPositiveAndBelow (target, numModulationLanes)
           && modulationDepths[(size_t) target].active.load (std::memory_order_relaxed);
}

float KvVorel3_FilterMode_Base::getModulationDepth (int target, int source) const
{
    if (! juce::isPositiveAndBelow (target, numModulationLanes))
        return 0.0f;

    return modulationDepths[(size_t) target].depth[juce::jlimit (0, 1, source)].load (std::memory_order_relaxed);
}

void KvVorel3_FilterMode_Base::addModulationTargets (std::initializer_list<const char*> prefixes, int firstTarget)
{
    auto target = firstTarget;

    for (auto* prefix : prefixes)
    {
        // Each prefix gives two keys for one target: prefixes {"a", "b"} with firstTarget 3 map a1
        // and a2 to target 3, sources 0 and 1, and b1 and b2 to target 4. Registering a key again
        // overwrites it.
        for (int i = 1; i <= 2; ++i)
            modulationTargets[juce::String (prefix) + juce::String (i)] = { target, i - 1 };

        // Targets outside the range still get keys but stay unserved.
        if (juce::isPositiveAndBelow (target, numModulationLanes))
            servedTargets[(size_t) target] = true;

        ++target;
    }
}

void KvVorel3_FilterMode_Base::bindModulationLanes (float* const* laneChannels, int samplesPerLane, int numLanes)
{
    // An invalid binding leaves an empty block, so fillModulationLanes loops over zero channels.
    if (laneChannels == nullptr || numLanes <= 0 || samplesPerLane <= 0)
    {
        modulationLanes = {};
        return;
    }

    modulationLanes = juce::dsp::AudioBlock<float> (laneChannels, (size_t) numLanes, 0, (size_t) samplesPerLane);
}

void KvVorel3_FilterMode_Base::fillModulationLanes (const juce::AudioBuffer<float>& sources, int numSamples)
{
    const auto laneLength = modulationLanes.getNumSamples();
    // The sample count is capped by both the lane and the sources; for example, lanes of 512,
    // sources of 256 and numSamples 300 give 256.
    const auto n = (size_t) juce::jlimit (0, (int) laneLength, juce::jmin (numSamples, sources.getNumSamples()));

    for (size_t t = 0; t < (size_t) numModulationLanes && t < modulationLanes.getNumChannels(); ++t)
    {
        if (! servedTargets[t])
            continue;

        auto* lane = modulationLanes.getChannelPointer (t);
        const auto& record = modulationDepths[t];

        // Here the whole lane is zeroed, not just the first n samples.
        if (! record.active.load (std::memory_order_relaxed) || sources.getNumChannels() < 2)
        {
            juce::FloatVectorOperations::clear (lane, (int) laneLength);
            continue;
        }

        juce::FloatVectorOperations::copyWithMultiply (lane, sources.getReadPointer (0),
                                                       record.depth[0].load (std::memory_order_relaxed), (int) n);
        juce::FloatVectorOperations::addWithMultiply (lane, sources.getReadPointer (1),
                                                      record.depth[1].load (std::memory_order_relaxed), (int) n);
        // Only the first n samples are written, so samples past n keep their earlier content.
        juce::FloatVectorOperations::clip (lane, lane, -1.0f, 1.0f, (int) n);
    }
}

bool KvVorel3_FilterMode_Base::containsNonFinite (const juce::dsp::AudioBlock<float>& block, size_t numSamples)
{
    const auto n = juce::jmin (numSamples, block.getNumSamples());

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        if (nonFiniteSamples::contains (block.getChannelPointer (ch), n))
            return true;

    return false;
}
