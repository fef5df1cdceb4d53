// Tilt calibration: the reference pose reads as level, tilting away steers with the sine of the tilt,
// and the two references without a unique shortest arc have a defined turn.
#include <gtest/gtest.h>

#include <cmath>

#include "WalrusFixture.h"
#include "core/Events.h"
#include "engine/Input.h"
#include "walrus/TiltCalibration.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using icefloe::CalibratedTilt;
using icefloe::CalibrationMatrixFor;

void ExpectNear(const Vector3& got, const Vector3& want, float eps = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, eps) << got;
    EXPECT_NEAR(got.y, want.y, eps) << got;
    EXPECT_NEAR(got.z, want.z, eps) << got;
}

TEST(TiltCalibrationTest, ReferencesReadAsLevelAndTiltingSteersWithTheSine) {
    struct Case {
        const char* pose;
        Vector3 reference;
    };
    const Case cases[] = {
        {"flat, screen up", {0, 0, -1}},
        {"held at 40 degrees", Quaternion::AngleAxis(40, Vector3::right()) * Vector3{0, 0, -1}},
        {"tipped sideways", {0.6f, 0, -0.8f}},
        {"upright", {0, -1, 0}},
        {"long reading, shaken", {0.3f, -1.2f, -0.4f}},
        {"nearly screen down", {0.001f, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        const engine::Matrix4x4 m = CalibrationMatrixFor(c.reference);
        // The fourth row and column hold no translation.
        EXPECT_EQ(m(3, 3), 1.0f);
        EXPECT_EQ(m(0, 3), 0.0f);
        ExpectNear(CalibratedTilt(m, c.reference), {0, 0, -c.reference.magnitude()});
        // Turning the device by 30 degrees from the reference about the calibrated frame's x axis
        // reads as y = -sin 30 times the length; lengths are kept.
        const Quaternion r = Quaternion::FromToRotation({0, 0, -1}, c.reference);
        const Vector3 tilted = r * (Quaternion::AngleAxis(30, Vector3::right()) * Vector3{0, 0, -1});
        const Vector3 t = CalibratedTilt(m, tilted);
        EXPECT_NEAR(std::fabs(t.y), 0.5f, 1e-4f);
        EXPECT_NEAR(t.x, 0.0f, 1e-4f);
        EXPECT_NEAR(t.magnitude(), 1.0f, 1e-5f);
    }
    // Flat and screen up: the identity.
    const engine::Matrix4x4 flat = CalibrationMatrixFor({0, 0, -1});
    ExpectNear(CalibratedTilt(flat, {0.3f, -0.2f, -0.9f}), {0.3f, -0.2f, -0.9f}, 1e-6f);
    ExpectNear(CalibratedTilt(flat, {}), {});
}

TEST(TiltCalibrationTest, DegenerateReferencesHaveADefinedTurn) {
    // No accelerometer (a zero reading): readings pass unchanged.
    EXPECT_EQ(CalibrationMatrixFor({0, 0, 0}), engine::Matrix4x4::identity());
    EXPECT_EQ(CalibrationMatrixFor({1e-7f, 0, 0}), engine::Matrix4x4::identity());
    // Screen down: half a turn about x, so the reference reads level and x keeps its sign.
    const engine::Matrix4x4 down = CalibrationMatrixFor({0, 0, 1});
    ExpectNear(CalibratedTilt(down, {0, 0, 1}), {0, 0, -1});
    ExpectNear(CalibratedTilt(down, {0.5f, 0.2f, 0.8f}), {0.5f, -0.2f, -0.8f});
    ExpectNear(CalibratedTilt(CalibrationMatrixFor({0, 0, 2.5f}), {0, 0, 2.5f}), {0, 0, -2.5f});
    // Every entry is a number.
    for (float v : CalibrationMatrixFor({0, 0, 1}).m) EXPECT_TRUE(std::isfinite(v));
}

class WalrusCalibrationTest : public walrus_testing::WalrusTest {};

TEST_F(WalrusCalibrationTest, TheLevelWalrusCalibratesAtStartSilentlyAndAnnouncesEveryRecalibration) {
    const Vector3 pose = Quaternion::AngleAxis(35, Vector3::right()) * Vector3{0, 0, -1};
    game().input().SetAcceleration(pose);
    Step();  // the device's reading has arrived before the level starts
    LoadWithWalrus();
    EXPECT_EQ(recorder.Count("event", "Recalibrate"), 0) << "the start-up calibration is silent";
    Step();
    ExpectNear(controller->wantedDeadZone, pose);
    ExpectNear(controller->accelerometer, {0, 0, -1});

    // A new pose steers until the player recalibrates; the event comes before the new reference is taken.
    const Vector3 newPose = Quaternion::AngleAxis(-20, Vector3::forward()) * pose;
    game().input().SetAcceleration(newPose);
    Step();
    EXPECT_GT(std::fabs(controller->accelerometer.x), 0.15f);
    Vector3 referenceAtEvent;
    struct Listener : engine::Component {
        icefloe::WalrusController* walrus = nullptr;
        Vector3* seen = nullptr;
        void Heard() { *seen = walrus->wantedDeadZone; }
    };
    auto& listener = engine::GameObject::Create("Listener").AddComponent<Listener>();
    listener.walrus = controller;
    listener.seen = &referenceAtEvent;
    icefloe::EventManager::StartListening(icefloe::events::Recalibrate, {&listener, &Listener::Heard});
    controller->reCalibrateAccelerometer();
    EXPECT_EQ(recorder.Count("event", "Recalibrate"), 1);
    ExpectNear(referenceAtEvent, pose);
    ExpectNear(controller->wantedDeadZone, newPose);
    Step();
    ExpectNear(controller->accelerometer, {0, 0, -1});
    EXPECT_EQ(controller->getAccelerometer({}), Vector3{});
}

// The keys and a gamepad's stick tilt from level and hold no pose: whatever they hold while the walrus
// calibrates (at the start, or on the button), the reference is the sensor's, and letting go is level.
TEST_F(WalrusCalibrationTest, AKeyHeldAcrossACalibrationStillTiltsAndLettingGoIsLevel) {
    const Vector3 level{0, 0, -1};
    const Vector3 right30{std::sin(0.5236f), 0, -std::cos(0.5236f)};
    struct Case {
        const char* device;
        bool sensor;
        Vector3 pose;  // the sensor's reading
    };
    const Case cases[] = {
        {"a phone held at 35 degrees", true, Quaternion::AngleAxis(35, Vector3::right()) * level},
        {"a phone flat on the table", true, level},
        {"a desktop without a sensor", false, level},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        headless::HeadlessGame::Options options;
        options.tiltSensor = c.sensor;
        Restart(options);
        if (c.sensor) game().input().SetAcceleration(c.pose);
        game().input().SetStandInTilt(right30);  // held down before the level starts
        Step();
        LoadWithWalrus();
        Step();
        ExpectNear(controller->wantedDeadZone, c.pose);
        ExpectNear(controller->accelerometer, right30);
        controller->reCalibrateAccelerometer();
        // The keys' tilt never becomes the reference.
        ExpectNear(controller->wantedDeadZone, c.pose);
        Step();
        // Held across the recalibration, it still tilts.
        ExpectNear(controller->accelerometer, right30);
        game().input().SetStandInTilt(level);
        Step();
        // Let go, the walrus feels no tilt.
        ExpectNear(controller->accelerometer, level);
        if (c.sensor) {
            game().input().SetAcceleration(c.pose);
            Step();
            // And the sensor's pose is level again.
            ExpectNear(controller->accelerometer, level);
        }
        EXPECT_EQ(engine::Input::tiltSensor(), c.sensor);
    }
}

TEST_F(WalrusCalibrationTest, BeforeItsFirstCalibrationAWalrusFeelsNoTilt) {
    icefloe::WalrusController lone;
    EXPECT_EQ(lone.calibrationMatrix, engine::Matrix4x4::zero());
    EXPECT_EQ(lone.getAccelerometer({0.4f, -0.5f, -0.7f}), Vector3{});
    // Nor the keys' tilt.
    game().input().SetStandInTilt({0.5f, 0, -0.866f});
    Step();
    EXPECT_EQ(icefloe::CalibratedInput(lone.calibrationMatrix), Vector3{});
}

}  // namespace
