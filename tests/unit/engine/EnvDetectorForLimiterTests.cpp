/*
 * Checks the per-sample coefficients of two envelope classes. KvLimiter::FastEnvelope picks the
 * coefficient that leaves 1 % after its time. EnvDetectorForLimiter uses exp(−1 / (rate · time)),
 * the one-over-e time constant. The tests also cover the setters recomputing at once, and the
 * fallbacks for zero time, NaN time and a rate of zero or less.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/FastEnvelope.h"

TEST (EnvDetectorForLimiter, FastEnvelopeLeavesOnePercentAfterItsTime)
{
    struct Case
    {
        float sampleRate, time, coefficient;
    };

    // 0.90084 ^ 44.1 ≈ 0.01, that is, coefficient = 0.01 ^ (1 / (rate · time)).
    for (auto c : { Case { 44100.0f, 0.001f, 0.90084f }, Case { 44100.0f, 0.01f, 0.98961f } })
    {
        SCOPED_TRACE (c.time);
        KvLimiter::FastEnvelope env (c.sampleRate, c.time);
        EXPECT_NEAR (env.getCoefficient(), c.coefficient, 1.0e-5f);

        // Run an envelope from 1 toward 0 for the time (whole samples): about 1 % is left.
        double x = 1.0;
        // lround gives 44 and 441 whole samples, not 44.1 and 441, so slightly more than 1 % is
        // left; the 2e-4 tolerance covers this.
        for (int i = 0; i < (int) std::lround (c.time * c.sampleRate); ++i)
            x *= env.getCoefficient();
        EXPECT_NEAR (x, 0.01, 2.0e-4);
    }
}

TEST (EnvDetectorForLimiter, PlainDetectorUsesOneOverETimeConstant)
{
    EnvDetectorForLimiter env (44100.0f, 0.001f);
    // 0.001 s at 44100 Hz is 44.1 samples.
    EXPECT_NEAR (env.getCoefficient(), std::exp (-1.0 / 44.1), 1.0e-6);
}

TEST (EnvDetectorForLimiter, SettersRecomputeCoefficientAtOnce)
{
    KvLimiter::FastEnvelope env (44100.0f, 0.001f);
    env.setTime (0.01f);
    EXPECT_NEAR (env.getCoefficient(), 0.98961f, 1.0e-5f);
    EXPECT_FLOAT_EQ (env.getTime(), 0.01f);

    env.setSampleRate (441000.0f);
    // 441000 × 0.01 = 4410 samples to reach 1 %.
    EXPECT_NEAR (env.getCoefficient(), std::pow (0.01, 1.0 / 4410.0), 1.0e-6);
    EXPECT_FLOAT_EQ (env.getSampleRate(), 441000.0f);
}

TEST (EnvDetectorForLimiter, CoefficientFallbacks)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // Zero time: the envelope jumps to its target.
    EXPECT_EQ (EnvDetectorForLimiter (44100.0f, 0.0f).getCoefficient(), 0.0f);
    EXPECT_EQ (KvLimiter::FastEnvelope (44100.0f, 0.0f).getCoefficient(), 0.0f);

    // Not a number: each class's fixed fallback.
    EXPECT_FLOAT_EQ (EnvDetectorForLimiter (44100.0f, nan).getCoefficient(), 0.97f);
    // The two classes use different NaN fallbacks, so neither value may be swapped for the other.
    EXPECT_FLOAT_EQ (KvLimiter::FastEnvelope (44100.0f, nan).getCoefficient(), 0.009f);

    // The constructor replaces a rate of 0 or less; setSampleRate does not.
    KvLimiter::FastEnvelope env (0.0f, 0.001f);
    EXPECT_FLOAT_EQ (env.getSampleRate(), 44100.0f);
    EXPECT_NEAR (env.getCoefficient(), 0.90084f, 1.0e-5f);
    EXPECT_FLOAT_EQ (EnvDetectorForLimiter (-5.0f, 0.001f).getSampleRate(), 44100.0f);

    env.setSampleRate (0.0f);
    EXPECT_EQ (env.getSampleRate(), 0.0f);
    // With a rate of 0 the coefficient is 0, so the envelope jumps straight to its target.
    EXPECT_EQ (env.getCoefficient(), 0.0f);
}
