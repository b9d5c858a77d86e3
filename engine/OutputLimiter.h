#pragma once

#include <juce_dsp/juce_dsp.h>

#include "engine/FastEnvelope.h"

/** Lookahead peak limiter at the end of the engine's chain: delays the signal
    by the attack time and lowers the gain ahead of each peak so that the
    output stays near the threshold. Handles one or two channels.
*/
class OutputLimiter
{
public:
    OutputLimiter();

    /** Placeholder rate, 1 ms attack, 10 ms release, then clear. */
    void setDefaults();

    /** Sizes the delay ring; the lookahead follows only the next setAttackTime. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Also sets the lookahead: the limiter looks exactly one attack time ahead. */
    void setAttackTime (float seconds);
    void setReleaseTime (float seconds);
    void setThresholdDb (float decibels);

    /** Silent ring, envelope and held peak back at the threshold. */
    void clear();

    /** Limits the first numSamples samples of the context's block in place. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples);

    int getLookaheadSamples() const noexcept { return lookaheadSamples; }
    float getThresholdGain() const noexcept { return thresholdGain; }

private:
    void allocateRing (size_t ringChannels);

    template <int numChannels>
    void processChannels (juce::dsp::AudioBlock<float>& block, size_t numSamples);

    juce::dsp::ProcessSpec processSpec { 1000.0, 10, 2 };
    float thresholdDb = 0.0f;
    float thresholdGain = 1.0f;
    int lookaheadSamples = 1;
    int holdCounter = 0;
    float heldPeak = 1.0f;
    KvLimiter::FastEnvelope attackEnvelope { 1000.0f, 0.001f };
    KvLimiter::FastEnvelope releaseEnvelope { 1000.0f, 0.01f };
    float envelope = 1.0f;
    // The ring is 1024 samples long whatever the buffers hold, indexed by mask.
    static constexpr int ringLength = 1024;
    int delayMask = ringLength - 1;
    int writePosition = 0;

    juce::HeapBlock<char> delayRingStorage;
    juce::dsp::AudioBlock<float> delayRing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputLimiter)
};
