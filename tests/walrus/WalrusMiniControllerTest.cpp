// The minigame walrus: frozen and recalibrated at every showing, never jumps, braked when it rises,
// its body held at its depth.
#include <gtest/gtest.h>

#include "WalrusFixture.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "engine/physics/Physics.h"
#include "walrus/WalrusMiniController.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

class WalrusMiniControllerTest : public walrus_testing::WalrusTest {
  protected:
    // The controller gets its joystick inside the load callback, before the test takes its first
    // step. `walrus`, `nose`, `mini` and `stick` can be used only after this call.
    void LoadMini(Vector3 at = {0, 1.6f, 0}) {
        Load(1, [this, at] {
            walrus = engine::Instantiate(*engine::Resources::Load(content::MiniWalrusTemplatePath), at, {});
            nose = content::WalrusNose(*walrus);
            mini = nose->GetComponent<icefloe::WalrusMiniController>();
            stick = &engine::GameObject::Create("MiniJoystick");
            mini->joystick = &stick->AddComponent<engine::Joystick>();
        });
    }
    // A timeout fails the test, but ASSERT_TRUE returns only from this helper, so the caller's
    // next lines still run.
    void RunPastFreeze() {
        ASSERT_TRUE(StepUntil([this] { return mini->started; })) << "never released";
    }
    icefloe::WalrusMiniController* mini = nullptr;
    engine::GameObject* stick = nullptr;
};

TEST_F(WalrusMiniControllerTest, EveryShowingFreezesThenTakesThePoseOfThatMomentAsLevel) {
    LoadMini();
    EXPECT_FALSE(stick->activeSelf()) << "tilt is the chosen control";
    const Vector3 start = walrus->transform().position();
    // Thirty degrees about x gives y a size of 0.5 and leaves z near -0.866, so an uncalibrated
    // reading can't pass for level.
    const Vector3 pose = Quaternion::AngleAxis(30, Vector3::right()) * Vector3{0, 0, -1};
    game().input().SetAcceleration(pose);
    RunFor(3.9f);
    EXPECT_EQ(walrus->transform().position(), start);
    EXPECT_EQ(mini->accelerometer, Vector3{}) << "not calibrated before its first release";
    RunPastFreeze();
    Step();
    EXPECT_NEAR(mini->accelerometer.y, 0.0f, 1e-5f);
    EXPECT_NEAR(mini->accelerometer.z, -1.0f, 1e-5f);

    // Hidden at the end of the minigame and shown at the next: a new freeze and a new calibration.
    walrus->SetActive(false);
    // Cleared by hand, or the second RunPastFreeze could stop at once on the flag left by the
    // first release.
    mini->started = false;
    Step();
    const Vector3 other = Quaternion::AngleAxis(-25, Vector3::forward()) * pose;
    game().input().SetAcceleration(other);
    walrus->SetActive(true);
    Step();
    // The 25 degree roll turns the pose's 0.5 of y into about 0.21 of x (0.5 * sin 25), clear of
    // the 0.15 limit while the first calibration still holds.
    EXPECT_GT(std::fabs(mini->accelerometer.x), 0.15f) << "the old calibration until the release";
    RunPastFreeze();
    Step();
    EXPECT_NEAR(mini->accelerometer.x, 0.0f, 1e-5f);
    EXPECT_EQ(recorder.Count("event", "Recalibrate"), 0);
}

TEST_F(WalrusMiniControllerTest, AKeyHeldAtTheReleaseIsNoPose) {
    LoadMini();
    const Vector3 pose = Quaternion::AngleAxis(30, Vector3::right()) * Vector3{0, 0, -1};
    const Vector3 left{-0.5f, 0, -0.866f};
    game().input().SetAcceleration(pose);
    Step();
    // The key goes down during the freeze while the sensor keeps `pose`, so at the release the two
    // disagree and the test can tell which one was taken as level.
    game().input().SetStandInTilt(left);
    RunPastFreeze();
    Step();
    EXPECT_NEAR((mini->wantedDeadZone - pose).magnitude(), 0.0f, 1e-5f) << "the sensor's pose";
    EXPECT_NEAR((mini->accelerometer - left).magnitude(), 0.0f, 1e-5f) << "the key still tilts";
    game().input().SetStandInTilt({0, 0, -1});
    Step();
    EXPECT_NEAR(mini->accelerometer.x, 0.0f, 1e-6f) << "let go: level";
    EXPECT_NEAR(mini->accelerometer.y, 0.0f, 1e-6f);
}

TEST_F(WalrusMiniControllerTest, TheBodyKeepsItsDepthAndNothingJumps) {
    LoadMini();
    RunPastFreeze();
    const float depth = walrus->transform().position().z;
    game().input().SetAcceleration(Vector3{0.5f, 0.7f, -0.5f}.normalized());
    // Nine touches and six Space presses fall at different points of the slide, some in the same
    // frame.
    for (int i = 0; i < 90; ++i) {
        if (i % 10 == 0) game().input().TouchBegin(0, {960, 540});
        if (i % 10 == 5) game().input().TouchEnd(0, {960, 540});
        if (i % 15 == 0) game().input().PressKey(engine::KeyCode::Space);
        Step();
    }
    // Compared exactly, since even a tiny drift in depth counts as a failure.
    EXPECT_EQ(walrus->transform().position().z, depth);
    EXPECT_GT(walrus->transform().position().x, 0.1f) << "it slides along x";
    EXPECT_EQ(recorder.Count("sound", "Jump"), 0);
    EXPECT_LT(walrus->transform().position().y, 1.7f);
}

TEST_F(WalrusMiniControllerTest, RisingIsBrakedEvenOnTheGround) {
    LoadMini();
    RunPastFreeze();
    RunFor(0.5f);
    auto& body = *walrus->GetComponent<engine::Rigidbody>();
    auto& noseRb = *nose->GetComponent<engine::Rigidbody>();
    // Without drag, only gravity and the brake are left to slow the rise.
    body.SetDrag(0);
    noseRb.SetDrag(0);
    // A knock from below.
    body.AddForce({0, 6, 0}, engine::ForceMode::VelocityChange);
    noseRb.AddForce({0, 6, 0}, engine::ForceMode::VelocityChange);
    // The knock takes effect in this step, so `v0` is read after it and the measured change holds
    // only the slowing.
    Step(1, 0.02f);
    const float v0 = noseRb.velocity().y;
    Step(5, 0.02f);  // one physics step a frame
    ASSERT_GT(noseRb.velocity().y, 0.0f) << "still rising";
    // Five steps of 0.02 s make 0.1 s. At 24.5 m/s² that costs about 2.45 m/s of the 6 given, so
    // the nose is still rising throughout.
    EXPECT_NEAR((noseRb.velocity().y - v0) / 0.1f, -9.81f * 2.5f, 0.1f);
}

TEST_F(WalrusMiniControllerTest, ARememberedJoystickShowsAndSteers) {
    // Stored before loading, because the choice is checked straight after LoadMini, with no step
    // between.
    engine::Settings::SetInt("RememberJoy", 1);
    LoadMini();
    EXPECT_TRUE(mini->useJoy);
    EXPECT_TRUE(stick->activeSelf());
    RunPastFreeze();
    // Set after the release, so this steep tilt can't be taken as the level pose and would show as
    // movement along x if it were read.
    game().input().SetAcceleration(Vector3{0.8f, 0, -0.6f});
    const Vector3 start = walrus->transform().position();
    RunFor(1.0f);
    EXPECT_NEAR(walrus->transform().position().x, start.x, 0.02f) << "the tilt is ignored";
}

}  // namespace
