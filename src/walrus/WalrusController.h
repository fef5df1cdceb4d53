// The player's walrus in a level: slides under the calibrated tilt (or the on-screen joystick),
// jumps on a touch outside the reserved screen areas or on the space key, falls faster than it rises,
// and stays frozen for the first four seconds and again after each minigame.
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

class WalrusController : public engine::Component {
  public:
    // Tuning of the scene.
    float slideSpeed = 0.0f;
    engine::Vector3 noseJumpVelocity;
    engine::Vector3 bodyJumpVelocity;
    float fallMultiplier = 2.5f;
    engine::Ref<engine::GameObject> walrusparent;  // the body, with the sphere collider the ground test reads
    engine::Ref<engine::GameObject> tail;
    engine::Ref<engine::GameObject> head;
    engine::Ref<engine::Joystick> joystick;

    engine::Ref<engine::Rigidbody> rb;        // this object's body: the slide force acts on it
    engine::Ref<engine::Rigidbody> walrusrb;  // walrusparent's body
    bool useJoy = false;
    bool grounded = true;
    bool jump = false;
    bool started = false;
    engine::Rect rect;   // the top fifth of the screen: touches there never jump
    engine::Rect rect2;  // the bottom-left corner, kept for the joystick
    engine::Matrix4x4 calibrationMatrix = engine::Matrix4x4::zero();
    engine::Vector3 wantedDeadZone;
    engine::Vector3 accelerometer;
    float lastJumped = 0.0f;  // level time

    // Seconds between a jump and the next ground test or jump.
    static constexpr float JumpCooldown = 0.5f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Freezes both bodies for SharedWaits::longTime, then lets the walrus go.
    engine::Sequence StartMoveAfterFreeze();
    // After a minigame: freeze and release again.
    void StartAgain();

    void calibrateAccelerometer();
    // The recalibrate button: announces "Recalibrate", then calibrates.
    void reCalibrateAccelerometer();
    engine::Vector3 getAccelerometer(const engine::Vector3& accelerator) const;

  private:
    void GroundTest();
    bool CooledDown() const;
};

}  // namespace icefloe
