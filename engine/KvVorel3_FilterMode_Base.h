#pragma once

#include <array>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <unordered_map>

#include <juce_dsp/juce_dsp.h>

#include "engine/EngineParameter.h"
#include "engine/KvMod_ModBufHandler.h"

/** The interface through which the main engine drives its two filter-mode
    engines (state-variable filter and resonator).

    It owns the 2x oversampler both engines run their filters in, and the
    small modulation system they share: ten lanes over the main engine's lane
    buffer, a map from modulation-depth keys to (lane, source), and one depth
    record per lane. A target whose two depths are both 0 is inactive; its
    lane is zero and not read.

    Threads: prepare, reset, process, setBpm and getLatencySamples run on the
    audio thread; parameterChanged and setModulationDepth may run on any
    thread, so what they hand over is atomic and read once per block.
*/
class KvVorel3_FilterMode_Base : public KvMod_ModBufHandler
{
public:
    static constexpr int numModulationLanes = 10;

    /** Where a modulation-depth key lands: lane index and source 0 or 1. */
    struct ModulationTarget
    {
        int target = 0;
        int source = 0;
    };

    /** The two source depths (-1..1) of one target. */
    struct ModulationDepth
    {
        std::atomic<float> depth[2] { { 0.0f }, { 0.0f } };
        std::atomic<bool> active { false };
    };

    KvVorel3_FilterMode_Base() = default;
    virtual ~KvVorel3_FilterMode_Base();

    /** The host tempo changed (bpm). */
    virtual void setBpm (float /*newBpm*/) {}

    /** Clears filter state, oversampler and LFO phase. */
    virtual void reset() {}

    /** Sizes everything for the host's rate, block size and channel count. */
    virtual void prepare (const juce::dsp::ProcessSpec& newSpec) = 0;

    /** Processes one block in place.
        @param modulationSources  the main engine's two source channels
        @param ppqPosition        host position in quarter notes (0 when stopped)
        @param hostIsPlaying      the transport runs (and is confirmed)
        @param numSamples         samples in this block, at most the prepared maximum
    */
    virtual void process (const juce::dsp::ProcessContextReplacing<float>& /*context*/,
                          const juce::AudioBuffer<float>& /*modulationSources*/,
                          float /*ppqPosition*/,
                          bool /*hostIsPlaying*/,
                          int /*numSamples*/) {}

    /** A parameter change, value in the parameter's own units. Any thread. */
    virtual void parameterChanged (const juce::String& parameterID, float value) = 0;

    /** The same for a parameter resolved beforehand; one this engine does not
        own changes nothing. Any thread. */
    virtual void setParameter (EngineParameter parameter, float value) = 0;

    /** How often this engine found non-finite samples inside and started afresh (audio thread). */
    int getNonFiniteRecoveries() const noexcept { return nonFiniteRecoveries; }

    /** Binds the lanes to the main engine's lane buffer. */
    virtual void setModulationBuffer (float* const* /*laneChannels*/, int /*samplesPerLane*/, int /*numLanes*/) {}

    /** The oversampler's latency in whole samples (truncated). */
    virtual int getLatencySamples() const;

    /** Replaces the oversampler: `order` 2x stages, half-band FIR equiripple. */
    virtual void rebuildOversampler (int numChannels, int order, bool useMaxQuality, int maximumBlockSize);

    /** One-time set-up, called from the derived constructor. */
    virtual void initialise() = 0;

    /** Computes the served lanes from the two source channels. */
    virtual void buildModulationLanes (const juce::AudioBuffer<float>& sources, int numSamples) = 0;

    /** Stores depth 2 * value - 1 for the key's target and source; a key that is
        not known counts as target 0, source 0. Any thread. */
    void setModulationDepth (const juce::String& key, float value);

    bool isModulationTargetActive (int target) const;
    float getModulationDepth (int target, int source) const;

    int oversamplingOrder = 1;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    juce::dsp::AudioBlock<float> modulationLanes;
    std::unordered_map<juce::String, ModulationTarget> modulationTargets;

protected:
    /** Registers the keys prefix + "1" / prefix + "2" for consecutive targets
        starting at firstTarget, and marks those targets as served. */
    void addModulationTargets (std::initializer_list<const char*> prefixes, int firstTarget);

    /** Points `modulationLanes` at the given channels. */
    void bindModulationLanes (float* const* laneChannels, int samplesPerLane, int numLanes);

    /** The shared lane computation: active served targets get
        source0 * depth0 + source1 * depth1 clipped to -1..1, inactive ones zeros. */
    void fillModulationLanes (const juce::AudioBuffer<float>& sources, int numSamples);

    /** Non-finite samples in the block (checks every channel, n samples). */
    static bool containsNonFinite (const juce::dsp::AudioBlock<float>& block, size_t numSamples);

    std::array<ModulationDepth, numModulationLanes> modulationDepths;
    std::array<bool, numModulationLanes> servedTargets {};
    int nonFiniteRecoveries = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_FilterMode_Base)
};
