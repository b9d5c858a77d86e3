/*
 * Keeps a time and a sample rate and turns them into a one-pole coefficient, exp(-1 / (time *
 * rate)). Each setter recomputes it, and subclasses override updateCoefficient to use another
 * formula.
 */
#include "engine/EnvDetectorForLimiter.h"

#include <cmath>

EnvDetectorForLimiter::EnvDetectorForLimiter (float initialSampleRate, float initialTime)
    : sampleRate (initialSampleRate > 0.0f ? initialSampleRate : 44100.0f),
      time (initialTime)
{
    // Virtual dispatch is not active yet: a derived class recomputes with its own formula.
    EnvDetectorForLimiter::updateCoefficient();
}

void EnvDetectorForLimiter::setTime (float newTime)
{
    time = newTime;
    updateCoefficient();
}

float EnvDetectorForLimiter::getTime() const
{
    return time;
}

void EnvDetectorForLimiter::setSampleRate (float newSampleRate)
{
    sampleRate = newSampleRate;
    updateCoefficient();
}

float EnvDetectorForLimiter::getSampleRate() const
{
    return sampleRate;
}

void EnvDetectorForLimiter::updateCoefficient()
{
    const float timeInSamples = time * sampleRate;
    // Example: 0.01 s at 44100 Hz is 441 samples, which gives exp(-1/441) ≈ 0.9977. A time of 0
    // gives exp(-inf) = 0, which is finite and kept. Only a NaN or infinite result takes 0.97.
    const auto c = std::exp (-1.0 / (double) timeInSamples);
    coefficient = std::isfinite (c) ? (float) c : 0.97f;
}
