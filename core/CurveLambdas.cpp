/*
 * Defines the shared curves as constant std::function objects built on a few internal helpers. exp
 * and log run in double and are rounded to float, while all other arithmetic stays in float.
 * LogRange takes its logarithms once and repeats logRange's float steps, so it matches
 * curveLogRange for the same ends.
 */
#include "core/CurveLambdas.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace curveLambdas
{
namespace
{
    // Rounded once to float, as every caller has always seen it.
    const float ln20 = (float) std::log (20.0);

    float expF (float x) { return (float) std::exp ((double) x); }
    float logF (float x) { return (float) std::log ((double) x); }

    // Maps 0 to exactly 0, and 1 to about 1, because ln20 is rounded to float before the
    // exponential.
    float exp20 (float x) { return (expF (ln20 * x) - 1.0f) / 19.0f; }

    float logRange (float x, float lo, float hi)
    {
        const auto lnLo = logF (lo);
        const auto lnHi = logF (hi);
        return expF ((lnHi - lnLo) * x + lnLo);
    }
} // namespace

LogRange::LogRange (float lo, float hi)
    : lnLo (logF (lo)),
      lnSpan (logF (hi) - logF (lo))
{
}

float LogRange::operator() (float x) const noexcept
{
    return expF (lnSpan * x + lnLo);
}

const std::function<float (const float&)> curveExp20 = [] (const float& x) { return exp20 (x); };

const std::function<float (const float&)> curveExp20Mirror = [] (const float& x)
{
    return 1.0f - exp20 (1.0f - x);
};

const std::function<float (const float&, float, float)> curveLogRange = [] (const float& x, float lo, float hi)
{
    return logRange (x, lo, hi);
};

const std::function<float (const float&)> curveLog0p1To20 = [] (const float& x) { return logRange (x, 0.1f, 20.0f); };

const std::function<float (const float&)> curveBipolarCube = [] (const float& x)
{
    const auto t = (x - 0.5f) * 2.0f;
    return (t * t) * t;
};

const std::function<float (const float&)> curveExp20Decibels = [] (const float& x)
{
    const auto b = exp20 (x);
    // For x = 1, b is about 1, giving about 0 dB. For x = 0, b is 0, giving the -60 floor instead
    // of log10's minus infinity.
    return b <= 0.0f ? -60.0f : 20.0f * (float) std::log10 ((double) b);
};

const std::function<float (const float&)> curveLog0p03To1 = [] (const float& x) { return logRange (x, 0.03f, 1.0f); };

const std::function<float (const float&)> fastSqrtApprox = [] (const float& x)
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    // Halving the integer view of the bits roughly halves the logarithm of the value, which
    // approximates its square root.
    bits = (bits >> 1) + 0x1FC00000;
    float result;
    std::memcpy (&result, &bits, sizeof (result));
    return result;
};

const std::function<float (const float&)> fastTanApprox = [] (const float& x)
{
    // The Taylor series of tan up to x^5, its coefficients rounded to six
    // decimals as the curve is defined (not exactly 1/3 and 2/15).
    const auto x2 = x * x;
    const auto x3 = x2 * x;
    const auto x5 = x3 * x2;
    return (x5 * 0.133333f + x3 * 0.333333f) + x;
};

const std::function<void (float&)> shapeTriangleSquared = [] (float& x)
{
    // Multiplying by 16 and then by 0.0625 leaves x unchanged, so y is 2x folded at 1. For
    // example, x = 0.75 gives 1.5, which folds to 0.5 and squares to 0.25.
    auto y = (x * 16.0f) * 0.0625f;
    y = y * 2.0f;

    if (y > 1.0f)
        y = 2.0f - y;

    x = y * y;
};

const std::function<void (float&)> shapeCentredTriangleSquared = [] (float& x)
{
    const auto distance = (float) std::abs ((double) (x - 0.5f));
    const auto y = 1.0f - 2.0f * distance;
    x = y * y;
};
} // namespace curveLambdas
