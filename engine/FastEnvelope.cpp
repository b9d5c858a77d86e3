/*
 * A limiter time constant whose coefficient, 0.01^(1/samples), covers 99 % of the distance within
 * the set time.
 */
#include "engine/FastEnvelope.h"

#include <cmath>

namespace KvLimiter
{
FastEnvelope::FastEnvelope (float initialSampleRate, float initialTime)
    : EnvDetectorForLimiter (initialSampleRate, initialTime)
{
    // The base constructor used only the base formula, so this call replaces its result.
    FastEnvelope::updateCoefficient();
}

void FastEnvelope::updateCoefficient()
{
    const float timeInSamples = time * sampleRate;
    const auto c = std::pow ((double) 0.01f, 1.0 / (double) timeInSamples);
    coefficient = std::isfinite (c) ? (float) c : 0.009f;
}
} // namespace KvLimiter
