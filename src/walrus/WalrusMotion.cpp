/*
 * Holds the per-step motion shared by both walrus controllers as free functions without state. The
 * first two change what they are given, while the slide force is only computed and the caller
 * applies it.
 */
#include "walrus/WalrusMotion.h"

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace icefloe {

using engine::ForceMode;
using engine::Vector3;

void LevelRoll(engine::Transform& transform) {
    const Vector3 euler = transform.eulerAngles();
    if (euler.z != 0.0f) transform.SetEulerAngles({euler.x, euler.y, 0.0f});
}

void AddExtraGravity(engine::Rigidbody& rb, engine::Rigidbody& walrusrb, float fallMultiplier,
                     bool brakeRising) {
    // With gravity -9.81, a multiplier of 2.5 and a step of 0.02 s this is -9.81 * 1.5 * 0.02,
    // about -0.29. A multiplier of 1 adds nothing.
    const Vector3 extra{
        0.0f, engine::Physics::gravity().y * (fallMultiplier - 1.0f) * engine::Time::deltaTime(), 0.0f};
    if (brakeRising && rb.velocity().y > 0.0f) {
        rb.AddForce(extra, ForceMode::VelocityChange);
        walrusrb.AddForce(extra, ForceMode::VelocityChange);
    }
    // Read again: a small upward velocity braked above may be falling now.
    if (rb.velocity().y < 0.0f) {
        rb.AddForce(extra, ForceMode::VelocityChange);
        walrusrb.AddForce(extra, ForceMode::VelocityChange);
    }
}

Vector3 SlideForce(bool useJoy, const engine::Joystick* joystick, const Vector3& accelerometer,
                   float slideSpeed) {
    if (useJoy) {
        // A missing joystick counts as no deflection and so gives no force.
        const engine::Vector2 j = joystick ? joystick->Direction() : engine::Vector2{};
        return {j.x * 0.5f * slideSpeed, 0.0f, j.y * 0.5f * slideSpeed};
    }
    // The tilt's y pushes along z; the height gets no force.
    return {accelerometer.x * slideSpeed, 0.0f, accelerometer.y * slideSpeed};
}

}  // namespace icefloe
