// The game's seedable random source. Whole-number ranges include the lower and exclude the upper end;
// real ranges include both ends.
#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace engine {

class Random {
  public:
    static void InitState(uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform real number in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1].
    static float value();
    // Uniform point inside the sphere of radius 1.
    static Vector3 insideUnitSphere();
};

}  // namespace engine
