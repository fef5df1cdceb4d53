// What both walrus controllers do on every physics step: level the roll, fall (and rise in the air)
// under extra gravity, and slide under the tilt or the joystick.
#pragma once

#include "engine/Math.h"

namespace engine {
class Joystick;
class Rigidbody;
class Transform;
}  // namespace engine

namespace icefloe {

// Keeps the rotation about x and y (Euler angles, z applied first) and sets the one about z to 0.
void LevelRoll(engine::Transform& transform);

// Adds (0, g.y * (fallMultiplier - 1) * step, 0) to both bodies' velocities while `rb` rises (when
// `brakeRising`) and, read again afterwards, while it falls.
void AddExtraGravity(engine::Rigidbody& rb, engine::Rigidbody& walrusrb, float fallMultiplier,
                     bool brakeRising);

// The slide force: half the slide speed per unit of joystick deflection, or the slide speed per unit
// of calibrated tilt (its x and y).
engine::Vector3 SlideForce(bool useJoy, const engine::Joystick* joystick,
                           const engine::Vector3& accelerometer, float slideSpeed);

}  // namespace icefloe
