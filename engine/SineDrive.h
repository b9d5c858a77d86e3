#pragma once

#include <cmath>
#include <cstddef>

#include <juce_dsp/juce_dsp.h>

#include "engine/SimdFloat4.h"

/** Sine saturation with drive gain g (1..30), normalised so that a full
    quarter wave reaches 1: foldedFastSin (x * g * pi / 10) / sin (g * pi / 10).
    The scalar and the four-lane forms give the same numbers, so the filters
    can shape inside their own sample loops.
*/
class SineDrive
{
public:
    explicit SineDrive (float gain) noexcept
        : scale (gain * 0.314159274f),
          norm (1.0f / juce::dsp::FastMathApproximations::sin (juce::jlimit (0.01f, 1.57079637f, scale)))
    {
    }

    /** Brings x back into -pi..pi, where the fast sine holds. */
    static float foldIntoPi (float x) noexcept
    {
        constexpr auto twoPi = juce::MathConstants<float>::twoPi;

        if (x > juce::MathConstants<float>::pi || x < -juce::MathConstants<float>::pi)
        {
            // From 2^23 turns on a float cannot tell one turn from the next: the
            // phase is lost, and folding left values the fast sine turns into
            // inf and NaN. Such input (or inf, NaN) shapes to silence.
            if (! (std::abs (x) < foldLimit))
                return 0.0f;

            x -= twoPi * roundHalfAway (x / twoPi);
        }

        return x;
    }

    /** 2^23 turns. */
    static constexpr float foldLimit = 8388608.0f * juce::MathConstants<float>::twoPi;

    /** std::round without the library call (SSE2 has no rounding instruction):
        a call inside the filters' sample loops would make the compiler keep
        their state in memory. */
    static float roundHalfAway (float x) noexcept
    {
        // From 2^23 on every float is a whole number already.
        if (! (std::abs (x) < 8388608.0f))
            return x;

        const auto whole = (float) (int) x;
        const auto rest = x - whole;
        const auto rounded = rest >= 0.5f ? whole + 1.0f : (rest <= -0.5f ? whole - 1.0f : whole);

        // -0.3 rounds to -0, as std::round has it.
        return std::copysign (rounded, x);
    }

    float processSample (float x) const noexcept
    {
        return juce::dsp::FastMathApproximations::sin (foldIntoPi (x * scale)) * norm;
    }

    /** Shapes n samples in place. */
    void process (float* data, size_t n) const noexcept
    {
        // Folding is rare and branches; kept out of the shaping loop, that one vectorises.
        for (size_t i = 0; i < n; ++i)
            data[i] = foldIntoPi (data[i] * scale);

        for (size_t i = 0; i < n; ++i)
            data[i] = juce::dsp::FastMathApproximations::sin (data[i]) * norm;
    }

    SimdFloat4 process (SimdFloat4 x) const noexcept
    {
        auto y = x * SimdFloat4::broadcast (scale);

        if (SimdFloat4::magnitudeAbove (y, SimdFloat4::broadcast (juce::MathConstants<float>::pi)) != 0)
        {
            alignas (16) float lanes[4];
            y.store (lanes);

            for (auto& lane : lanes)
                lane = foldIntoPi (lane);

            y = SimdFloat4::load (lanes);
        }

        return fastSin (y) * SimdFloat4::broadcast (norm);
    }

    /** juce::dsp::FastMathApproximations::sin, lane-wise, in the same order of operations. */
    static SimdFloat4 fastSin (SimdFloat4 x) noexcept
    {
        const auto c = [] (long long value) { return SimdFloat4::broadcast ((float) value); };
        const auto x2 = x * x;
        const SimdFloat4 minusX { _mm_xor_ps (x.v, _mm_set1_ps (-0.0f)) };
        const auto numerator = minusX * (c (-11511339840LL) + x2 * (c (1640635920LL) + x2 * (c (-52785432LL) + x2 * c (479249LL))));
        const auto denominator = c (11511339840LL) + x2 * (c (277920720LL) + x2 * (c (3177720LL) + x2 * c (18361LL)));
        return numerator / denominator;
    }

    float scale, norm;
};
