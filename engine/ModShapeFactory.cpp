/*
 * Maps a shape index to a function of x on 0..1, built from a raised cosine, a fold, powers and
 * steps. ModLfo samples these functions into its wave tables.
 */
#include "engine/ModShapeFactory.h"

#include <cmath>

#include <juce_core/juce_core.h>

namespace
{
    // Float constants, with cos and pow in double: the tables were built this way.
    constexpr float twoPi = 6.28318548f;
    constexpr float fourPi = 12.566371f;

    float raisedCosine (float x)
    {
        // At x = 0 this is 0.46 - 0.5 + 0.04 = 0, and at x = 0.5 it is 0.46 + 0.5 + 0.04 = 1.
        return 0.46f - 0.5f * (float) std::cos ((double) (twoPi * x))
                     + 0.04f * (float) std::cos ((double) (fourPi * x));
    }

    float powF (float x, double e) { return (float) std::pow ((double) x, e); }

    // Reflects values above 1 back down, so fold(1.5) = 0.5; applied to 2x this makes a triangle.
    float fold (float t) { return t <= 1.0f ? t : 2.0f - t; }
} // namespace

std::function<float (float)> modShapeFactory (int shapeIndex)
{
    switch (shapeIndex)
    {
        case 1:  return [] (float x) { return raisedCosine (x + 0.5f); };
        case 2:  return [] (float x) { return fold (2.0f * x); };
        case 3:
            return [] (float x)
            {
                auto t = x + 0.5f;

                // Wrapping t into 0..1 shifts the triangle by half a cycle: x = 0 gives 1 and x =
                // 0.5 gives 0.
                if (t >= 1.0f)
                    t -= 1.0f;

                return fold (t * 2.0f);
            };
        case 4:  return [] (float x) { return x; };
        case 5:  return [] (float x) { return powF (x, 4.0); };
        case 6:  return [] (float x) { return powF (x, 0.25); };
        case 7:  return [] (float x) { return 1.0f - x; };
        case 8:  return [] (float x) { return x >= 0.0f ? 1.0f - powF (x, 0.25) : x; };
        case 9:  return [] (float x) { return 1.0f - powF (x, 4.0); };
        // At exactly x = 0.5, shape 10 gives 1 and shape 11 gives 0.
        case 10: return [] (float x) { return x <= 0.5f ? 1.0f : 0.0f; };
        case 11: return [] (float x) { return x > 0.5f ? 1.0f : 0.0f; };
        case 12: return [] (float) { return 1.0f; };
        default: break;
    }

    return [] (float x) { return juce::jlimit (0.0f, 1.0f, raisedCosine (x)); };
}
