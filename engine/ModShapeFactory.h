#pragma once

#include <functional>

/** The numbered library of unipolar LFO shapes on 0..1 (indices 0..12):

     0  raised cosine 0.46 - 0.5 cos(2 pi x) + 0.04 cos(4 pi x), clamped to 0..1
     1  the same at x + 0.5, not clamped
     2  triangle 0 -> 1 -> 0          3  triangle shifted by half a cycle
     4  x                              5  x^4
     6  x^0.25                         7  1 - x
     8  1 - x^0.25 (x for x < 0)       9  1 - x^4
    10  1 up to 0.5, then 0           11  0 up to 0.5, then 1
    12  1

    Any other index gives shape 0.
*/
std::function<float (float)> modShapeFactory (int shapeIndex);
