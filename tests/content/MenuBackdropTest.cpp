// The live scene behind the main menu, headless: the walrus lies on his floe in front of the camera
// while the floe rocks and the camera sways; it all stands still at time scale 0, under the welcome
// and behind the other screens.
#include <gtest/gtest.h>

#include <cmath>

#include "content/Game.h"
#include "content/MenuBackdrop.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class MenuBackdropTest : public testing_support::GameTest {
  protected:
    using GameTest::GameTest;
    struct Pose {
        Vector3 floe, walrus, camera, cameraForward, head;
    };
    static Pose Now() {
        Pose p;
        p.floe = GameObject::Find("MenuFloe")->transform().position();
        p.walrus = GameObject::Find("MenuWalrus")->transform().position();
        GameObject* camera = GameObject::FindWithTag(icefloe::tags::MainCamera);
        p.camera = camera->transform().position();
        p.cameraForward = camera->transform().forward();
        p.head = GameObject::Find("MenuWalrus")->transform().Find("Head")->forward();
        return p;
    }
    static float Moved(const Pose& a, const Pose& b) {
        return (a.floe - b.floe).magnitude() + (a.walrus - b.walrus).magnitude() +
               (a.camera - b.camera).magnitude() + (a.cameraForward - b.cameraForward).magnitude() +
               (a.head - b.head).magnitude();
    }
};

TEST_F(MenuBackdropTest, TheWalrusDriftsOnHisFloeInViewAndStandsStillAtTimeScaleZero) {
    content::RegisterGame();
    engine().scenes().LoadScene(0);
    Step(2);
    ASSERT_NE(GameObject::Find("MenuFloe"), nullptr);
    ASSERT_NE(GameObject::Find("MenuWalrus"), nullptr);
    ASSERT_NE(engine::Camera::main(), nullptr);
    ASSERT_NE(engine::FindObjectOfType<engine::Environment>(), nullptr) << "the sky of a level";
    ASSERT_NE(engine::FindObjectOfType<engine::Light>(), nullptr) << "and its sun";

    // Under the welcome, and behind another screen, the scene waits (and is not drawn again).
    GameObject* welcome = GameObject::Find(icefloe::names::FirstRunPanel);
    ASSERT_NE(welcome, nullptr) << "a first start shows the welcome";
    Pose waiting = Now();
    Step(60);
    EXPECT_EQ(Moved(waiting, Now()), 0.0f) << "under the welcome";
    welcome->SetActive(false);
    Step(60);
    EXPECT_GT(Moved(waiting, Now()), 0.0f);
    GameObject* mainMenu = GameObject::Find(icefloe::names::MainMenu);
    ASSERT_NE(mainMenu, nullptr);
    mainMenu->SetActive(false);
    waiting = Now();
    Step(60);
    EXPECT_EQ(Moved(waiting, Now()), 0.0f) << "behind another screen";
    mainMenu->SetActive(true);

    // Over half a minute he rides the floe (never sliding off it or sinking into it) and stays in
    // the camera's view, right of the middle where the menu's buttons leave room.
    Pose before = Now();
    float moved = 0;
    for (int second = 0; second < 30; ++second) {
        SCOPED_TRACE(second);
        Step(60);
        const Pose now = Now();
        moved += Moved(before, now);
        before = now;
        const Vector3 onFloe = now.walrus - now.floe;
        EXPECT_LT(std::hypot(onFloe.x, onFloe.z), 1.5f);
        EXPECT_NEAR(onFloe.y, 1.45f, 0.2f);
        GameObject* camera = GameObject::FindWithTag(icefloe::tags::MainCamera);
        const Vector3 towards = camera->transform().InverseTransformPoint(now.walrus);
        ASSERT_GT(towards.z, 5.0f) << "in front of the camera";
        const float across = towards.x / towards.z, up = towards.y / towards.z;
        const float halfHeight = std::tan(engine::Camera::main()->fieldOfView * 0.5f / 57.29578f);
        EXPECT_GT(across, 0.1f * halfHeight) << "right of the middle";
        EXPECT_LT(across, 1.2f * halfHeight) << "still on a 4:3 screen";
        EXPECT_LT(std::abs(up), 0.6f * halfHeight);
    }
    EXPECT_GT(moved, 3.0f) << "the floe, the walrus and the camera move";

    // Paused, nothing moves.
    engine::Time::SetTimeScale(0);
    Step(2);
    const Pose paused = Now();
    Step(120);
    EXPECT_EQ(Moved(paused, Now()), 0.0f);
    engine::Time::SetTimeScale(1);
    Step(30);
    EXPECT_GT(Moved(paused, Now()), 0.0f);
}

// Where the pictures are drawn in software the scene moves a few times a second and keeps still in
// between, so that the screen need not be drawn again; elsewhere it moves every frame.
class MenuBackdropPaceTest : public MenuBackdropTest, public testing::WithParamInterface<bool> {
  protected:
    MenuBackdropPaceTest() : MenuBackdropTest(Options(GetParam())) {}
    static headless::HeadlessGame::Options Options(bool software) {
        headless::HeadlessGame::Options options;
        options.drawnInSoftware = software;
        return options;
    }
};

TEST_P(MenuBackdropPaceTest, MovesEveryFrameUnlessDrawnInSoftware) {
    const bool software = GetParam();
    content::RegisterGame();
    engine().scenes().LoadScene(0);
    Step(2);
    GameObject::Find(icefloe::names::FirstRunPanel)->SetActive(false);
    Step(2);
    int movingFrames = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const Pose before = Now();
        Step(1);
        if (Moved(before, Now()) > 0) ++movingFrames;
    }
    if (software)
        EXPECT_NEAR(movingFrames, 10, 1) << "ten steps a second";
    else
        EXPECT_EQ(movingFrames, 60);
}

INSTANTIATE_TEST_SUITE_P(Renderers, MenuBackdropPaceTest, testing::Bool());

}  // namespace
