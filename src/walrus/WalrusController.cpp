#include "walrus/WalrusController.h"

#include "core/AudioManager.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SettingsKeys.h"
#include "core/SharedWaits.h"
#include "core/SoundNames.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "walrus/TiltCalibration.h"
#include "walrus/WalrusMotion.h"

namespace icefloe {

using engine::ForceMode;
using engine::Input;
using engine::Physics;
using engine::RigidbodyConstraints;
using engine::Time;
using engine::Vector3;

namespace {
// The level where the walrus is lighter on its feet.
constexpr int LowGravityLevel = 5;
// The ground rays: under the body, and 3 units ahead and 2 behind along z, reaching this far below
// the bottom of the body.
constexpr float GroundRayLength = 0.5f;
constexpr float GroundRayOffsets[] = {0.0f, 3.0f, -2.0f};
constexpr int GroundLayerMask = 1;

int ActiveSceneIndex() {
    return engine::Scenes::ActiveIndex();
}
}  // namespace

void WalrusController::Start() {
    Physics::SetGravity({0.0f, ActiveSceneIndex() == LowGravityLevel ? -5.81f : -9.81f, 0.0f});
    useJoy = settings::RememberJoy.Get() == 1;
    if (joystick) joystick->gameObject().SetActive(useJoy);
    lastJumped = Time::timeSinceLevelLoad();
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    rb = GetComponent<engine::Rigidbody>();
    walrusrb = walrusparent ? walrusparent->GetComponent<engine::Rigidbody>() : nullptr;
    StartSequence(StartMoveAfterFreeze());
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    rect = {0.0f, static_cast<float>((4 * h) / 5), static_cast<float>(w), static_cast<float>(h / 5)};
    rect2 = {0.0f, 0.0f, static_cast<float>(w / 5), static_cast<float>(h / 3)};
    calibrateAccelerometer();
}

bool WalrusController::CooledDown() const {
    return Time::timeSinceLevelLoad() - lastJumped >= JumpCooldown;
}

void WalrusController::GroundTest() {
    if (!walrusparent) return;
    const engine::Transform& body = walrusparent->transform();
    const Vector3 p = body.position();
    const auto* sphere = walrusparent->GetComponent<engine::SphereCollider>();
    const float r = sphere ? sphere->radius() : 0.0f;
    const float reach = r * body.localScale().y;
    // The rays reach 0.5 below the bottom of the body, as from the bottom itself, but start at the
    // height of its centre: a walrus whose bottom has sunk below the top of the ice (its nose caught in
    // a gap between floes, the body resting on an edge) starts them above that ice, not inside it,
    // where a ray would not find it.
    for (const float dz : GroundRayOffsets) {
        if (Physics::Raycast({p.x, p.y, p.z + dz}, Vector3::down(), reach + GroundRayLength,
                             GroundLayerMask)) {
            grounded = true;
            return;
        }
    }
}

void WalrusController::Update() {
    accelerometer = CalibratedInput(calibrationMatrix);
    if (CooledDown()) GroundTest();
    if (Input::GetKeyDown(engine::KeyCode::Space) && started && grounded && CooledDown()) jump = true;
    const int touches = Input::touchCount();
    if (touches == 0) return;
    const engine::Touch touch = Input::GetTouch(useJoy && touches >= 2 ? 1 : 0);
    if (touch.phase != engine::TouchPhase::Began) return;
    if (useJoy && rect2.Contains(touch.position)) return;
    if (!started) return;
    if (rect.Contains(touch.position)) return;
    if (!grounded) return;
    if (!CooledDown()) return;
    jump = true;
}

void WalrusController::FixedUpdate() {
    if (!rb || !walrusrb) return;
    // Roll levelling: the walrus never lies on its side.
    LevelRoll(transform());
    // While rising on the ground (a tilting iceberg lifts it) the walrus rises under plain gravity.
    AddExtraGravity(*rb, *walrusrb, fallMultiplier, !grounded);

    if (started && jump) {
        rb->AddForce(noseJumpVelocity, ForceMode::VelocityChange);
        walrusrb->AddForce(bodyJumpVelocity, ForceMode::VelocityChange);
        lastJumped = Time::timeSinceLevelLoad();
        grounded = false;
        jump = false;
        AudioManager::PlaySound(sounds::Jump);
    }

    rb->AddForce(SlideForce(useJoy, joystick.get(), accelerometer, slideSpeed), ForceMode::Force);
}

engine::Sequence WalrusController::StartMoveAfterFreeze() {
    if (rb) rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    if (walrusrb) walrusrb->SetConstraints(RigidbodyConstraints::FreezeAll);
    co_await SharedWaits::longTime;
    if (rb) rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
    if (walrusrb) walrusrb->SetConstraints(RigidbodyConstraints::None);
    started = true;
}

void WalrusController::StartAgain() {
    StartSequence(StartMoveAfterFreeze());
}

void WalrusController::calibrateAccelerometer() {
    wantedDeadZone = CalibrationReading();
    calibrationMatrix = CalibrationMatrixFor(wantedDeadZone);
}

void WalrusController::reCalibrateAccelerometer() {
    EventManager::TriggerEvent(events::Recalibrate);
    calibrateAccelerometer();
}

Vector3 WalrusController::getAccelerometer(const Vector3& accelerator) const {
    return CalibratedTilt(calibrationMatrix, accelerator);
}

}  // namespace icefloe
