// Steering with keys and a gamepad: how quickly and how far the virtual device tilts, on a table of
// key inputs, and the player's sensitivity as the game pushes it to the input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "SessionFixture.h"
#include "WindowEvents.h"
#include "backend/gl/VirtualTilt.h"
#include "core/Names.h"
#include "core/SettingsKeys.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Settings.h"
#include "shell/SteeringSettings.h"
#include "walrus/WalrusController.h"

namespace {

using desktop::VirtualTilt;
using engine::SteeringSensitivity;
using engine::Vector3;

float Sin(float degrees) {
    return std::sin(degrees * engine::mathf::Deg2Rad);
}

// What the player does: keys held from the start, then (after `before` seconds) another set.
struct KeyCase {
    std::string name;
    std::vector<VirtualTilt::Direction> before;  // held for half a second first
    std::vector<VirtualTilt::Direction> keys;    // then held instead
    float sensitivity;
    Vector3 wanted;  // the reading a tenth of a second after the change
};

TEST(VirtualTiltTest, TheTiltFollowsTheKeysWithinATenthOfASecond) {
    using D = VirtualTilt::Direction;
    const float full = Sin(30), diagonal = Sin(30) / std::sqrt(2.0f);
    const KeyCase cases[] = {
        {"right", {}, {D::Right}, 1, {full, 0, -std::cos(0.5236f)}},
        {"left", {}, {D::Left}, 1, {-full, 0, -std::cos(0.5236f)}},
        {"up (away from the player)", {}, {D::Up}, 1, {0, full, -std::cos(0.5236f)}},
        {"down", {}, {D::Down}, 1, {0, -full, -std::cos(0.5236f)}},
        {"right and up", {}, {D::Right, D::Up}, 1, {diagonal, diagonal, -std::cos(0.5236f)}},
        {"left and right cancel", {}, {D::Left, D::Right}, 1, {0, 0, -1}},
        {"right to left", {D::Right}, {D::Left}, 1, {-full, 0, -std::cos(0.5236f)}},
        {"up to right", {D::Up}, {D::Right}, 1, {full, 0, -std::cos(0.5236f)}},
        {"let go", {D::Left, D::Down}, {}, 1, {0, 0, -1}},
        {"twice as sensitive", {}, {D::Right}, 2, {Sin(60), 0, -std::cos(1.0472f)}},
        {"half as sensitive", {}, {D::Down}, 0.5f, {0, -Sin(15), -std::cos(0.2618f)}},
        {"far beyond the range: as sensitive as it goes",
         {},
         {D::Right},
         40,
         {Sin(60), 0, -std::cos(1.0472f)}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualTilt tilt;
        tilt.SetSensitivity(c.sensitivity);
        for (D d : c.before) tilt.SetKey(d, true);
        for (int frame = 0; frame < 30; ++frame) tilt.Advance(1.0f / 60.0f);
        for (D d : c.before) tilt.SetKey(d, false);
        for (D d : c.keys) tilt.SetKey(d, true);
        // Six frames of 1/60 s: a tenth of a second later the device is (all but) where it was asked to be.
        for (int frame = 0; frame < 6; ++frame) tilt.Advance(1.0f / 60.0f);
        const Vector3 r = tilt.Reading();
        EXPECT_LT((r - c.wanted).magnitude(), 0.01f) << r.x << " " << r.y << " " << r.z;
        EXPECT_NEAR(r.magnitude(), 1.0f, 1e-5f) << "gravity keeps a length of one";
        if (c.keys.empty()) {
            EXPECT_FALSE(tilt.active()) << "level again and at rest";
        }
        // Just after a change it has not jumped there: the tilt follows, it does not snap.
        VirtualTilt eased;
        eased.SetSensitivity(c.sensitivity);
        for (D d : c.keys) eased.SetKey(d, true);
        eased.Advance(VirtualTilt::FollowSeconds / 2);
        const Vector3 e = eased.Reading();
        if (std::hypot(c.wanted.x, c.wanted.y) > 0.1f) {
            EXPECT_LT(std::hypot(e.x, e.y), 0.7f * std::hypot(c.wanted.x, c.wanted.y));
        }
    }
}

TEST(VirtualTiltTest, TheSameTiltWhateverTheFrameRate) {
    VirtualTilt fine, coarse;
    fine.SetKey(VirtualTilt::Right, true);
    coarse.SetKey(VirtualTilt::Right, true);
    for (int i = 0; i < 12; ++i) fine.Advance(0.005f);
    for (int i = 0; i < 2; ++i) coarse.Advance(0.03f);
    EXPECT_NEAR(fine.Reading().x, coarse.Reading().x, 1e-4f);
    fine.SetSensitivity(NAN);
    EXPECT_EQ(fine.sensitivity(), engine::SteeringSensitivity::standard);
}

class SteeringSensitivityTest : public desktop_testing::SessionTest {
  protected:
    // How far the right arrow tilts, once the tilt has followed it.
    float RightArrowTilt() {
        Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
        Frame();
        SDL_Delay(150);  // real time: the tilt follows within a tenth of a second
        Frame();
        const float x = engine::Input::acceleration().x;
        Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
        Frame();
        SDL_Delay(150);
        Frame();
        EXPECT_EQ(engine::Input::acceleration(), (Vector3{0, 0, -1})) << "let go: level";
        return x;
    }
};

// Pushed once, the sensitivity scales the keys' tilt from then on; what the store says meanwhile is
// not read in a frame.
TEST_F(SteeringSensitivityTest, TheArrowKeysTiltAsFarAsThePushedSensitivitySays) {
    struct Case {
        const char* name;
        float pushed;
        float inForce;
    };
    const Case cases[] = {
        {"as sensitive as it goes", 2.0f, 2.0f},
        {"half as sensitive", 0.5f, 0.5f},
        {"beyond the range", 9.0f, SteeringSensitivity::highest},
        {"below the range", 0.1f, SteeringSensitivity::lowest},
        {"no number", NAN, SteeringSensitivity::standard},
        {"infinite", INFINITY, SteeringSensitivity::standard},
        {"a little more", 1.25f, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Input::SetSteeringSensitivity(c.pushed);
        EXPECT_FLOAT_EQ(engine::Input::steeringSensitivity(), c.inForce);
        engine::Settings::SetFloat(SteeringSensitivity::key, 0.75f);
        EXPECT_NEAR(RightArrowTilt(), Sin(30 * c.inForce), 0.01f);
    }
}

// An engine that starts on a platform's input tells it its own sensitivity, whatever an engine before
// it left there.
TEST_F(SteeringSensitivityTest, ANewEngineStartsTheInputAtTheStandard) {
    engine::Input::SetSteeringSensitivity(2.0f);
    EXPECT_NEAR(RightArrowTilt(), Sin(60), 0.01f);
    engine_->Shutdown();
    engine_.reset();
    engine::EngineConfig config;
    config.platform = session().platform();
    config.logToStderr = false;
    engine_ = std::make_unique<engine::Engine>(std::move(config));
    EXPECT_FLOAT_EQ(engine::Input::steeringSensitivity(), SteeringSensitivity::standard);
    EXPECT_NEAR(RightArrowTilt(), Sin(30), 0.01f);
}

// What the settings file holds is put in force once, at the start: a value out of its range or of
// another kind there is the standard, as if nothing had been stored.
TEST_F(SteeringSensitivityTest, TheStoredSensitivityIsInForceFromTheStart) {
    struct Case {
        const char* name;
        std::function<void(engine::SettingsStore&)> store;
        float inForce;
    };
    const Case cases[] = {
        {"nothing stored", [](engine::SettingsStore&) {}, SteeringSensitivity::standard},
        {"chosen", [](engine::SettingsStore& s) { s.SetFloat(SteeringSensitivity::key, 1.5f); }, 1.5f},
        {"beyond the range", [](engine::SettingsStore& s) { s.SetFloat(SteeringSensitivity::key, 7.0f); },
         SteeringSensitivity::standard},
        {"below the range", [](engine::SettingsStore& s) { s.SetFloat(SteeringSensitivity::key, -1.0f); },
         SteeringSensitivity::standard},
        {"text", [](engine::SettingsStore& s) { s.SetString(SteeringSensitivity::key, "fast"); },
         SteeringSensitivity::standard},
        {"a whole number", [](engine::SettingsStore& s) { s.SetInt(SteeringSensitivity::key, 2); },
         SteeringSensitivity::standard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SettingsStore& store = engine().settings();
        store.DeleteAll();
        engine::Input::SetSteeringSensitivity(SteeringSensitivity::lowest);
        c.store(store);
        icefloe::settings::LimitRanges(store, 5);
        icefloe::SteeringSettings::Restore();
        EXPECT_FLOAT_EQ(engine::Input::steeringSensitivity(), c.inForce);
        EXPECT_NEAR(RightArrowTilt(), Sin(30 * c.inForce), 0.01f);
    }
}

// In a level on this desktop (no motion sensor): the keys are no pose. A key held while the walrus
// recalibrates still tilts, and letting go is level.
class HeldKeyTest : public desktop_testing::GameWindowTest {
  protected:
    void Hold(bool down) {
        session().HandleEvent(
            desktop_testing::KeyEvent(session().window().handle(), SDLK_RIGHT, SDL_SCANCODE_RIGHT, down),
            engine());
        Frames(1);
        SDL_Delay(150);  // real time: the tilt follows within a tenth of a second
        Frames(2);
    }
};

TEST_F(HeldKeyTest, AKeyHeldAcrossARecalibrationStillTiltsAndLettingGoIsLevel) {
    Open(1280, 720, R"({"ints": {"FirstRun": 1}})");
    if (IsSkipped()) return;
    ASSERT_FALSE(session().input().hasSensor()) << "this test is for a desktop without a motion sensor";
    engine().scenes().LoadScene(1);
    ASSERT_TRUE(FramesUntil([] { return Active(icefloe::names::PauseBtn); }, 200, 1.0f / 20));
    EXPECT_FALSE(Active(icefloe::names::RecalibrateBtn)) << "no sensor: nothing to recalibrate";
    auto walruses = engine::FindObjectsOfType<icefloe::WalrusController>();
    ASSERT_EQ(walruses.size(), 1u);
    icefloe::WalrusController& walrus = *walruses.front();
    Hold(true);
    EXPECT_NEAR(walrus.accelerometer.x, Sin(30), 0.01f) << "the key tilts from level";
    // What the recalibrate button does where a sensor tilts the walrus.
    walrus.reCalibrateAccelerometer();
    Frames(2);
    EXPECT_NEAR(walrus.accelerometer.x, Sin(30), 0.01f) << "and after a recalibration";
    Hold(false);
    EXPECT_NEAR(walrus.accelerometer.x, 0.0f, 1e-4f) << "let go: no slide";
    EXPECT_NEAR(walrus.accelerometer.y, 0.0f, 1e-4f);
}

}  // namespace
