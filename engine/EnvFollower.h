#pragma once

#include <juce_dsp/juce_dsp.h>

/** Envelope follower of the resonator: the rectified mid signal through a
    one-pole attack/release smoother, times a 0..2 dB gain, clipped to 0..1.
    It writes one envelope value per input sample, at the host rate.

    The setters run on the audio thread (the engine hands values over once
    per block); the envelope itself carries over between blocks and resets.
*/
class EnvFollower
{
public:
    EnvFollower();

    /** Copies the ProcessSpec and recomputes the attack and release coefficients
        for the new rate. The envelope holds. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Envelope of the input's first one or two channels into channel 0 of
        `output`, numSamples values. */
    void process (const juce::dsp::AudioBlock<float>& input, juce::dsp::AudioBlock<float>& output, size_t numSamples);

    /** 0..1 to 0.03..0.15 s. */
    void setAttackTime (float value);

    /** 0..1 to 0.08..1.0 s. */
    void setReleaseTime (float value);

    /** 0..1 to 0..2 dB, gliding per block. */
    void setGainDb (float value);

    float getEnvelope() const noexcept { return envelope; }
    float getAttackValue() const noexcept { return attackValue; }
    float getReleaseValue() const noexcept { return releaseValue; }

private:
    float coefficientFor (double seconds) const;

    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    float envelope = 0.0f;
    float attackValue = 0.5f;
    float releaseValue = 0.5f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    juce::LinearSmoothedValue<float> gainSmoother;

    static constexpr double gainRampSeconds = 0.0005;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvFollower)
};
