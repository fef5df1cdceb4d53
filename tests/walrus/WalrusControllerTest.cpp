// The level walrus: touch areas, jump requests and their cooldown, the start freeze, the ground test,
// the extra gravity and the slide force from tilt or joystick, on real physics.
#include <gtest/gtest.h>

#include <cmath>

#include "WalrusFixture.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "engine/physics/Physics.h"

namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

class WalrusControllerTest : public walrus_testing::WalrusTest {
  protected:
    // Released, on the ice, outside the jump cooldown.
    void LoadReleased(int rememberJoy = 0) {
        engine::Settings::SetInt("RememberJoy", rememberJoy);
        LoadWithWalrus();
        RunPastFreeze();
        RunFor(0.6f);
        ASSERT_TRUE(controller->grounded);
    }
    void EndTouches() {
        for (int f = 0; f < 4; ++f) game().input().TouchEnd(f, {});
        Step();
    }
    int Jumps() const { return recorder.Count("sound", "Jump"); }
};

TEST_F(WalrusControllerTest, TouchAreasFollowTheScreenSize) {
    LoadWithWalrus();
    EXPECT_EQ(controller->rect, (Rect{0, 864, 1920, 216}));
    EXPECT_EQ(controller->rect2, (Rect{0, 0, 384, 360}));
    engine::Screen::SetSize(1366, 768);
    controller->Start();
    EXPECT_EQ(controller->rect, (Rect{0, 614, 1366, 153})) << "whole pixels, divisions truncated";
    EXPECT_EQ(controller->rect2, (Rect{0, 0, 273, 256}));
}

TEST_F(WalrusControllerTest, WhichTouchesRequestAJump) {
    struct Case {
        const char* what;
        bool joystick;
        std::vector<Vector2> fingers;  // all begin in the same frame
        bool jumps;
    };
    const Case cases[] = {
        {"top fifth, tilt", false, {{960, 900}}, false},
        {"top fifth, joystick", true, {{960, 900}}, false},
        {"top fifth starts at 864", false, {{960, 864}}, false},
        {"just below the top fifth", false, {{960, 863.5f}}, true},
        {"middle, tilt", false, {{960, 540}}, true},
        {"middle, joystick", true, {{960, 540}}, true},
        {"joystick corner, tilt", false, {{100, 100}}, true},
        {"joystick corner, joystick", true, {{100, 100}}, false},
        {"right of the joystick corner", true, {{384, 100}}, true},
        {"above the joystick corner", true, {{100, 360}}, true},
        {"joystick, two fingers: the second in the corner", true, {{960, 540}, {100, 100}}, false},
        {"joystick, two fingers: the second in the middle", true, {{100, 100}, {960, 540}}, true},
        {"tilt, two fingers: the first at the top", false, {{960, 900}, {960, 540}}, false},
        {"tilt, two fingers: the first in the middle", false, {{960, 540}, {960, 900}}, true},
    };
    for (int joystick : {0, 1}) {
        LoadReleased(joystick);
        for (const Case& c : cases) {
            if (c.joystick != (joystick == 1)) continue;
            SCOPED_TRACE(c.what);
            for (size_t f = 0; f < c.fingers.size(); ++f)
                game().input().TouchBegin(static_cast<int>(f), c.fingers[f]);
            Step();
            EXPECT_EQ(controller->jump, c.jumps);
            controller->jump = false;  // not executed: the walrus stays on the ice for the next case
            EndTouches();
        }
        Restart();
    }
}

TEST_F(WalrusControllerTest, AJumpNeedsANewTouchAndWaitsOutTheCooldown) {
    LoadReleased();
    const Vector3 before = NoseRb().velocity();
    game().input().TouchBegin(0, {960, 540});
    Step(2);  // requested in the first frame, executed in the next physics step
    EXPECT_EQ(Jumps(), 1);
    EXPECT_FALSE(controller->grounded);
    EXPECT_FALSE(controller->jump);
    EXPECT_NEAR(controller->lastJumped, engine::Time::timeSinceLevelLoad(), 0.04f);
    EXPECT_GT(NoseRb().velocity().y, before.y + 5.0f);
    RunFor(1.5f);  // holding the screen does not jump again
    EXPECT_EQ(Jumps(), 1);
    EndTouches();
    ASSERT_TRUE(controller->grounded) << "landed again";

    game().input().TouchBegin(0, {960, 540});
    Step(2);
    EndTouches();
    EXPECT_EQ(Jumps(), 2);
    // 0.3 s later, even with ground under it, neither a touch nor the space key jumps.
    RunFor(0.3f);
    controller->grounded = true;
    game().input().TouchBegin(0, {960, 540});
    Step();
    EXPECT_FALSE(controller->jump);
    EndTouches();
    game().input().PressKey(engine::KeyCode::Space);
    Step();
    EXPECT_FALSE(controller->jump);
    RunFor(0.4f);
    controller->grounded = true;
    game().input().PressKey(engine::KeyCode::Space);
    Step(2);
    EXPECT_EQ(Jumps(), 3) << "the space key jumps once the cooldown is over";
}

TEST_F(WalrusControllerTest, TheWalrusIsFrozenForItsFirstFourSeconds) {
    game().input().SetAcceleration(Vector3{0.7f, -0.5f, -0.5f}.normalized());
    LoadWithWalrus();
    const Vector3 start = walrus->transform().position();
    const Vector3 noseStart = nose->transform().position();
    for (int frame = 0; frame < 600 && engine::Time::timeSinceLevelLoad() < 3.95f; ++frame) {
        game().input().TouchBegin(0, {960, 540});
        game().input().PressKey(engine::KeyCode::Space);
        Step();
        EXPECT_FALSE(controller->jump);
        game().input().TouchEnd(0, {960, 540});
        Step();
    }
    EXPECT_FALSE(controller->started);
    EXPECT_EQ(walrus->transform().position(), start);
    EXPECT_EQ(nose->transform().position(), noseStart);
    EXPECT_NE(controller->accelerometer, Vector3{}) << "the tilt is still read while frozen";
    EXPECT_EQ(Jumps(), 0);
    RunFor(1.0f);
    EXPECT_TRUE(controller->started);
    EXPECT_GT(walrus->transform().position().x - start.x, 0.05f) << "the tilt slides the released walrus";
}

TEST_F(WalrusControllerTest, SlidingOffTheIceLeavesOneJumpInTheAir) {
    LoadReleased();
    game().input().SetAcceleration(Vector3{1, 0, -0.3f}.normalized());
    for (int i = 0; i < 60 * 8 && walrus->transform().position().y > -0.5f; ++i) Step();
    ASSERT_LT(walrus->transform().position().y, -0.5f) << "the walrus has dropped off the ice";
    EXPECT_TRUE(controller->grounded);
    const float falling = NoseRb().velocity().y;
    game().input().TouchBegin(0, {960, 540});
    Step(2);
    EXPECT_EQ(Jumps(), 1);
    EXPECT_GT(NoseRb().velocity().y, falling + 5.0f);
    EXPECT_FALSE(controller->grounded);
}

TEST_F(WalrusControllerTest, AWalrusWedgedInAGapBetweenFloesJumpsOnEveryTouch) {
    // A gap narrower than the body but wide enough for the nose, in front of a block of ice: tilted
    // into it, the walrus drops its nose in and pitches down, the bottom of its body below the tops of
    // the floes around it. Held level there, every tap jumps it up, and it drops back in.
    engine::Settings::SetInt("RememberJoy", 0);
    LoadWithWalrus(1, {0, 1.6f, 7.5f}, [] {
        engine::GameObject& block = engine::GameObject::Create("Block");
        block.transform().SetPosition({0, 0, 13.0f});  // 1.5 units beyond the slab's edge at z = 10
        block.AddComponent<engine::BoxCollider>().SetSize({6, 1, 3});
    });
    RunPastFreeze();
    game().input().SetAcceleration(Vector3{0, 0.5f, -0.866f});
    RunFor(2.0f);
    game().input().SetAcceleration({0, 0, -1});
    RunFor(1.0f);
    const Vector3 wedged = walrus->transform().position();
    ASSERT_LT(wedged.y, 1.3f) << "sunk into the gap";
    ASSERT_GT(wedged.z, 9.5f);
    ASSERT_LT(wedged.z, 11.5f);
    for (int touch = 1; touch <= 5; ++touch) {
        SCOPED_TRACE(touch);
        game().input().TouchBegin(0, {960, 400});
        Step();
        game().input().TouchEnd(0, {960, 400});
        RunFor(0.5f);
        EXPECT_EQ(Jumps(), touch);
        RunFor(1.0f);
        EXPECT_LT(walrus->transform().position().y, 1.3f) << "back in the gap";
    }
}

TEST_F(WalrusControllerTest, TheWalrusFallsUnderTwoAndAHalfTimesGravity) {
    for (int level : {1, 5}) {
        SCOPED_TRACE(level);
        Restart();
        LoadWithWalrus(level, {0, 60, 0});
        const float g = level == 5 ? 5.81f : 9.81f;
        EXPECT_EQ(engine::Physics::gravity(), (Vector3{0, -g, 0}));
        BodyRb().SetDrag(0);
        NoseRb().SetDrag(0);
        RunPastFreeze();
        Step(10, 0.02f);
        const float v0 = BodyRb().velocity().y;
        Step(25, 0.02f);  // one physics step a frame
        EXPECT_NEAR((BodyRb().velocity().y - v0) / 0.5f, -g * 2.5f, 0.01f * g);
    }
}

TEST_F(WalrusControllerTest, LiftedWithoutAJumpTheWalrusRisesUnderPlainGravity) {
    LoadReleased();
    BodyRb().SetDrag(0);
    NoseRb().SetDrag(0);
    // The ice heaves it up (no jump: it counts as on the ground).
    BodyRb().AddForce({0, 6, 0}, engine::ForceMode::VelocityChange);
    NoseRb().AddForce({0, 6, 0}, engine::ForceMode::VelocityChange);
    Step(1, 0.02f);
    const float v0 = BodyRb().velocity().y;
    Step(10, 0.02f);  // one physics step a frame
    ASSERT_TRUE(controller->grounded);
    ASSERT_GT(BodyRb().velocity().y, 0.0f);
    EXPECT_NEAR((BodyRb().velocity().y - v0) / 0.2f, -9.81f, 0.05f);
}

TEST_F(WalrusControllerTest, AFullJoystickPushesHalfAsHardAsAFullTilt) {
    engine::Settings::SetInt("RememberJoy", 1);
    LoadWithWalrus(1, {0, 60, 0}, [this] {
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& stick = engine::GameObject::Create("Joystick", &canvas);
        auto& rt = stick.AddComponent<engine::RectTransform>();
        rt.Anchor({0, 0}, {0, 0}).At({190, 190}, {300, 300});
        controller->joystick = &stick.AddComponent<engine::Joystick>();
        stick.SetActive(false);
    });
    EXPECT_TRUE(controller->useJoy);
    EXPECT_TRUE(controller->joystick->gameObject().activeSelf()) << "shown for the chosen control";
    RunPastFreeze();
    engine::Physics::SetGravity({0, 0, 0});
    BodyRb().SetDrag(0);
    NoseRb().SetDrag(0);
    // The joined bodies turn under a force off their common centre; the centre itself moves as the
    // force alone says.
    auto massCentre = [&] {
        const float m1 = BodyRb().mass(), m2 = NoseRb().mass();
        return (walrus->transform().position() * m1 + nose->transform().position() * m2) / (m1 + m2);
    };
    auto push = [&] {
        for (engine::Rigidbody* rb : {&BodyRb(), &NoseRb()}) {
            rb->SetVelocity({});
            rb->SetAngularVelocity({});
        }
        const Vector3 start = massCentre();
        Step(25, 0.02f);  // one physics step a frame, the same number of steps each time
        return massCentre().x - start.x;
    };
    const engine::Rect r = controller->joystick->GetComponent<engine::RectTransform>()->ScreenRect();
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    game().input().TouchBegin(0, centre);
    Step();
    game().input().TouchMove(0, centre + Vector2{r.width * 2, 0});
    Step();
    ASSERT_EQ(controller->joystick->Direction(), (Vector2{1, 0}));
    game().input().SetAcceleration({1, 0, 0});  // ignored while the joystick steers
    const float joystick = push();
    game().input().TouchEnd(0, centre);
    controller->useJoy = false;
    const float tilt = push();
    ASSERT_GT(tilt, 0.3f);
    EXPECT_NEAR(joystick / tilt, 0.5f, 0.02f);
}

TEST_F(WalrusControllerTest, OnlyARememberedOneSelectsTheJoystick) {
    const std::pair<int, bool> cases[] = {{-1, false}, {0, false}, {1, true}, {2, false}};
    for (const auto& [stored, joystick] : cases) {
        SCOPED_TRACE(stored);
        Restart();
        if (stored >= 0) engine::Settings::SetInt("RememberJoy", stored);
        engine::GameObject* stick = nullptr;
        LoadWithWalrus(1, {0, 1.6f, 0}, [&] {
            stick = &engine::GameObject::Create("Joystick");
            controller->joystick = &stick->AddComponent<engine::Joystick>();
        });
        EXPECT_EQ(controller->useJoy, joystick);
        EXPECT_EQ(stick->activeSelf(), joystick);
    }
}

}  // namespace
