/*
 * Gives access to the single time state kept in EngineInternals; apart from SetTimeScale, which
 * changes the scale, these methods only read it.
 */
#include "engine/Time.h"

#include <algorithm>

#include "engine/EngineInternals.h"

namespace engine {

namespace {
EngineInternals::TimeState& T() {
    return EngineInternals::Time();
}
}  // namespace

float Time::deltaTime() {
    return T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(T().time);
}
double Time::timeAsDouble() {
    return T().time;
}
float Time::timeSinceLevelLoad() {
    // Subtracted before narrowing to float, so a short level time keeps its precision late in a
    // long run.
    return static_cast<float>(T().time - T().levelStart);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(T().realTime);
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0. So does NaN, because std::max returns its first argument when the
    // comparison fails.
    T().timeScale = std::max(0.0f, scale);
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
int64_t Time::frameCount() {
    return T().frameCount;
}
bool Time::inFixedUpdate() {
    return T().inFixedUpdate;
}

}  // namespace engine
