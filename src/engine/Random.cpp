#include "engine/Random.h"

#include <random>

#include "engine/EngineInternals.h"

namespace engine {

namespace {
__extension__ typedef unsigned __int128 Uint128;

std::mt19937_64& Generator() {
    if (Engine::HasCurrent()) return EngineInternals::Random();
    static std::mt19937_64 fallback(0);
    return fallback;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    Generator().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift: uniform enough for the game's small ranges, and the same on every machine.
    const Uint128 product = static_cast<Uint128>(Generator()()) * span;
    return static_cast<int>(minInclusive + static_cast<int64_t>(product >> 64));
}

float Random::value() {
    // 24 random bits over 2^24 - 1: both 0 and 1 can come up.
    return static_cast<float>(Generator()() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

}  // namespace engine
