// Contact-enter and trigger-enter callbacks: once per meeting, to both sides, never to hidden objects.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/PhysicsTestScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Physics;
using engine::Rigidbody;
using engine::Vector3;
using namespace physics_test;

// Drops balls and compound bodies onto grounds, boxes and triggers, while Recorder components on
// both sides count what they are told and keep the last contact. Each test attaches its recorders
// before stepping, runs long enough for the bodies to meet, then compares counts and details. Some
// recorders also run a handler that hides or destroys objects in the middle of a callback, which
// tests how delivery goes on afterwards. Heights are chosen so that the place and order of each
// meeting can be worked out beforehand.
class PhysicsCallbacksTest : public testing_support::GameTest {
  protected:
    void Steps(int n) { Step(n, 0.02f); }
};

TEST_F(PhysicsCallbacksTest, ABallThatLandsAndRollsOnTellsBothSidesOnce) {
    GameObject& ground = MakeGround();
    GameObject& ball = MakeBall({0, 2, 0});
    ball.GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
    auto& onBall = ball.AddComponent<Recorder>();
    auto& onGround = ground.AddComponent<Recorder>();
    Steps(150);  // lands, rolls, slows; the contact never ends
    // Asserted before the details, because the recorded contact means nothing until a callback has
    // come.
    ASSERT_EQ(onBall.collisions, 1);
    ASSERT_EQ(onGround.collisions, 1);
    EXPECT_EQ(onBall.triggers + onGround.triggers, 0);

    const engine::Collision& seenByBall = onBall.lastCollision;
    EXPECT_EQ(seenByBall.collider, ground.GetComponent<engine::Collider>());
    EXPECT_EQ(seenByBall.gameObject, &ground);
    // The ground has a collider but no body, so the ball sees none on the other side.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    EXPECT_EQ(seenByBall.thisCollider, ball.GetComponent<engine::Collider>());
    // A fall of 1.5 units ends at about 5.4 units a second, the square root of 2 * 9.81 * 1.5, so
    // -4 leaves room. Velocity and normal are given from the receiver's view, which is why the
    // ground sees both with the opposite sign.
    EXPECT_LT(seenByBall.relativeVelocity.y, -4.0f) << "it fell 1.5 units";
    ASSERT_GE(seenByBall.contactCount(), 1);
    EXPECT_NEAR(seenByBall.GetContact(0).normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
    EXPECT_NEAR(seenByBall.GetContact(0).point.y, 0.0f, 0.05f);

    const engine::Collision& seenByGround = onGround.lastCollision;
    EXPECT_EQ(seenByGround.gameObject, &ball);
    EXPECT_EQ(seenByGround.rigidbody, ball.GetComponent<Rigidbody>());
    EXPECT_GT(seenByGround.relativeVelocity.y, 4.0f);
    EXPECT_NEAR(seenByGround.GetContact(0).normal.y, -1.0f, 1e-3f);
}

TEST_F(PhysicsCallbacksTest, ATriggerIsPassedThroughAndReportedOnceToBoth) {
    MakeGround();
    // The item fills the heights from 2 to 3, across the ball's way from 5 down to the ground.
    GameObject& item = MakeBox({0, 2.5f, 0}, {4, 1, 4}, "Item");
    item.GetComponent<engine::Collider>()->SetIsTrigger(true);
    GameObject& ball = MakeBall({0, 5, 0});
    auto& onBall = ball.AddComponent<Recorder>();
    auto& onItem = item.AddComponent<Recorder>();
    Steps(150);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.01f) << "fell through the item onto the ground";
    EXPECT_EQ(onBall.triggers, 1);
    EXPECT_EQ(onBall.lastTrigger, item.GetComponent<engine::Collider>());
    EXPECT_EQ(onBall.collisions, 1);  // the ground
    EXPECT_EQ(onItem.triggers, 1);
    EXPECT_EQ(onItem.lastTrigger, ball.GetComponent<engine::Collider>());
    EXPECT_EQ(onItem.collisions, 0);

    // Made solid, the item stops the next ball and reports a contact instead.
    item.GetComponent<engine::Collider>()->SetIsTrigger(false);
    // The first ball lies on the ground with its top at 1, clear of the item, so only this one can
    // touch it. It comes to rest at 3.5, the item's top plus the radius.
    GameObject& second = MakeBall({0, 5, 0}, 0.5f, 1.0f, "Second");
    Steps(100);
    EXPECT_NEAR(second.transform().position().y, 3.5f, 0.01f);
    EXPECT_EQ(onItem.triggers, 1);
    EXPECT_EQ(onItem.collisions, 1);
}

TEST_F(PhysicsCallbacksTest, CollidersOnChildrenReportToTheirOwnObjectAndToTheBodysObject) {
    GameObject& ground = MakeGround();
    auto& onGround = ground.AddComponent<Recorder>();
    GameObject& walrus = GameObject::Create("Walrus");
    walrus.transform().SetPosition({0, 3, 0});
    walrus.AddComponent<Rigidbody>();
    auto& onWalrus = walrus.AddComponent<Recorder>();
    GameObject& belly = GameObject::Create("Belly", &walrus);
    // The belly's sphere and the sensor share the walrus's centre. While it falls, the sensor of
    // radius 1 reaches the ground first, then the belly. The walrus holds the body, so it hears of
    // both meetings, while each child hears only of its own collider's.
    auto& bellyCollider = belly.AddComponent<engine::SphereCollider>();
    auto& onBelly = belly.AddComponent<Recorder>();
    // A larger trigger around the body: it meets the ground first and never reports its own body.
    GameObject& sensor = GameObject::Create("Sensor", &walrus);
    auto& sensorCollider = sensor.AddComponent<engine::SphereCollider>();
    sensorCollider.SetRadius(1.0f);
    sensorCollider.SetIsTrigger(true);
    auto& onSensor = sensor.AddComponent<Recorder>();
    Steps(150);

    EXPECT_EQ(onBelly.collisions, 1);
    EXPECT_EQ(onWalrus.collisions, 1);
    EXPECT_EQ(onWalrus.lastCollision.thisCollider, &bellyCollider);
    EXPECT_EQ(onWalrus.triggers, 1);
    EXPECT_EQ(onSensor.triggers, 1);
    EXPECT_EQ(onBelly.triggers, 0);
    // One entry for the sensor's trigger and one for the belly's contact. The belly would appear
    // here too if the sensor reported its own body.
    EXPECT_EQ(onWalrus.others, (std::vector<std::string>{"Ground", "Ground"}));
    EXPECT_EQ(onGround.collisions, 1);
    // The collider names the part that touched, while gameObject names the owner of the body, here
    // two different objects.
    EXPECT_EQ(onGround.lastCollision.collider, &bellyCollider);
    EXPECT_EQ(onGround.lastCollision.gameObject, &walrus);
    EXPECT_EQ(onGround.triggers, 1);
    EXPECT_EQ(onGround.lastTrigger, &sensorCollider);
}

TEST_F(PhysicsCallbacksTest, HiddenObjectsAndDisabledComponentsAreNeverTold) {
    MakeGround();
    // Hidden from the start: the ball falls through where it would be.
    GameObject& hidden = MakeBox({0, 2.5f, 0}, {4, 1, 4}, "Hidden");
    hidden.GetComponent<engine::Collider>()->SetIsTrigger(true);
    auto& onHidden = hidden.AddComponent<Recorder>();
    hidden.SetActive(false);
    // The sea floor: the walrus hides itself on touching it, as it does when it sinks.
    GameObject& seafloor = MakeBox({5, 2.5f, 0}, {4, 1, 4}, "Seafloor");
    seafloor.GetComponent<engine::Collider>()->SetIsTrigger(true);
    auto& onSeafloor = seafloor.AddComponent<Recorder>();

    GameObject& ball = MakeBall({0, 5, 0}, 0.5f, 1.0f, "Ball");
    auto& muted = ball.AddComponent<Recorder>();
    muted.SetEnabled(false);
    GameObject& walrus = MakeBall({5, 5, 0}, 0.5f, 1.0f, "Walrus");
    auto& first = walrus.AddComponent<Recorder>();
    // Runs while the meeting is still being told. The recorder added first is called first, so the
    // second finds its object already hidden.
    first.onTrigger = [&](engine::Collider&) { walrus.SetActive(false); };
    auto& second = walrus.AddComponent<Recorder>();

    Steps(150);
    EXPECT_EQ(onHidden.triggers + muted.triggers + muted.collisions, 0);
    EXPECT_EQ(first.triggers, 1);
    EXPECT_EQ(second.triggers, 0) << "its object was hidden by the first";
    EXPECT_EQ(first.collisions, 0) << "hidden before it reached the ground";
    EXPECT_EQ(onSeafloor.triggers, 1);
    // The sea floor's top is at 3, so the walrus touches it with its centre at 3.5. The tolerance
    // covers the last step, in which it moves about 0.1 units.
    EXPECT_NEAR(walrus.transform().position().y, 2.5f + 0.5f + 0.5f, 0.3f);

    // Shown again while something overlaps it: that is a new meeting.
    ball.transform().SetPosition({0, 2.5f, 0});
    // Without gravity the ball stays inside the hidden box, so each showing finds the overlap
    // already there.
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);
    hidden.SetActive(true);
    Steps(5);
    EXPECT_EQ(onHidden.triggers, 1);
    hidden.SetActive(false);
    // One step passes while it is hidden, so the world runs without it before it returns.
    Steps(1);
    hidden.SetActive(true);
    Steps(5);
    EXPECT_EQ(onHidden.triggers, 2);
}

TEST_F(PhysicsCallbacksTest, DestroyingObjectsInsideCallbacksIsSafe) {
    GameObject& ground = MakeGround();
    auto& onGround = ground.AddComponent<Recorder>();
    // A rock is destroyed by what hits it; the ball goes on to land on the ground.
    GameObject& rock = MakeBox({0, 1, 0}, {1, 1, 1}, "Rock");
    rock.AddComponent<Rigidbody>().SetUseGravity(false);
    GameObject& ball = MakeBall({0, 4, 0});
    auto& onBall = ball.AddComponent<Recorder>();
    onBall.onCollision = [](const engine::Collision& c) {
        // The name check spares the ground, which the ball also reports later.
        if (c.gameObject->name() == "Rock") engine::Destroy(c.gameObject);
    };
    // A meteor destroys itself on impact, both sides still told.
    GameObject& meteor = MakeBall({6, 3, 0}, 0.5f, 1.0f, "Meteor");
    auto& onMeteor = meteor.AddComponent<Recorder>();
    onMeteor.onCollision = [&](const engine::Collision&) { engine::Destroy(&meteor); };
    // These references turn false once their object is gone, so the test can ask about objects
    // that no longer exist.
    engine::Ref<GameObject> rockRef(&rock), meteorRef(&meteor);

    Steps(150);
    EXPECT_FALSE(rockRef);
    EXPECT_FALSE(meteorRef);
    EXPECT_EQ(onBall.others, (std::vector<std::string>{"Rock", "Ground"}));
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.01f);
    // The meteor falls 2.5 units to touch down, the ball 3.5 with the rock in its way, so the
    // meteor comes first.
    EXPECT_EQ(onGround.others, (std::vector<std::string>{"Meteor", "Ball"}));
    // The ray ends at height 0.1, just above the ground, so only a collider left behind by the
    // meteor could stop it.
    EXPECT_FALSE(Physics::Raycast({6, 5, 0}, Vector3::down(), 4.9f));
}

TEST_F(PhysicsCallbacksTest, FastBodiesHitThinCollidersInsteadOfPassingThrough) {
    // A meteor-sized ball at up to 12 units a step against the thin things of a level: a static slab
    // (the sea floor), a kinematic floe and a resting ball (the walrus).
    enum class Target { Static, Kinematic, Body };
    for (const Target target : {Target::Static, Target::Kinematic, Target::Body}) {
        for (const float speed : {150.0f, 300.0f, 600.0f}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(target) << " at " << speed);
            // The old game is torn down before the new one is built; assigning the new one
            // directly would let both exist at once. Objects from the previous round are gone
            // after this, so each round makes its own.
            game_.reset();
            game_ = std::make_unique<headless::HeadlessGame>();
            GameObject& thing = target == Target::Body ? MakeBall({0, 0, 0}, 1.0f, 2.0f, "Thing")
                                                       : MakeBox({0, 0, 0}, {10, 1, 10}, "Thing");
            if (target == Target::Kinematic) thing.AddComponent<Rigidbody>().SetIsKinematic(true);
            if (target == Target::Body) thing.GetComponent<Rigidbody>()->SetUseGravity(false);
            // At 600 units a second it moves 12 units a step, while slab and floe are 1 thick, so
            // testing only the positions at the ends of steps could miss them. At 150 it moves 3
            // units a step and still covers the distance within the 25 steps.
            GameObject& meteor = MakeBall({0, 60, 0}, 1.2f, 10.0f, "Meteor");
            meteor.GetComponent<Rigidbody>()->SetVelocity({0, -speed, 0});
            auto& onMeteor = meteor.AddComponent<Recorder>();
            auto& onThing = thing.AddComponent<Recorder>();
            Steps(25);
            EXPECT_EQ(onMeteor.collisions, 1);
            EXPECT_EQ(onThing.collisions, 1);
            // At 150 this asks for more than 120: the speed must be the one before the impact, not
            // what is left after it.
            EXPECT_LT(onMeteor.lastCollision.relativeVelocity.y, -speed * 0.8f)
                << "told at the speed it came at";
            if (target == Target::Body)
                EXPECT_LT(thing.transform().position().y, -5.0f) << "knocked away";
            else
                EXPECT_GT(meteor.transform().position().y, 0.5f) << "stopped on top";
        }
    }
    // A slow body is not swept and lands as always.
    game_.reset();
    game_ = std::make_unique<headless::HeadlessGame>();
    MakeGround();
    // It starts only 0.2 above its resting height, so it touches down slowly.
    GameObject& ball = MakeBall({0, 0.7f, 0});
    Steps(50);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.01f);
}

}  // namespace
