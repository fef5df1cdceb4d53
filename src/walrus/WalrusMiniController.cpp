/*
 * Slides the minigame walrus: Update keeps the calibrated tilt, and FixedUpdate turns it, or the
 * joystick, into a force on rb. OnEnable looks up both bodies before starting the freeze sequence,
 * which needs them to set their constraints. FixedUpdate does not consult started, so during the
 * freeze the constraints alone hold the walrus.
 */
#include "walrus/WalrusMiniController.h"

#include "core/SettingsKeys.h"
#include "core/SharedWaits.h"
#include "engine/Input.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "walrus/TiltCalibration.h"
#include "walrus/WalrusMotion.h"

namespace icefloe {

using engine::ForceMode;
using engine::RigidbodyConstraints;
using engine::Vector3;

void WalrusMiniController::OnEnable() {
    useJoy = settings::RememberJoy.Get() == 1;
    if (joystick) joystick->gameObject().SetActive(useJoy);
    rb = GetComponent<engine::Rigidbody>();
    walrusrb = walrusparent ? walrusparent->GetComponent<engine::Rigidbody>() : nullptr;
    StartSequence(StartMoveAfterFreeze());
}

void WalrusMiniController::Update() {
    accelerometer = CalibratedInput(calibrationMatrix);
}

void WalrusMiniController::FixedUpdate() {
    if (!rb || !walrusrb) return;
    LevelRoll(transform());
    // Every upward motion is braked, on the ground or not: the minigame walrus stays low.
    AddExtraGravity(*rb, *walrusrb, fallMultiplier, true);
    rb->AddForce(SlideForce(useJoy, joystick.get(), accelerometer, slideSpeed), ForceMode::Force);
}

engine::Sequence WalrusMiniController::StartMoveAfterFreeze() {
    if (rb) rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    if (walrusrb) walrusrb->SetConstraints(RigidbodyConstraints::FreezeAll);
    co_await SharedWaits::longTime;
    // Until this first runs, the zero matrix makes every tilt zero; when the walrus is shown
    // again, the previous calibration stays in use up to here.
    calibrateAccelerometer();
    if (rb) rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
    // Takes the place of FreezeAll, so this body can turn and can move along x and y.
    if (walrusrb) walrusrb->SetConstraints(RigidbodyConstraints::FreezePositionZ);
    started = true;
}

void WalrusMiniController::calibrateAccelerometer() {
    wantedDeadZone = CalibrationReading();
    calibrationMatrix = CalibrationMatrixFor(wantedDeadZone);
}

Vector3 WalrusMiniController::getAccelerometer(const Vector3& accelerator) const {
    return CalibratedTilt(calibrationMatrix, accelerator);
}

}  // namespace icefloe
