#pragma once

#include <functional>

/** The shared parameter curves: constant, stateless function objects that
    turn a normalised 0..1 control value into a physical quantity. Safe to
    call from any thread; a call never allocates.

    exp, log and log10 are evaluated in double precision and the results
    rounded to float; everything else is float arithmetic, so the results
    are the same bit for bit wherever they are called.
*/
namespace curveLambdas
{
/** (e^(ln 20 * x) - 1) / 19: 0 -> 0, 1 -> 1, steep towards 1. */
extern const std::function<float (const float&)> curveExp20;

/** 1 - curveExp20 (1 - x). */
extern const std::function<float (const float&)> curveExp20Mirror;

/** Logarithmic map of x in 0..1 onto lo..hi. */
extern const std::function<float (const float&, float, float)> curveLogRange;

/** curveLogRange for one fixed range, for per-block or faster use: the ends'
    logarithms are taken once and no std::function is called, with the same
    results bit for bit. */
class LogRange
{
public:
    LogRange (float lo, float hi);
    float operator() (float x) const noexcept;

private:
    float lnLo, lnSpan;
};

/** curveLogRange with 0.1 .. 20. */
extern const std::function<float (const float&)> curveLog0p1To20;

/** ((x - 0.5) * 2)^3. */
extern const std::function<float (const float&)> curveBipolarCube;

/** curveExp20 in decibels; exactly -60 when curveExp20 gives 0 or less. */
extern const std::function<float (const float&)> curveExp20Decibels;

/** curveLogRange with 0.03 .. 1. */
extern const std::function<float (const float&)> curveLog0p03To1;

/** Bit-trick square root for positive x (0 gives about 8.13e-20). */
extern const std::function<float (const float&)> fastSqrtApprox;

/** Third-order Taylor tangent: x + 0.333333 x^3 + 0.133333 x^5. */
extern const std::function<float (const float&)> fastTanApprox;

/** In place: triangle 0 -> 1 -> 0 over 0..1, squared. */
extern const std::function<void (float&)> shapeTriangleSquared;

/** In place: (1 - 2 |x - 0.5|)^2. */
extern const std::function<void (float&)> shapeCentredTriangleSquared;
} // namespace curveLambdas
