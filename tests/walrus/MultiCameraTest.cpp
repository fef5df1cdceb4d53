// The level camera's framing, zoom and opening, and the shake.
#include <gtest/gtest.h>

#include <cmath>

#include "WalrusFixture.h"
#include "core/Events.h"
#include "engine/Rendering.h"
#include "walrus/MultiCamera.h"
#include "walrus/ShakeService.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Loads a level, runs frames and compares what the camera and the rig do with values worked out by
// hand. The camera tests start with LoadCamera, which fills the shared `cam`, `camera` and
// `targets`; a second load in one test needs Restart and an emptied `targets` first, as the list
// is only ever appended to. They then move targets or let time pass, and read the centre, the
// field of view or the pitch. The shake tests trigger named events, wait until `shakeDuration` has
// run out and compare the rig's local position with where it stood before.
class MultiCameraTest : public walrus_testing::WalrusTest {
  protected:
    // A camera with its targets at the given places; with `opening` false the opening is already over.
    void LoadCamera(const std::vector<Vector3>& places, bool opening = false) {
        Load(1, [&] {
            GameObject& o = GameObject::Create("Main Camera");
            o.SetTag("MainCamera");
            cam = &o.AddComponent<engine::Camera>();
            camera = &o.AddComponent<icefloe::MultiCamera>();
            camera->offset = {0, 20, -20};
            for (size_t i = 0; i < places.size(); ++i) {
                GameObject& t = GameObject::Create("Target" + std::to_string(i));
                t.transform().SetPosition(places[i]);
                targets.push_back(&t);
                camera->targets.push_back(&t);
            }
        });
        if (!opening) {
            // The opening takes one real second of freeze and then four game seconds of glide, so
            // both are run through here, each with a little to spare.
            RunFor(1.05f);
            RunFor(4.05f);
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
    // The spread is the larger of the extents along x and z, plus 4. The view is 10 + 30 * spread
    // / 50, at most 40: targets 23 apart give 27 and 26.2 degrees, 46 apart reach exactly 40, and
    // 100 apart stay there.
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
        // The pointers of the previous case belong to the level that Restart has ended, and
        // LoadCamera would append behind them.
        targets.clear();
        LoadCamera(c.places);
        camera->keepSafeArea =
            false;  // the zoom of the spread alone (some of these targets lie off the screen)
        EXPECT_FLOAT_EQ(camera->GetGreatestDistance(), c.spread);
        RunFor(20.0f);
        EXPECT_NEAR(cam->fieldOfView, c.fieldOfView, 0.01f);
    }
}

TEST_F(MultiCameraTest, TheCameraFramesTheActiveTargetsAndAlwaysTheWalrus) {
    LoadCamera({{10, 0, 0}, {20, 0, 10}, {-40, 0, -40}});
    targets[2]->SetActive(false);
    // The middle of (10, 0, 0) and (20, 0, 10). With the hidden target counted, x would run from
    // -40 to 20 and its middle would be -10.
    EXPECT_EQ(camera->GetCenterPoint(), (Vector3{15, 0, 5}))
        << "an inactive target other than the first is left out";
    targets[0]->SetActive(false);
    // Were the hidden first target dropped, the centre would jump to the only active one, (20, 0,
    // 10).
    EXPECT_EQ(camera->GetCenterPoint(), (Vector3{15, 0, 5})) << "the first is framed even while hidden";
    RunFor(10.0f);
    const Vector3 p = engine::GameObject::FindWithTag("MainCamera")->transform().position();
    // The camera settles at the centre plus its offset: (15, 0, 5) + (0, 20, -20) = (15, 20, -15).
    EXPECT_NEAR(p.x, 15, 0.01f);
    EXPECT_NEAR(p.y, 20, 0.01f);
    EXPECT_NEAR(p.z, -15, 0.01f);
    // One target: the camera centres on it, hidden or not.
    camera->targets.resize(1);
    EXPECT_EQ(camera->GetCenterPoint(), (Vector3{10, 0, 0}));
    // A destroyed target is left out; an empty list leaves the camera where it is.
    camera->targets = {targets[1], targets[2]};
    // Active again, so that only its destruction can be the reason it is left out below.
    targets[2]->SetActive(true);
    engine::Destroy(targets[2]);
    Step();
    EXPECT_EQ(camera->GetCenterPoint(), (Vector3{20, 0, 10}));
    camera->targets.clear();
    const Vector3 still = camera->transform().position();
    RunFor(1.0f);
    EXPECT_EQ(camera->transform().position(), still);
}

TEST_F(MultiCameraTest, TheWalrusAndTheItemStayOutFromUnderTheHud) {
    // Where each target is on the screen, as parts of its height from the bottom and of its width.
    auto onScreen = [this](const GameObject& target, Vector3 extent) {
        const engine::Transform& t = engine::GameObject::FindWithTag("MainCamera")->transform();
        const Vector3 q = t.InverseTransformPoint(target.transform().position() + extent);
        const float slope = std::tan(cam->fieldOfView * 0.5f * engine::mathf::Deg2Rad);
        return engine::Vector2{0.5f + 0.5f * q.x / (q.z * slope * 16.0f / 9.0f),
                               0.5f + 0.5f * q.y / (q.z * slope)};
    };
    // Tests the target's centre and the points one unit above, below and to either side of it, so
    // a target counts as outside as soon as part of that cross enters a margin.
    auto inSafeArea = [&](const GameObject& target) {
        for (const Vector3 e :
             {Vector3{0, 0, 0}, Vector3{0, 1, 0}, Vector3{0, -1, 0}, Vector3{1, 0, 0}, Vector3{-1, 0, 0}}) {
            const engine::Vector2 p = onScreen(target, e);
            if (p.y > 1.0f - camera->safeTop || p.y < camera->safeBottom || p.x < camera->safeSides ||
                p.x > 1.0f - camera->safeSides)
                return false;
        }
        return true;
    };
    // The game's own camera: its offset and the rig's pitch look straight at the targets' centre.
    LoadCamera({{0, 1.5f, 0}, {2, 1, 1}});
    // Replaces the offset of LoadCamera, which looks down at 45 degrees; 25 up and 23 back makes
    // it about 47.
    camera->offset = {0, 25, -23};
    RunFor(3.0f);
    ASSERT_TRUE(inSafeArea(*targets[0]) && inSafeArea(*targets[1]));
    // Close together, the view is that of the spread, or as much wider as the margins take.
    const float spreadView = 12.4f + 30 * 1.0f / 50;
    EXPECT_NEAR(cam->fieldOfView, std::max(spreadView, camera->SafeFieldOfView()), 0.2f);
    EXPECT_LT(cam->fieldOfView, 20.0f);

    struct Case {
        const char* what;
        Vector3 walrusVelocity;  // units per second, for two seconds
        Vector3 item;
    };
    const Case cases[] = {
        {"the walrus slides towards the camera", {0, 0, -6}, {0, 1, 2}},
        {"away from it", {0, 0, 6}, {0, 1, -2}},
        {"sideways", {7, 0, 0}, {-2, 1, 0}},
        {"an item appears far behind the walrus, towards the camera", {0, 0, 0}, {3, 1, -16}},
        {"far ahead and to the side", {0, 0, 0}, {20, 1, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        targets[0]->transform().SetPosition({0, 1.5f, 0});
        targets[1]->transform().SetPosition(c.item);
        RunFor(4.0f);
        int outside = 0;
        for (int frame = 0; frame < 120; ++frame) {
            // 120 frames of a sixtieth are two seconds, so at -6 along z the walrus ends at z =
            // -12, 14 units from its item at z = 2.
            targets[0]->transform().SetPosition(targets[0]->transform().position() +
                                                c.walrusVelocity / 60.0f);
            Step();
            // A tenth of a second to widen the view after the item jumped to its new place.
            if (frame >= 6) outside += !inSafeArea(*targets[0]) + !inSafeArea(*targets[1]);
        }
        EXPECT_EQ(outside, 0);
        EXPECT_LE(cam->fieldOfView, camera->widestSafeView);
    }
    // Back together, the view narrows to the zoom of the spread again.
    targets[0]->transform().SetPosition({0, 1.5f, 0});
    // One unit apart along x and z makes a spread of 5, and 10 + 30 * 5 / 50 = 13 degrees, which
    // is `spreadView`.
    targets[1]->transform().SetPosition({1, 1, 1});
    RunFor(12.0f);
    EXPECT_NEAR(cam->fieldOfView, std::max(spreadView, camera->SafeFieldOfView()), 0.3f);
}

TEST_F(MultiCameraTest, TheLevelOpensWithOneRealSecondFrozenThenFourSecondsOfGlide) {
    LoadCamera({{0, 0, 0}, {0, 0, 10}}, true);
    camera->transform().SetPosition({0, 50, -70});
    camera->transform().SetEulerAngles({40, 0, 0});
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(camera->isStarting);
    const float frozenAt = engine::Time::realtimeSinceStartup();
    // Game time stands still during the freeze, so the wait has to be measured on the real clock.
    ASSERT_TRUE(StepUntil([] { return engine::Time::timeScale() != 0.0f; })) << "the freeze never ends";
    EXPECT_NEAR(engine::Time::realtimeSinceStartup() - frozenAt, 1.0f, 0.02f);
    EXPECT_NEAR(engine::Time::timeSinceLevelLoad(), 0.0f, 0.02f) << "no game time passed";
    const float fov = cam->fieldOfView;
    // 3.9 seconds end just short of the four of the glide; the 0.2 below carry it past them.
    RunFor(3.9f);
    EXPECT_TRUE(camera->isStarting);
    EXPECT_EQ(cam->fieldOfView, fov) << "no zoom during the opening";
    RunFor(0.2f);
    EXPECT_FALSE(camera->isStarting);
    // Critically damped over twice its smoothing time: within a tenth of the way left.
    EXPECT_NEAR(camera->transform().eulerAngles().x, icefloe::MultiCamera::PlayingAngle, 0.75f);
    // The pitch started at 40, so this shows that the glide really turned the camera.
    EXPECT_GT(camera->transform().eulerAngles().x, 40.5f);
    const float pitch = camera->transform().eulerAngles().x;
    RunFor(3.0f);
    EXPECT_EQ(camera->transform().eulerAngles().x, pitch) << "the pitch is left alone after the opening";
}

TEST_F(MultiCameraTest, ALevelStartedAtAnotherTimeScaleGetsTheGlideButNoFreeze) {
    // Set before the load, because the freeze is already in force when the load returns.
    engine::Time::SetTimeScale(0.5f);
    LoadCamera({{0, 0, 0}}, true);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_TRUE(camera->isStarting);
    // At half speed 8.2 seconds are 4.1 of game time, just over the four of the glide.
    RunFor(8.2f);
    EXPECT_FALSE(camera->isStarting);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

// A lone rig with a ShakeService, resting away from the origin so that a return to zero cannot
// pass for a return to `rest`.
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
        // At most 600 frames, ten seconds at 60 a second, so a shake that never ends fails the
        // test instead of hanging it.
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
        // The countdown can only end on a frame, hence the tolerance of one frame.
        EXPECT_NEAR(Duration(), 1.0f, 1.0f / 60 + 1e-4f);
        EXPECT_EQ(Position(), rest);
    }
    Trigger("Shake");
    EXPECT_NEAR(Duration(), 0.5f, 1.0f / 60 + 1e-4f);
    EXPECT_EQ(Position(), rest);
    // Paused, a shake stands still.
    Trigger("Shake");
    Step();
    engine::Time::SetTimeScale(0);
    const Vector3 held = Position();
    RunFor(1.0f);
    EXPECT_EQ(Position(), held);
    engine::Time::SetTimeScale(1);
    // Less than half a second of the shake was left, so one second is enough to finish it.
    RunFor(1.0f);
    EXPECT_EQ(Position(), rest);
}

TEST_F(ShakeServiceTest, AShakeOverAShakeRestsWhereTheSecondBegan) {
    Trigger("diff1");
    RunFor(0.3f);
    const Vector3 displaced = Position();
    ASSERT_NE(displaced, rest);
    Trigger("Shake");
    // The second shake replaces the time left instead of adding to it: 0.7 + 0.5 would give 1.2
    // seconds.
    EXPECT_NEAR(Duration(), 0.5f, 1.0f / 60 + 1e-4f);
    // The second shake takes the displaced position as its resting place, so the rig does not
    // return to `rest`; the next line bounds how far off it can end.
    EXPECT_EQ(Position(), displaced);
    EXPECT_LE(Vector3::Distance(displaced, rest), shake->shakeAmount + 1e-5f);
}

TEST_F(ShakeServiceTest, ADisabledShakeHearsNothingAndEnablingSubscribesOnce) {
    shake->SetEnabled(false);
    for (const char* event : {"diff1", "diff2", "Shake"}) Trigger(event);
    EXPECT_EQ(shake->shakeDuration, 0.0f);
    shake->SetEnabled(true);
    Trigger("Shake");
    EXPECT_EQ(shake->shakeDuration, 0.5f);
    // Twice subscribed would have started it twice; the handler counts as one listener per name.
    const auto* bus = icefloe::EventManager::instance();
    ASSERT_NE(bus, nullptr);
    // Loading, disabling and enabling again must leave one live listener for each name.
    EXPECT_EQ(bus->eventDictionary->Find(icefloe::events::Shake)->liveCount(), 1u);
    EXPECT_EQ(bus->eventDictionary->Find(icefloe::events::Diff1)->liveCount(), 1u);
}

}  // namespace
