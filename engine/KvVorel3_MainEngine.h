#pragma once

#include <atomic>
#include <memory>

#include "engine/EngineParameter.h"
#include "engine/KvProcBase.h"
#include "engine/KvVorel3_Amp.h"
#include "engine/KvVorel3_FilterMode_Base.h"
#include "engine/LatencyDelayLine.h"
#include "engine/OutputLimiter.h"
#include "engine/ThreeBandEq.h"

/** The audio engine owned by the processor: routes parameter changes to its
    modules, renders every block (input gain, latency-compensated dry/wet
    around the active filter engine, equaliser, amp/pan, output gain, limiter,
    bypass, fade-in) and keeps the four meter levels.

    Threads: prepare and process run on the audio thread; parameterChanged may
    run on any thread and only stores atomics that the next block takes; the
    meter timer and the level Values live on the message thread.
*/
class KvVorel3_MainEngine : public KvProcBase,
                            public juce::Timer
{
public:
    KvVorel3_MainEngine();
    ~KvVorel3_MainEngine() override;

    void initialise() override;

    /** Sizes everything for the host's rate, block size and channel count; a
        call with the same rate and channels and no larger block changes nothing. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Renders one block in place. Blocks longer than the prepared maximum are
        rendered in pieces of at most that size. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;

    void parameterChanged (const juce::String& parameterID, float value) override;

    /** parameterChanged for a parameter resolved beforehand: what host
        automation calls, on any thread. `none` changes nothing. Not named
        setParameter: the engine is an AudioProcessor, whose setParameter
        takes a host's parameter index. */
    void setEngineParameter (EngineParameter parameter, float value);

    void reset() override;

    /** How often a stage found non-finite samples inside the engine and
        started afresh (audio thread; a finite input should never cause one). */
    int getNonFiniteRecoveries() const noexcept;

    /** Values that share the engine's level sources (message thread). */
    juce::Value getInputLevelValue (int channel);
    juce::Value getOutputLevelValue (int channel);

    bool isPrepared() const noexcept { return prepared; }

    /** Position and playing state the active filter engine was last given (audio thread). */
    float getLastHostPosition() const noexcept { return lastHostPosition; }
    bool getLastHostPlaying() const noexcept { return lastHostPlaying; }

    /** Set by the processor for hosts whose transport start must be confirmed. */
    std::atomic<bool> transportNeedsConfirmation { false };

private:
    struct HostPosition
    {
        bool valid = false;
        bool playing = false;
        double ppq = 0.0;
        double bpm = 0.0;
    };

    void recoverFromNonFinite (KvVorel3_FilterMode_Base& engine);
    void applyParameterTargets();
    void readHostPosition (HostPosition& position);
    void processChunk (juce::dsp::AudioBlock<float>& block, const HostPosition& position, double ppqOffset);
    void storeLevels (std::atomic<float>* levels, const juce::dsp::AudioBlock<float>& block, size_t numSamples, float jitter);
    void publishLevels();
    void timerCallback() override;

    static constexpr int numLanes = 10;

    bool prepared = false;

    // The active engine as used by the audio thread, and whether it still needs a reset.
    int activeEngineIndex = 0;
    bool engineSwitchPending = true;
    // "filt_mode" hand-off: bit 0 the engine index, the bits above count the
    // changes, so one load tells the block both which engine and whether to reset it.
    std::atomic<unsigned int> engineSelection { 0 };
    unsigned int lastEngineSelection = 0;

    juce::OwnedArray<KvVorel3_FilterMode_Base> filterModeEngines;

    std::unique_ptr<ThreeBandEq> equaliser;
    std::atomic<bool> eqOn { false };
    std::atomic<bool> eqResetPending { false };

    std::unique_ptr<KvVorel3_Amp> amp;

    std::atomic<float> inputLevelDb { 0.0f };
    std::atomic<float> outputLevelDb { 0.0f };
    juce::dsp::Gain<float> inputGain;
    juce::dsp::Gain<float> outputGain;

    /** The last level's gain: a pow per block shows at small block sizes. */
    struct LevelGain
    {
        float decibels = 0.0f, gain = 1.0f;

        float gainFor (float newDecibels) noexcept
        {
            if (newDecibels != decibels)
            {
                decibels = newDecibels;
                gain = juce::Decibels::decibelsToGain (newDecibels);
            }

            return gain;
        }
    };

    LevelGain inputLevelGain, outputLevelGain; // audio thread

    juce::AudioBuffer<float> modulationSources;
    juce::AudioBuffer<float> modulationLaneBuffer;

    std::atomic<bool> limiterOn { false };
    std::atomic<bool> limiterClearPending { false };
    OutputLimiter limiter;

    std::atomic<float> bypassTarget { 0.0f };
    juce::LinearSmoothedValue<float> bypassSmoother;
    juce::AudioBuffer<float> bypassBuffer;
    juce::dsp::Gain<float> bypassCrossfadeGain;

    juce::HeapBlock<char> dryStorage;
    juce::dsp::AudioBlock<float> dryBlock;
    std::atomic<float> dryWetTarget { 0.0f };
    juce::LinearSmoothedValue<float> dryWetSmoother;
    LatencyDelayLine dryDelay;
    bool dryDelayStale = false; // audio thread: the line idled while fully wet

    // Message thread only: setting a Value notifies through the message queue.
    juce::Value inputLevelValues[2];
    juce::Value outputLevelValues[2];

    // The block stores levels here; the meter timer publishes them into the Values.
    std::atomic<float> inputLevels[2] { { 0.0f }, { 0.0f } };
    std::atomic<float> outputLevels[2] { { 0.0f }, { 0.0f } };
    std::atomic<bool> inputLevelsPending { false };
    std::atomic<bool> outputLevelsPending { false };

    std::atomic<bool> meterUpdateDue { false };
    juce::Random meterJitterRandom; // audio thread only

    juce::LinearSmoothedValue<float> fadeInSmoother;
    int transportSampleCount = 0;

    int nonFiniteRecoveries = 0; // audio thread

    float lastHostPosition = 0.0f;
    bool lastHostPlaying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_MainEngine)
};
