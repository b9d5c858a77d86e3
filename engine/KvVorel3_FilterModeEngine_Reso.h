#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

#include "engine/EnvFollower.h"
#include "engine/KvVorel3_FilterModeEngine_SVF.h"
#include "engine/KvVorel3_FilterMode_Base.h"
#include "engine/ModLfo.h"
#include "engine/ResoBandPassFilter.h"

/** Filter-mode engine 1, the resonator: three band-pass filters fed the same
    2x-oversampled input, their cutoffs swept by two LFOs and an envelope
    follower, their outputs spread across the stereo field. A routing mode
    picks which LFO moves which band, with which polarity, and which band
    stays in the centre. An optional sine drive precedes the filters.

    parameterChanged may run on any thread: it only stores atomics, which
    process reads once at the start of the next block and hands to the
    filters, LFOs and follower there.
*/
class KvVorel3_FilterModeEngine_Reso : public KvVorel3_FilterMode_Base
{
public:
    static constexpr int numBands = 3;
    static constexpr int numRoutingModes = 3;

    /** The routing of each mode, as the editor shows it. */
    static constexpr const char* routingModeTexts[numRoutingModes] {
        "LFO1(+) > BP1,  LFO1(+) > BP2,  LFO1(+) > BP3",
        "LFO1(+) > BP1,  LFO2(+/-) > BP2,  LFO1(-) > BP3",
        "LFO1(+) > BP1,  LFO1(-) > BP2,  LFO2(+/-) > BP3"
    };

    KvVorel3_FilterModeEngine_Reso();
    ~KvVorel3_FilterModeEngine_Reso() override;

    void setBpm (float newBpm) override;
    void reset() override;
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context,
                  const juce::AudioBuffer<float>& modulationSources,
                  float ppqPosition,
                  bool hostIsPlaying,
                  int numSamples) override;
    void parameterChanged (const juce::String& parameterID, float value) override;
    void setParameter (EngineParameter parameter, float value) override;
    void setModulationBuffer (float* const* laneChannels, int samplesPerLane, int numLanes) override;
    void initialise() override;
    void buildModulationLanes (const juce::AudioBuffer<float>& sources, int numSamples) override;

    /** Seconds of cutoff smoothing for a "reso_cfsmooth" value 0..1 (0.00825..0.528 s). */
    static float resoCutoffSmoothTime (float x);

    /** The routing mode 0..2 last set; any thread (the editor polls it). */
    int getResoMode() const noexcept { return resoMode.load (std::memory_order_relaxed); }

    /** Audio-thread views for inspection after a block. */
    const ResoBandPassFilter& getFilter (int band) const { return *filters[band]; }
    const ModLfo& getLfo (int index) const { return index == 0 ? lfo1 : lfo2; }
    const EnvFollower& getEnvFollower() const noexcept { return envFollower; }
    float getSpreadGainA() const noexcept { return spreadGainA; }
    float getSpreadGainB() const noexcept { return spreadGainB; }

    static constexpr float preGain = 0.7f;
    static constexpr float outputGain = 1.8f;

private:
    void applyParameters();
    void settleSmoothers();
    void allocateBuffers();
    void updateSpread();
    float laneReading (int target, int numSamples) const;
    void buildCutoffModulation (int mode, float lfoDepth, float envelopeDepth, int numSamples);
    void bandWeights (int mode, std::array<float, numBands>& left, std::array<float, numBands>& right) const;
    void mixBands (juce::dsp::AudioBlock<float>& oversampled, int mode);

    juce::OwnedArray<ResoBandPassFilter> filters;

    // Values handed over from parameterChanged, taken once per block.
    std::atomic<int> resoMode { 0 };
    std::array<std::atomic<float>, numBands> cutoffTargets { { { 0.5f }, { 0.5f }, { 0.5f } } };
    std::atomic<float> cutoffSmoothTime { 0.015f };
    std::atomic<float> rawReso { 0.0f };
    std::atomic<float> rawSpread { 0.0f };
    std::atomic<float> rawLfoDepth { 0.0f };
    std::atomic<float> envDepth { 0.0f };
    std::atomic<bool> driveOn { false };
    std::atomic<float> rawDrive { 0.0f };
    std::atomic<int> lfoWave { 0 };
    std::atomic<float> rawLfoRate { 0.5f };
    std::atomic<int> lfoSyncDivision { 12 };
    std::atomic<bool> lfoSyncOn { false };
    std::atomic<float> lfoPhaseOffset { 0.0f };
    std::atomic<float> envAttack { 0.5f };
    std::atomic<float> envRelease { 0.5f };
    std::atomic<float> envGain { 0.0f };

    // Audio-thread state.
    std::array<juce::AudioBuffer<float>, numBands> bandBuffers;
    juce::LinearSmoothedValue<float> driveSmoother;
    juce::LinearSmoothedValue<float> resoSmoother;
    juce::LinearSmoothedValue<float> spreadSmoother;
    float spreadGainA = 0.707f;
    float spreadGainB = 0.707f;
    float spreadApplied = 0.0f;
    float appliedLfoRate = -1.0f;
    ModLfo lfo1, lfo2;
    juce::LinearSmoothedValue<float> lfoDepthSmoother;
    EnvFollower envFollower;
    juce::LinearSmoothedValue<float> envDepthSmoother;
    juce::AudioBuffer<float> modBuffer;
    juce::AudioBuffer<float> cutoffModulation;
    juce::dsp::LookupTableTransform<float> spreadTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_FilterModeEngine_Reso)
};
