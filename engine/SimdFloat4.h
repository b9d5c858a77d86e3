#pragma once

#if ! defined(__SSE2__)
 #error "The engine runs its filters in SSE2 lanes, which every x86-64 CPU has."
#endif

#include <emmintrin.h>

/** Four floats in one SSE2 register, for running left and right (and the
    resonator's bands) side by side. Lane-wise IEEE single precision with the
    same rounding as scalar float code, so keeping the operation order keeps
    the result. SSE2 is x86-64's baseline: no run-time dispatch.
*/
struct SimdFloat4
{
    __m128 v;

    static SimdFloat4 broadcast (float x) noexcept { return { _mm_set1_ps (x) }; }
    static SimdFloat4 zero() noexcept { return { _mm_setzero_ps() }; }
    /** Lanes in order a, b, c, d. */
    static SimdFloat4 of (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
    static SimdFloat4 load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }

    float lane0() const noexcept { return _mm_cvtss_f32 (v); }
    float lane1() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    friend SimdFloat4 operator+ (SimdFloat4 a, SimdFloat4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend SimdFloat4 operator- (SimdFloat4 a, SimdFloat4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend SimdFloat4 operator* (SimdFloat4 a, SimdFloat4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend SimdFloat4 operator/ (SimdFloat4 a, SimdFloat4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }

    /** jlimit (lo, hi, x) lane-wise, for finite x. */
    static SimdFloat4 clamp (SimdFloat4 lo, SimdFloat4 hi, SimdFloat4 x) noexcept { return { _mm_max_ps (lo.v, _mm_min_ps (hi.v, x.v)) }; }

    /** A bit per lane whose absolute value is above `limit` (NaN counts). */
    static int magnitudeAbove (SimdFloat4 x, SimdFloat4 limit) noexcept
    {
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x.v);
        return _mm_movemask_ps (_mm_cmpnle_ps (magnitude, limit.v));
    }

    /** Lanes 2 and 3 moved down to 0 and 1 (and kept in 2 and 3). */
    SimdFloat4 upperPair() const noexcept { return { _mm_movehl_ps (v, v) }; }

    /** Lanes 0 and 1 copied up to 2 and 3. */
    SimdFloat4 lowerPair() const noexcept { return { _mm_movelh_ps (v, v) }; }
};

/** Two frames of a stereo pair of channels as [l0 r0 l1 r1] and [l2 r2 l3 r3]. */
struct StereoFrames4
{
    SimdFloat4 first, second;

    static StereoFrames4 interleave (SimdFloat4 left, SimdFloat4 right) noexcept
    {
        return { { _mm_unpacklo_ps (left.v, right.v) }, { _mm_unpackhi_ps (left.v, right.v) } };
    }

    /** Four results whose lanes 0 and 1 hold left and right, back to one register per channel. */
    static void deinterleave (SimdFloat4 y0, SimdFloat4 y1, SimdFloat4 y2, SimdFloat4 y3, SimdFloat4& left, SimdFloat4& right) noexcept
    {
        const auto a = _mm_movelh_ps (y0.v, y1.v);
        const auto b = _mm_movelh_ps (y2.v, y3.v);
        left = { _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0)) };
        right = { _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1)) };
    }
};
