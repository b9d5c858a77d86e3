#pragma once

#include <atomic>
#include <memory>

#include "engine/KvVorel3_FilterMode_Base.h"
#include "engine/ModLfo.h"
#include "engine/SvfMultiModeFilter.h"

/** Filter-mode engine 0: a stereo state-variable filter morphing LP -> BP -> HP
    at twice the host rate, with sine drive before or after the filter, a
    left/right cutoff offset of up to three octaves, and one LFO on the cutoff.

    parameterChanged (any thread) only stores atomics; process reads them once
    at the start of the next block. setBpm and the rest run on the audio thread.
*/
class KvVorel3_FilterModeEngine_SVF : public KvVorel3_FilterMode_Base
{
public:
    KvVorel3_FilterModeEngine_SVF();
    ~KvVorel3_FilterModeEngine_SVF() override;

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

    /** Cutoff smoothing time in seconds for the 0..1 smoothing parameter:
        0.006 .. 0.03 s below the centre, 0.03 .. 0.48 s above it. */
    static float svfCutoffSmoothTime (float x);

    /** Sine saturation with drive gain g (1..30), normalised so that a full
        quarter wave reaches 1: foldedFastSin (x * g * pi / 10) / sin (g * pi / 10). */
    static void sineDrive (juce::dsp::AudioBlock<float>& block, float gain);

    /** The drive's shaping function: the fast sine, with its argument folded
        into -pi..pi where the approximation holds. Beyond that range the
        approximation grows without bound and loud input came out as spikes. */
    static float foldedFastSin (float x) noexcept;

    /** The filter (for inspection; the engine drives it). */
    const SvfMultiModeFilter& getFilter() const noexcept { return *filter; }
    const ModLfo& getLfo() const noexcept { return lfo; }

private:
    void applyParameters();
    void settleSmoothers();
    void processChunk (juce::dsp::AudioBlock<float> block, float ppqPosition, bool hostIsPlaying, bool syncPhase);
    float withLane (int target, float rawValue) const;

    std::unique_ptr<SvfMultiModeFilter> filter;

    // Handed over from parameterChanged; the audio thread reads each once per block.
    std::atomic<float> cutoffTarget { 1.0f };
    std::atomic<float> cutoffSmoothTime { 0.015f };
    std::atomic<bool> drivePost { false };
    std::atomic<float> rawDrive { 0.0f };
    std::atomic<float> rawReso { 0.0f };
    std::atomic<float> rawMode { 0.0f };
    std::atomic<float> rawOffset { 0.5f };
    std::atomic<float> offsetRange { 1.0f };
    std::atomic<float> rawLfoRate { 0.5f };
    std::atomic<float> freeLfoRateHz { 0.0f };
    std::atomic<int> lfoWave { 0 };
    std::atomic<int> lfoDivision { 0 };
    std::atomic<bool> lfoSync { false };
    std::atomic<float> lfoPhaseOffset { 0.0f };
    std::atomic<float> lfoDepth { 0.0f };

    juce::LinearSmoothedValue<float> driveSmoother { 0.0f };
    juce::LinearSmoothedValue<float> resoSmoother { 0.0f };
    juce::LinearSmoothedValue<float> modeSmoother { 0.0f };
    juce::LinearSmoothedValue<float> offsetSmoother { 0.0f };

    ModLfo lfo;
    juce::AudioBuffer<float> lfoBuffer;

    bool drivePostThisBlock = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_FilterModeEngine_SVF)
};
