/*
 * Answers input queries from state held elsewhere: readings, touches and keys from
 * EngineInternals::Input(), device traits from the current engine's platform. Only
 * SetSteeringSensitivity changes anything, and it passes the change on to the platform's input
 * source.
 */
#include "engine/Input.h"

#include "engine/EngineInternals.h"

namespace engine {

Vector3 Input::acceleration() {
    return EngineInternals::Input().acceleration;
}

bool Input::accelerationIsStandIn() {
    return EngineInternals::Input().accelerationStandIn;
}

Vector3 Input::sensorAcceleration() {
    return EngineInternals::Input().sensorAcceleration;
}

bool Input::tiltSensor() {
    return Engine::Current().platform().tiltSensor || EngineInternals::Input().sensorRead;
}

bool Input::motionNeedsPermission() {
    return Engine::Current().platform().motionNeedsPermission;
}

bool Input::touchScreen() {
    return Engine::Current().platform().touchScreen;
}

float Input::steeringSensitivity() {
    return EngineInternals::Device().steeringSensitivity;
}

void Input::SetSteeringSensitivity(float sensitivity) {
    float& inForce = EngineInternals::Device().steeringSensitivity;
    // Clamped before the comparison: with 2.0 in force, a request for 3.0 becomes 2.0 and nothing
    // is pushed.
    const float wanted = SteeringSensitivity::Clamp(sensitivity);
    if (wanted == inForce) return;
    inForce = wanted;
    if (InputSource* source = Engine::Current().platform().input) source->SetSteeringSensitivity(wanted);
}

int Input::touchCount() {
    return static_cast<int>(EngineInternals::Input().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& touches = EngineInternals::Input().touches;
    // A bad index yields a default Touch, whose phase is Began with finger 0, so callers must
    // check touchCount() first.
    if (index < 0 || static_cast<size_t>(index) >= touches.size()) return {};
    return touches[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) {
    // The enumerator's value is the index (Space 0, Escape 1), so a new KeyCode must fit keyDown
    // and keyHeld.
    return EngineInternals::Input().keyDown[static_cast<int>(key)];
}
bool Input::GetKey(KeyCode key) {
    return EngineInternals::Input().keyHeld[static_cast<int>(key)];
}

}  // namespace engine
