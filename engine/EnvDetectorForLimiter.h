#pragma once

/** One-pole smoothing time constant of the output limiter: turns a time in
    seconds and a sample rate into the per-sample coefficient of an envelope
    that moves toward its target.
*/
class EnvDetectorForLimiter
{
public:
    /** A sample rate of 0 or less stands for 44100 Hz. */
    EnvDetectorForLimiter (float initialSampleRate, float initialTime);
    virtual ~EnvDetectorForLimiter() = default;

    virtual void setTime (float newTime);
    virtual float getTime() const;
    virtual void setSampleRate (float newSampleRate);
    virtual float getSampleRate() const;
    virtual void updateCoefficient();

    float getCoefficient() const noexcept { return coefficient; }

protected:
    float sampleRate = 44100.0f;
    float time = 0.0f;
    float coefficient = 0.0f;
};
