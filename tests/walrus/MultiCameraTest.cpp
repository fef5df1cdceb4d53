// The level camera's framing, zoom and opening, and the shake.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "WalrusFixture.h"
#include "core/Events.h"
#include "engine/Rendering.h"
#include "walrus/MultiCamera.h"
#include "walrus/ShakeService.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The pointers refer to objects of the scene loaded last. A test that loads more than once has to
// empty targets first, because LoadCamera appends to it.
class MultiCameraTest : public walrus_testing::WalrusTest {
  protected:
    // A camera with its targets at the given places; with `opening` false the opening is already over.
    // `before` adds objects that wake before the camera.
    void LoadCamera(const std::vector<Vector3>& places, bool opening = false,
                    std::function<void()> before = {}) {
        // Objects wake in the order they are made here, which is why `before` runs ahead of the
        // camera's creation.
        Load(1, [&] {
            if (before) before();
            GameObject& o = GameObject::Create("Main Camera");
            o.SetTag("MainCamera");
            cam = &o.AddComponent<engine::Camera>();
            camera = &o.AddComponent<icefloe::MultiCamera>();
            camera->offset = {0, 20, -20};
            for (size_t i = 0; i < places.size(); ++i) {
                GameObject& t = GameObject::Create("Target" + std::to_string(i));
                t.transform().SetPosition(places[i]);
                targets.push_back(&t);
                // The camera gets its own list of the same objects, so a test can shorten or
                // replace that list and still reach each target through the fixture.
                camera->targets.push_back(&t);
            }
        });
        // The opening is one real second at time scale 0, then four seconds of glide. Both runs go
        // 0.05 s over, three frames, so that rounding cannot leave the opening unfinished.
        if (!opening) {
            RunFor(1.05f);
            RunFor(4.05f);
            // A failed ASSERT in a helper leaves the helper alone; the calling test still goes on.
            ASSERT_FALSE(camera->isStarting);
        }
    }
    engine::Camera* cam = nullptr;
    icefloe::MultiCamera* camera = nullptr;
    std::vector<GameObject*> targets;
};

TEST_F(MultiCameraTest, TheZoomFollowsTheSpreadAlongXAndZOnly) {
    struct Case {
        const char* what;
        std::vector<Vector3> places;
        float spread;
        float fieldOfView;
    };
    // The spread is the larger extent along x or z plus 4, and the field of view is 10 + 30 *
    // spread / 50, held at 40 from a spread of 50 up. Targets 23 apart give 27 and so 26.2
    // degrees; targets 46 apart give 50 and reach 40 exactly; 100 apart would give 72.4 but stay
    // at 40.
    const Case cases[] = {
        {"on one spot", {{3, 0, 3}, {3, 0, 3}}, 4, 12.4f},
        {"100 apart along x", {{-50, 0, 0}, {50, 0, 0}}, 104, 40},
        {"exactly 46 apart along z", {{0, 0, 0}, {0, 0, 46}}, 50, 40},
        {"23 apart along x", {{0, 0, 0}, {23, 0, 0}}, 27, 10 + 30 * 27.0f / 50},
        {"only in height", {{0, 0, 0}, {0, 80, 0}}, 4, 12.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        targets.clear();
        LoadCamera(c.places);
        EXPECT_FLOAT_EQ(camera->GetGreatestDistance(), c.spread);
        // The zoom approaches its value over time, so it gets 20 seconds to settle before it is
        // compared.
        RunFor(20.0f);
        EXPECT_NEAR(cam->fieldOfView, c.fieldOfView, 0.01f);
    }
}

TEST_F(MultiCameraTest, TheCameraFramesTheActiveTargetsAndAlwaysTheWalrus) {
    LoadCamera({{10, 0, 0}, {20, 0, 10}, {-40, 0, -40}});
    targets[2]->SetActive(false);
    // Halfway between (10, 0, 0) and (20, 0, 10). The hidden third target at (-40, 0, -40) would
    // pull the centre far off if it counted.
    EXPECT_EQ(camera->GetCenterPoint(), (Vector3{15, 0, 5}))
        << "an inactive target other than the first is left out";
    targets[0]->SetActive(false);
    EXPECT_EQ(camera->GetCenterPoint(), (Vector3{15, 0, 5})) << "the first is framed even while hidden";
    RunFor(10.0f);
    const Vector3 p = engine::GameObject::FindWithTag("MainCamera")->transform().position();
    // The settled position is the centre plus the offset: (15, 0, 5) + (0, 20, -20) = (15, 20,
    // -15).
    EXPECT_NEAR(p.x, 15, 0.01f);
    EXPECT_NEAR(p.y, 20, 0.01f);
    EXPECT_NEAR(p.z, -15, 0.01f);
    // One target: the camera centres on it, hidden or not.
    camera->targets.resize(1);
    EXPECT_EQ(camera->GetCenterPoint(), (Vector3{10, 0, 0}));
    // A destroyed target is left out; an empty list leaves the camera where it is.
    camera->targets = {targets[1], targets[2]};
    // Made active again first, so that being destroyed is the one reason left for leaving it out.
    // The step lets the destruction take effect before the centre is read.
    targets[2]->SetActive(true);
    engine::Destroy(targets[2]);
    Step();
    EXPECT_EQ(camera->GetCenterPoint(), (Vector3{20, 0, 10}));
    camera->targets.clear();
    const Vector3 still = camera->transform().position();
    RunFor(1.0f);
    // Compared exactly: with no targets the camera may not even drift.
    EXPECT_EQ(camera->transform().position(), still);
}

TEST_F(MultiCameraTest, TheLevelOpensWithOneRealSecondFrozenThenFourSecondsOfGlide) {
    LoadCamera({{0, 0, 0}, {0, 0, 10}}, true);
    // The pose is set after the load and before the first frame of the freeze, so the glide starts
    // from a known pitch of 40 degrees.
    camera->transform().SetPosition({0, 50, -70});
    camera->transform().SetEulerAngles({40, 0, 0});
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(camera->isStarting);
    const float frozenAt = engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(StepUntil([] { return engine::Time::timeScale() != 0.0f; })) << "the freeze never ends";
    // The freeze has to be timed on the real clock, since game time stands still at time scale 0.
    EXPECT_NEAR(engine::Time::realtimeSinceStartup() - frozenAt, 1.0f, 0.02f);
    EXPECT_NEAR(engine::Time::timeSinceLevelLoad(), 0.0f, 0.02f) << "no game time passed";
    const float fov = cam->fieldOfView;
    // 3.9 s stops just short of the four seconds of glide, and the 0.2 s below carries it to 4.1
    // s, just past the end. The two checks of isStarting thus bracket the moment it ends.
    RunFor(3.9f);
    EXPECT_TRUE(camera->isStarting);
    EXPECT_EQ(cam->fieldOfView, fov) << "no zoom during the opening";
    RunFor(0.2f);
    EXPECT_FALSE(camera->isStarting);
    // Critically damped over twice its smoothing time: within a tenth of the way left.
    EXPECT_NEAR(camera->transform().eulerAngles().x, icefloe::MultiCamera::PlayingAngle, 0.75f);
    EXPECT_GT(camera->transform().eulerAngles().x, 40.5f);
    const float pitch = camera->transform().eulerAngles().x;
    RunFor(3.0f);
    EXPECT_EQ(camera->transform().eulerAngles().x, pitch) << "the pitch is left alone after the opening";
}

// Sets the time scale as the scene wakes, before the camera starts.
class SlowMotion : public engine::Component {
  public:
    void Awake() override { engine::Time::SetTimeScale(0.5f); }
};

TEST_F(MultiCameraTest, ALevelThatStartsAtAnotherTimeScaleGetsTheGlideButNoFreeze) {
    // The director is made through `before`, so its time scale of 0.5 is already set when the
    // camera looks at it. A scale chosen by the level is kept, not replaced by the freeze.
    LoadCamera({{0, 0, 0}}, true, [] { GameObject::Create("Director").AddComponent<SlowMotion>(); });
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_TRUE(camera->isStarting);
    // RunFor counts frame time, so 8.2 s at half speed is 4.1 s of game time, just over the
    // glide's four.
    RunFor(8.2f);
    EXPECT_FALSE(camera->isStarting);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(MultiCameraTest, WhatTheLastSceneLeftIsNoTimeScaleOfTheNext) {
    // A leftover 0 could pass for a freeze already running, and 0.5 or 3 for a scale the level
    // chose. None of them may change how the next level opens.
    for (const float left : {0.0f, 0.5f, 3.0f}) {
        SCOPED_TRACE(left);
        Restart();
        targets.clear();
        Load(2, [] {});
        // Set after the first scene has loaded, so it belongs to that scene and has to be gone
        // when the camera's scene wakes.
        engine::Time::SetTimeScale(left);
        LoadCamera({{0, 0, 0}}, true);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the level opens with its freeze";
        RunFor(1.1f);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        RunFor(4.0f);
        EXPECT_FALSE(camera->isStarting);
    }
}

class ShakeServiceTest : public walrus_testing::WalrusTest {
  protected:
    void SetUp() override {
        Load(1, [this] {
            GameObject& o = GameObject::Create("Rig");
            o.transform().SetLocalPosition(rest);
            shake = &o.AddComponent<icefloe::ShakeService>();
        });
    }
    Vector3 Position() const { return shake->transform().localPosition(); }
    // Game seconds until the shake has stopped.
    float Duration() {
        const float start = engine::Time::time();
        bool moved = false;
        // Stops at the first frame with no shake time left, so the result can run over by up to
        // one frame. The cap of 600 frames, ten seconds at 1/60 s, turns an endless shake into a
        // failure, and `moved` catches a shake that never displaced the rig.
        for (int frame = 0; frame < 600 && shake->shakeDuration > 0; ++frame) {
            Step();
            moved = moved || Position() != rest;
        }
        EXPECT_LE(shake->shakeDuration, 0) << "the shake never ends";
        EXPECT_TRUE(moved);
        return engine::Time::time() - start;
    }
    const Vector3 rest{1, 2, 3};
    icefloe::ShakeService* shake = nullptr;
};

TEST_F(ShakeServiceTest, StepsShakeForASecondMeteorsForHalfAndTheRigComesBackExactly) {
    for (const char* event : {"diff1", "diff2"}) {
        Trigger(event);
        EXPECT_NEAR(Duration(), 1.0f, 1.0f / 60 + 1e-4f);
        EXPECT_EQ(Position(), rest);
    }
    Trigger("Shake");
    EXPECT_NEAR(Duration(), 0.5f, 1.0f / 60 + 1e-4f);
    EXPECT_EQ(Position(), rest);
    // Paused, a shake stands still.
    Trigger("Shake");
    // One frame gets the shake going before time stops.
    Step();
    engine::Time::SetTimeScale(0);
    const Vector3 held = Position();
    RunFor(1.0f);
    EXPECT_EQ(Position(), held);
    engine::Time::SetTimeScale(1);
    // Less than half a second of shake was left, so one second is enough to finish it and bring
    // the rig back.
    RunFor(1.0f);
    EXPECT_EQ(Position(), rest);
}

TEST_F(ShakeServiceTest, AShakeOverAShakeRestsWhereTheSecondBegan) {
    Trigger("diff1");
    RunFor(0.3f);
    const Vector3 displaced = Position();
    ASSERT_NE(displaced, rest);
    Trigger("Shake");
    // The first shake had about 0.7 s to go. Measuring 0.5 s shows that the second replaces the
    // remaining time and neither adds to it nor waits for it.
    EXPECT_NEAR(Duration(), 0.5f, 1.0f / 60 + 1e-4f);
    // The second shake takes the place where it found the rig as its rest, so the rig does not
    // return to the original one.
    EXPECT_EQ(Position(), displaced);
    EXPECT_LE(Vector3::Distance(displaced, rest), shake->shakeAmount + 1e-5f);
}

TEST_F(ShakeServiceTest, ADisabledShakeHearsNothingAndEnablingSubscribesOnce) {
    shake->SetEnabled(false);
    for (const char* event : {"diff1", "diff2", "Shake"}) Trigger(event);
    // A disabled shake must not store the events either: enabling it later starts nothing until a
    // new one comes.
    EXPECT_EQ(shake->shakeDuration, 0.0f);
    shake->SetEnabled(true);
    Trigger("Shake");
    EXPECT_EQ(shake->shakeDuration, 0.5f);
    // Twice subscribed would have started it twice; the handler counts as one listener per name.
    const auto* bus = icefloe::EventManager::instance();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->eventDictionary->Find(icefloe::events::Shake)->liveCount(), 1u);
    EXPECT_EQ(bus->eventDictionary->Find(icefloe::events::Diff1)->liveCount(), 1u);
}

}  // namespace
