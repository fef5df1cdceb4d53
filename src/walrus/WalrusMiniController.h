// The player's walrus in the bonus minigame: slides like the level walrus, never jumps, starts frozen
// each time it is shown and takes the pose of the device at its release as level.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sequence.h"

namespace engine {
class Rigidbody;
class Joystick;
}  // namespace engine

namespace icefloe {

class WalrusMiniController : public engine::Component {
  public:
    float slideSpeed = 0.0f;
    engine::Vector3 noseJumpVelocity;  // the minigame walrus does not jump
    engine::Vector3 bodyJumpVelocity;
    float fallMultiplier = 2.5f;
    engine::Ref<engine::GameObject> walrusparent;
    engine::Ref<engine::GameObject> tail;
    engine::Ref<engine::GameObject> head;
    engine::Ref<engine::Joystick> joystick;

    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Rigidbody> walrusrb;
    bool useJoy = false;
    bool started = false;
    engine::Matrix4x4 calibrationMatrix = engine::Matrix4x4::zero();
    engine::Vector3 wantedDeadZone;
    engine::Vector3 accelerometer;

    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

    // Freezes both bodies for SharedWaits::longTime, calibrates, then lets the walrus go (its body held at
    // its depth).
    engine::Sequence StartMoveAfterFreeze();

    void calibrateAccelerometer();
    engine::Vector3 getAccelerometer(const engine::Vector3& accelerator) const;
};

}  // namespace icefloe
