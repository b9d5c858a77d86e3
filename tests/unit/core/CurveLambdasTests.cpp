/*
 * Pins the curveLambdas helpers to fixed numbers: a table of reference points, the end points of
 * the log range, bit equality between LogRange and curveLogRange, and a float-then-double recipe
 * for the exponential and logarithmic curves. Wrappers give every curve, the in-place shapes
 * included, one float-to-float signature so a single table can drive them all. In the table a
 * tolerance of zero means EXPECT_EQ, so those points must match to the bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/CurveLambdas.h"

using namespace curveLambdas;

namespace
{
struct CurvePoint
{
    const char* name;
    float (*curve) (float);
    float x;
    float expected;
    float tolerance; // 0: bit for bit
};

// Each wrapper fits its curve into CurvePoint::curve, whatever form the header gives it.
float exp20 (float x) { return curveExp20 (x); }
float exp20Mirror (float x) { return curveExp20Mirror (x); }
float log0p1To20 (float x) { return curveLog0p1To20 (x); }
float decibels (float x) { return curveExp20Decibels (x); }
float tanApprox (float x) { return fastTanApprox (x); }
float sqrtApprox (float x) { return fastSqrtApprox (x); }
float cube (float x) { return curveBipolarCube (x); }
float log0p03To1 (float x) { return curveLog0p03To1 (x); }
// The shape overwrites its argument, so the wrapper returns the changed copy.
float triangle (float x) { shapeTriangleSquared (x); return x; }
float centredTriangle (float x) { shapeCentredTriangleSquared (x); return x; }
} // namespace

TEST (CurveLambdas, ReferencePointsOfEveryCurve)
{
    // Worked checks: curveExp20 (0.5) is (√20 − 1) / 19 ≈ 0.182744, and the mirror at 0.25 is 1 −
    // curveExp20 (0.75). curveExp20Decibels at 0.5 is 20·log10 (0.182744) ≈ −14.763. The decibel
    // curve gives −60 at 0 and below but goes under −60 for small positive inputs, reaching −76 at
    // 0.001. fastTanApprox matches x + x³/3 + 2x⁵/15 at both its points, e.g. 0.5 + 0.041667 +
    // 0.004167. fastSqrtApprox is exact at 0.25, 1 and 4, but gives 1.5 at 2 and a tiny non-zero
    // value at 0.
    const CurvePoint points[] {
        { "curveExp20", exp20, 0.0f, 0.0f, 0.0f },
        { "curveExp20", exp20, 0.25f, 0.0586707f, 1.0e-7f },
        { "curveExp20", exp20, 0.5f, 0.182744f, 1.0e-6f },
        { "curveExp20", exp20, 0.75f, 0.445127f, 1.0e-6f },
        { "curveExp20", exp20, 1.0f, 1.0f, 0.0f },
        { "curveExp20Mirror", exp20Mirror, 0.0f, 0.0f, 0.0f },
        { "curveExp20Mirror", exp20Mirror, 0.25f, 0.554873f, 1.0e-6f },
        { "curveExp20Mirror", exp20Mirror, 0.5f, 0.817256f, 1.0e-6f },
        { "curveExp20Mirror", exp20Mirror, 0.75f, 0.941329f, 1.0e-6f },
        { "curveExp20Mirror", exp20Mirror, 1.0f, 1.0f, 0.0f },
        { "curveLog0p1To20", log0p1To20, 0.5f, 1.4142135f, 1.0e-6f },
        { "curveExp20Decibels", decibels, 0.5f, -14.763137f, 1.0e-4f },
        { "curveExp20Decibels", decibels, 1.0f, 0.0f, 0.0f },
        { "curveExp20Decibels", decibels, 0.0f, -60.0f, 0.0f },
        { "curveExp20Decibels", decibels, -0.3f, -60.0f, 0.0f },
        { "curveExp20Decibels", decibels, 0.01f, -55.9f, 0.1f },
        { "curveExp20Decibels", decibels, 0.001f, -76.0f, 0.1f },
        { "fastTanApprox", tanApprox, 0.5f, 0.5458333f, 1.0e-6f },
        { "fastTanApprox", tanApprox, 1.0f, 1.466666f, 1.0e-6f },
        { "fastSqrtApprox", sqrtApprox, 1.0f, 1.0f, 0.0f },
        { "fastSqrtApprox", sqrtApprox, 4.0f, 2.0f, 0.0f },
        { "fastSqrtApprox", sqrtApprox, 0.25f, 0.5f, 0.0f },
        { "fastSqrtApprox", sqrtApprox, 2.0f, 1.5f, 0.0f },
        { "fastSqrtApprox", sqrtApprox, 9.0f, 3.125f, 0.0f },
        { "fastSqrtApprox", sqrtApprox, 0.0f, 8.131516e-20f, 1.0e-25f },
        { "curveBipolarCube", cube, 0.0f, -1.0f, 0.0f },
        { "curveBipolarCube", cube, 0.5f, 0.0f, 0.0f },
        { "curveBipolarCube", cube, 0.75f, 0.125f, 0.0f },
        { "curveLog0p03To1", log0p03To1, 0.0f, 0.03f, 1.0e-8f },
        { "curveLog0p03To1", log0p03To1, 1.0f, 1.0f, 0.0f },
        { "shapeTriangleSquared", triangle, 0.25f, 0.25f, 0.0f },
        { "shapeTriangleSquared", triangle, 0.75f, 0.25f, 0.0f },
        { "shapeTriangleSquared", triangle, 0.5f, 1.0f, 0.0f },
        { "shapeTriangleSquared", triangle, 1.0f, 0.0f, 0.0f },
        { "shapeCentredTriangleSquared", centredTriangle, 0.25f, 0.25f, 0.0f },
        { "shapeCentredTriangleSquared", centredTriangle, 0.5f, 1.0f, 0.0f },
        { "shapeCentredTriangleSquared", centredTriangle, 0.0f, 0.0f, 0.0f },
        { "shapeCentredTriangleSquared", centredTriangle, 1.0f, 0.0f, 0.0f },
    };

    for (const auto& p : points)
    {
        SCOPED_TRACE (std::string (p.name) + " at " + std::to_string (p.x));
        const auto result = p.curve (p.x);

        if (p.tolerance == 0.0f)
            EXPECT_EQ (result, p.expected);
        else
            EXPECT_NEAR (result, p.expected, p.tolerance);
    }
}

TEST (CurveLambdas, LogRangeReferenceValuesAndEndPoints)
{
    struct Case { float lo, hi, atHalf; };
    // atHalf is the geometric mean √(lo·hi); for example, √(32·18000) ≈ 758.9465.
    const Case cases[] { { 32.0f, 18000.0f, 758.9465f }, { 26.0f, 20060.0f, 722.191f }, { 0.01f, 20.0f, 0.4472136f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.lo) + ".." + std::to_string (c.hi));
        // The tolerances scale with the expected value, allowing only a few float steps of error
        // at any size.
        EXPECT_NEAR (curveLogRange (0.5f, c.lo, c.hi), c.atHalf, c.atHalf * 2.0e-7f);
        EXPECT_NEAR (curveLogRange (0.0f, c.lo, c.hi), c.lo, c.lo * 1.0e-6f);
        EXPECT_NEAR (curveLogRange (1.0f, c.lo, c.hi), c.hi, c.hi * 1.0e-6f);
    }

    // The float bounds' logarithms round, so the top end is not exactly hi.
    EXPECT_EQ (curveLogRange (1.0f, 32.0f, 18000.0f), 18000.002f);
}

TEST (CurveLambdas, LogRangeWithEqualBoundsIsConstant)
{
    // 0.125 is exact in binary, so the loop lands on 1.0 exactly and checks nine points.
    for (float x = 0.0f; x <= 1.0f; x += 0.125f)
        EXPECT_NEAR (curveLogRange (x, 440.0f, 440.0f), 440.0f, 440.0f * 1.0e-6f) << "x " << x;
}

TEST (CurveLambdas, FixedLogRangeGivesTheSameBitsAsCurveLogRange)
{
    // The filters read their cutoffs through LogRange; any drift would retune them.
    struct Case { float lo, hi; };
    const Case cases[] { { 32.0f, 18000.0f }, { 26.0f, 20060.0f }, { 0.01f, 20.0f }, { 440.0f, 440.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.lo) + ".." + std::to_string (c.hi));
        const curveLambdas::LogRange range (c.lo, c.hi);

        // The inputs include −0.25 and 1.5, so any extrapolation outside 0..1 must agree as well.
        for (float x : { -0.25f, 0.0f, 1.0e-7f, 0.3f, 0.5f, 0.77777f, 1.0f, 1.5f })
            EXPECT_EQ (range (x), curveLogRange (x, c.lo, c.hi)) << "x " << x;

        // 4097 evenly spaced inputs, both ends included. ASSERT stops at the first mismatch, so
        // one drift cannot flood the log.
        for (int i = 0; i <= 4096; ++i)
            ASSERT_EQ (range ((float) i / 4096.0f), curveLogRange ((float) i / 4096.0f, c.lo, c.hi)) << "i " << i;
    }
}

TEST (CurveLambdas, ExpAndLogAreRoundedFromDoublePrecision)
{
    // Bit-exact against the double-precision recipe: float product, double exp.
    const auto ln20 = (float) std::log (20.0);

    for (float x = 0.0f; x <= 1.0f; x += 1.0f / 64.0f)
    {
        // The order of roundings is part of the contract: ln 20 is rounded to float, the product
        // is taken in float, exp is taken in double and rounded to float, and only then come the
        // subtraction of 1 and the division by 19.
        const auto expected = ((float) std::exp ((double) (ln20 * x)) - 1.0f) / 19.0f;
        EXPECT_EQ (curveExp20 (x), expected) << "x " << x;

        // The same applies to the log range: both logarithms are rounded to float, the
        // interpolation is done in float, and exp is taken in double.
        const auto lnLo = (float) std::log (26.0);
        const auto lnHi = (float) std::log (20060.0);
        EXPECT_EQ (curveLogRange (x, 26.0f, 20060.0f), (float) std::exp ((double) ((lnHi - lnLo) * x + lnLo))) << "x " << x;
    }
}

TEST (CurveLambdas, InPlaceShapesOverwriteTheirArgument)
{
    // 0.25 maps to itself, as the table shows, so this only checks that the call leaves a value in
    // place.
    float value = 0.25f;
    shapeTriangleSquared (value);
    EXPECT_EQ (value, 0.25f);

    // 0.1 becomes (2·0.1)², which is not exact in float, hence the near comparison.
    value = 0.1f;
    shapeCentredTriangleSquared (value);
    EXPECT_NEAR (value, 0.04f, 1.0e-6f);
}
