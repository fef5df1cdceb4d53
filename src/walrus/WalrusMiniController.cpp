#include "walrus/WalrusMiniController.h"

#include "engine/Input.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "level/Timer.h"
#include "walrus/TiltCalibration.h"

namespace icefloe {

using engine::ForceMode;
using engine::RigidbodyConstraints;
using engine::Vector3;

void WalrusMiniController::OnEnable() {
    useJoy = engine::Settings::GetInt("RememberJoy", 0) == 1;
    if (joystick) joystick->gameObject().SetActive(useJoy);
    rb = GetComponent<engine::Rigidbody>();
    walrusrb = walrusparent ? walrusparent->GetComponent<engine::Rigidbody>() : nullptr;
    StartSequence(StartMoveAfterFreeze());
}

void WalrusMiniController::Update() { accelerometer = getAccelerometer(engine::Input::acceleration()); }

void WalrusMiniController::FixedUpdate() {
    if (!rb || !walrusrb) return;
    const Vector3 euler = transform().eulerAngles();
    if (euler.z != 0.0f) transform().SetEulerAngles({euler.x, euler.y, 0.0f});

    // Every upward motion is braked, on the ground or not: the minigame walrus stays low.
    const Vector3 extra{0.0f, engine::Physics::gravity().y * (fallMultiplier - 1.0f) * engine::Time::deltaTime(), 0.0f};
    if (rb->velocity().y > 0.0f) {
        rb->AddForce(extra, ForceMode::VelocityChange);
        walrusrb->AddForce(extra, ForceMode::VelocityChange);
    }
    if (rb->velocity().y < 0.0f) {
        rb->AddForce(extra, ForceMode::VelocityChange);
        walrusrb->AddForce(extra, ForceMode::VelocityChange);
    }

    Vector3 force;
    if (useJoy) {
        const engine::Vector2 j = joystick ? joystick->Direction() : engine::Vector2{};
        force = {j.x * 0.5f * slideSpeed, 0.0f, j.y * 0.5f * slideSpeed};
    } else {
        force = {accelerometer.x * slideSpeed, 0.0f, accelerometer.y * slideSpeed};
    }
    rb->AddForce(force, ForceMode::Force);
}

engine::Sequence WalrusMiniController::StartMoveAfterFreeze() {
    if (rb) rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    if (walrusrb) walrusrb->SetConstraints(RigidbodyConstraints::FreezeAll);
    co_await Timer::longTime;
    calibrateAccelerometer();
    if (rb) rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
    if (walrusrb) walrusrb->SetConstraints(RigidbodyConstraints::FreezePositionZ);
    started = true;
}

void WalrusMiniController::calibrateAccelerometer() {
    wantedDeadZone = engine::Input::acceleration();
    calibrationMatrix = CalibrationMatrixFor(wantedDeadZone);
}

Vector3 WalrusMiniController::getAccelerometer(const Vector3& accelerator) const {
    return CalibratedTilt(calibrationMatrix, accelerator);
}

}  // namespace icefloe
