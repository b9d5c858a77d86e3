#pragma once

#include "engine/EnvDetectorForLimiter.h"

namespace KvLimiter
{
/** Limiter time constant that covers 99 % of the distance to its target
    within the set time (the plain detector covers 1 - 1/e).
*/
class FastEnvelope : public EnvDetectorForLimiter
{
public:
    FastEnvelope (float initialSampleRate, float initialTime);
    ~FastEnvelope() override = default;

    void updateCoefficient() override;
};
} // namespace KvLimiter
