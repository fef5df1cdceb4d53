// Rigid bodies, colliders, ray casts, joints and cloth on the real Bullet world of a headless game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/PhysicsSystem.h"
#include "engine/PhysicsTestScene.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "support/Fixture.h"

namespace {

using engine::ForceMode;
using engine::GameObject;
using engine::Physics;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vector3;
using namespace physics_test;

// Tests count time in steps of this length, so 50 steps are one second. The expected positions and
// speeds below are worked out from it; a change here shifts the ones where a bare step count
// stands for a time.
constexpr float kStep = 0.02f;

class PhysicsTest : public testing_support::GameTest {
  protected:
    // Frames of exactly one physics step each.
    void Steps(int n) { Step(n, kStep); }
    // The component is dereferenced unchecked, so the object must already have a Rigidbody. The
    // balls here come with one, while boxes get theirs by AddComponent.
    static Rigidbody& Body(GameObject& o) { return *o.GetComponent<Rigidbody>(); }
};

// Adds a force to its object's body in every physics step.
class Pusher : public engine::Component {
  public:
    Vector3 force;
    ForceMode mode = ForceMode::Force;
    // Looks up the body on its own object, so one must be there whenever a step runs. Disabling
    // the component is how the tests stop the push.
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce(force, mode); }
};

TEST_F(PhysicsTest, BodiesFallUnderTheGlobalGravityUnlessTheyIgnoreIt) {
    // Read before anything in the test sets gravity, so this also pins the value a fresh game
    // starts with.
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    for (float g : {9.81f, 5.81f}) {
        Physics::SetGravity({0, -g, 0});
        GameObject& ball = MakeBall({0, 10, 0});
        GameObject& floating = MakeBall({5, 10, 0});
        Body(floating).SetUseGravity(false);
        Steps(50);
        // One step: v += g dt, then x += v dt.
        const float expected = 10.0f - g * kStep * kStep * (50.0f * 51.0f / 2.0f);
        // The sum 1 + 2 + ... + 50 is 1275, so at g = 9.81 the ball drops 9.81 * 0.0004 * 1275 =
        // 5.003. The textbook g t² / 2 gives 4.905, far outside the tolerance, so the order of the
        // velocity and position updates is tested too.
        EXPECT_NEAR(ball.transform().position().y, expected, 1e-3f) << g;
        EXPECT_NEAR(Body(ball).velocity().y, -g * 50 * kStep, 1e-3f);
        // Compared exactly: a body without gravity or any other push must not drift by even a
        // rounding error.
        EXPECT_EQ(floating.transform().position().y, 10.0f);
        engine::Destroy(&ball);
        engine::Destroy(&floating);
        // The next pass makes its balls at the same two points, so a step runs in between to keep
        // the passes apart.
        Steps(1);
    }
}

TEST_F(PhysicsTest, ImpulsesDependOnMassVelocityChangesDoNot) {
    Physics::SetGravity({});
    for (float mass : {0.5f, 2.0f, 4.0f}) {
        GameObject& a = MakeBall({0, 0, 0}, 0.5f, mass, "a");
        // Five units above the first ball, so that the two never touch and each keeps the velocity
        // its own push gave it.
        GameObject& b = MakeBall({0, 5, 0}, 0.5f, mass, "b");
        Body(a).AddForce({4, 0, 0}, ForceMode::Impulse);
        Body(b).AddForce({4, 0, 0}, ForceMode::VelocityChange);
        // An impulse changes the velocity by impulse / mass: 4 gives 8 at mass 0.5, 2 at mass 2
        // and 1 at mass 4. Both velocities are read before any step has run, so a push has to show
        // at once.
        EXPECT_FLOAT_EQ(Body(a).velocity().x, 4.0f / mass);
        EXPECT_FLOAT_EQ(Body(b).velocity().x, 4.0f);
        Steps(3);
        EXPECT_FLOAT_EQ(Body(a).velocity().x, 4.0f / mass) << "no drag, no change";
        // Three steps are 0.06 s, so the lightest ball at speed 8 has moved 0.48.
        EXPECT_NEAR(a.transform().position().x, 3 * kStep * 4.0f / mass, 1e-5f);
        // A change of mass at run time counts from the next push on.
        Body(a).SetMass(mass * 2);
        // The mass is now 2m, so the same impulse adds 4 / 2m = 2 / m. The velocity gained earlier
        // is not rescaled: at mass 2 the ball goes from 2 to 3.
        Body(a).AddForce({4, 0, 0}, ForceMode::Impulse);
        EXPECT_FLOAT_EQ(Body(a).velocity().x, 4.0f / mass + 2.0f / mass);
        engine::Destroy(&a);
        engine::Destroy(&b);
        Steps(1);
    }
}

TEST_F(PhysicsTest, ContinuousForcesActOverEachStepAndDoNotCarryOver) {
    Physics::SetGravity({});
    struct Case {
        ForceMode mode;
        float velocityAfterTen;  // force (3, 0, 0), mass 2
    };
    // Ten steps of a force of 3 on mass 2 give 10 * 1.5 * 0.02 = 0.3. As an acceleration the mass
    // drops out and they give 10 * 3 * 0.02 = 0.6.
    for (const Case& c : {Case{ForceMode::Force, 10 * 3.0f / 2.0f * kStep},
                          Case{ForceMode::Acceleration, 10 * 3.0f * kStep}}) {
        GameObject& o = MakeBall({0, 0, 0}, 0.5f, 2.0f);
        auto& pusher = o.AddComponent<Pusher>();
        pusher.force = {3, 0, 0};
        pusher.mode = c.mode;
        Steps(10);
        EXPECT_NEAR(Body(o).velocity().x, c.velocityAfterTen, 1e-5f);
        pusher.SetEnabled(false);
        // With the pusher off, five more steps must change nothing: a force left over from the
        // last push would show here as extra speed.
        Steps(5);
        EXPECT_NEAR(Body(o).velocity().x, c.velocityAfterTen, 1e-5f);
        engine::Destroy(&o);
        Steps(1);
    }
    // A force added once (outside the step) acts on exactly one step.
    GameObject& once = MakeBall({0, 0, 0}, 0.5f, 2.0f);
    Body(once).AddForce({3, 0, 0});
    Steps(5);
    // One step gives 1.5 * 0.02 = 0.03; a force that stayed on for all five would give 0.15.
    EXPECT_NEAR(Body(once).velocity().x, 3.0f / 2.0f * kStep, 1e-6f);
}

TEST_F(PhysicsTest, FrozenAxesHoldExactlyAndFlagsChangeAtRunTime) {
    MakeGround();
    GameObject& o = MakeBall({0, 5, 0});
    o.transform().SetRotation(Quaternion::Euler(10, 20, 30));
    Rigidbody& rb = Body(o);
    // Set before the pushes, so the upward 3 of the impulse and the whole torque must come to
    // nothing while x and z still move.
    rb.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb.AddForce({2, 3, 1}, ForceMode::Impulse);
    rb.AddTorque({1, 1, 1}, ForceMode::Impulse);
    Steps(1);
    // The reference is taken after one step, not from the Euler angles. That step may round the
    // rotation slightly (the next line allows 0.01 degrees), but from then on it has to stay the
    // same to the bit.
    const Quaternion heldRotation = o.transform().rotation();
    EXPECT_LT(Quaternion::Angle(heldRotation, Quaternion::Euler(10, 20, 30)), 0.01f);
    Steps(20);
    EXPECT_EQ(o.transform().position().y, 5.0f);
    EXPECT_EQ(o.transform().rotation(), heldRotation);
    // An impulse of 2 on a mass of 1 gives speed 2, and 1 + 20 steps of 0.02 s make 0.84. Freezing
    // y must not slow the free axes.
    EXPECT_NEAR(o.transform().position().x, 21 * kStep * 2.0f, 1e-4f);
    EXPECT_EQ(rb.velocity().y, 0.0f);
    EXPECT_EQ(rb.angularVelocity(), Vector3());

    // Frozen completely while still pushed, as the walrus waits at the start of a level.
    rb.SetConstraints(RigidbodyConstraints::FreezeAll);
    auto& pusher = o.AddComponent<Pusher>();
    pusher.force = {50, 0, 50};
    const Vector3 heldPosition = o.transform().position();
    Steps(150);  // long enough for the body to fall asleep
    // Exact comparison again: the pusher adds its force in each of the 150 steps, and none of it
    // may leak into the pose, awake or asleep.
    EXPECT_EQ(o.transform().position(), heldPosition);
    EXPECT_EQ(o.transform().rotation(), heldRotation);

    // Released except the turn about z: it falls and slides, never turning about z.
    rb.SetConstraints(RigidbodyConstraints::FreezeRotationZ);
    pusher.SetEnabled(false);
    // Aimed straight at the one axis still frozen, so a constraint that merely stopped outside
    // contacts from turning the body would fail below.
    rb.AddTorque({0, 0, 5}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_LT(o.transform().position().y, 5.0f);
    EXPECT_EQ(rb.angularVelocity().z, 0.0f);
}

TEST_F(PhysicsTest, ValuesThatAreNotNumbersLeaveBodiesAsTheyWere) {
    // Created before the bad values go in, so that it is listening when they are reported.
    testing_support::LogCapture log;
    GameObject& ball = MakeBall({0, 5, 0});
    Rigidbody& rb = Body(ball);
    Steps(1);
    const float nan = std::nanf("");
    rb.SetVelocity({nan, 0, 0});
    rb.AddForce({0, nan, 0}, ForceMode::Impulse);
    rb.SetMass(nan);
    // Unlike the setters above, this goes through the transform rather than the body, so the
    // result is looked at after a step, when the body and its transform have been brought together
    // again.
    ball.transform().SetPosition({nan, 5, 0});
    Steps(1);
    const Vector3 p = ball.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "the body's own pose comes back";
    EXPECT_EQ(rb.mass(), 1.0f);
    EXPECT_TRUE(std::isfinite(rb.velocity().x));
    // One message is enough for this check; it does not tell which of the four bad values caused
    // it.
    EXPECT_TRUE(log.Contains("not a number"));
}

TEST_F(PhysicsTest, DragSlowsBodiesByItsRateAndBelowZeroCountsAsZero) {
    Physics::SetGravity({});
    GameObject& o = MakeBall({0, 0, 0});
    Rigidbody& rb = Body(o);
    rb.SetDrag(5);
    rb.SetVelocity({10, 0, 0});
    Steps(1);
    // Drag divides the speed by 1 + drag * dt in each step: 10 / 1.1 = 9.091. Multiplying by 1 -
    // 0.1 would give 9.0 and true exponential decay 9.048, so the tolerance tells the formulas
    // apart.
    EXPECT_NEAR(rb.velocity().x, 10.0f / (1 + 5 * kStep), 1e-3f);
    Steps(9);
    // The division repeats step by step: 1.1 to the tenth is 2.594, which leaves 3.855.
    EXPECT_NEAR(rb.velocity().x, 10.0f / std::pow(1 + 5 * kStep, 10.0f), 1e-3f);

    rb.SetDrag(-1);
    rb.SetAngularDrag(-0.3f);
    // The getters already return the clamped value, so zero is what is stored, not just what the
    // step makes of it.
    EXPECT_EQ(rb.drag(), 0.0f);
    EXPECT_EQ(rb.angularDrag(), 0.0f);
    rb.SetVelocity({1, 0, 0});
    rb.SetAngularVelocity({0, 2, 0});
    Steps(50);
    EXPECT_FLOAT_EQ(rb.velocity().x, 1.0f);
    EXPECT_NEAR(rb.angularVelocity().y, 2.0f, 1e-5f) << "a negative damping would have sped it up";
}

TEST_F(PhysicsTest, KinematicBodiesMovedByCodeOrAnimationPushAndCarryDynamicOnes) {
    // Moved by code: a plough pushes a ball along.
    Physics::SetGravity({});
    GameObject& plough = MakeBox({0, 0, 0}, {1, 1, 1}, "Plough");
    plough.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& ball = MakeBall({2, 0, 0});
    for (int i = 0; i < 60; ++i) {
        // 0.05 a step is 2.5 units a second. The half width of the box and the radius of the ball
        // add up to 1, so they meet when the plough reaches x = 1, after 20 steps, and the
        // remaining 40 push.
        plough.transform().SetPosition(plough.transform().position() + Vector3{0.05f, 0, 0});
        Steps(1);
    }
    // Touching would be exactly 1 apart; 0.05, one step's move of the plough, is allowed for
    // overlap.
    EXPECT_GE(ball.transform().position().x, plough.transform().position().x + 0.95f);
    // The ball needs a speed of its own: being shoved out of the overlap without gaining velocity
    // would not count as pushing.
    EXPECT_GT(Body(ball).velocity().x, 1.0f);
    engine::Destroy(&plough);
    engine::Destroy(&ball);
    Steps(1);

    // Moved by an animator: a sinking iceberg takes the ball down with it.
    Physics::SetGravity({0, -9.81f, 0});
    GameObject& iceberg = MakeBox({0, -0.5f, 0}, {6, 1, 6}, "Iceberg");
    iceberg.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Sink";
    // The curve below takes the centre from -0.5 to -2.5 in these two seconds. The box is 1 high,
    // so its top sinks from 0 to -2 and a ball of radius 0.5 on it ends with its centre at -1.5.
    clip->length = 2.0f;
    clip->curves.push_back(
        {"", engine::AnimatedProperty::LocalPosition, {{0, {0, -0.5f, 0}}, {2, {0, -2.5f, 0}}}});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"Sink", clip}};
    // Refers to the state by name, so it has to match the name in the list above, as does the
    // argument of Play below.
    controller->defaultState = "Sink";
    GameObject& rider = MakeBall({0, 0.5f, 0}, 0.5f, 1.0f, "Rider");
    // The rider settles on the still iceberg for half a second first, so that what follows is only
    // the animation's doing.
    Steps(25);
    iceberg.AddComponent<engine::Animator>().controller = controller;
    iceberg.GetComponent<engine::Animator>()->Play("Sink");
    // Half a second longer than the clip, which checks that the iceberg stays at the last key
    // afterwards.
    RunFor(2.5f);
    EXPECT_FLOAT_EQ(iceberg.transform().position().y, -2.5f);
    EXPECT_NEAR(rider.transform().position().y, -1.5f, 0.05f);
    EXPECT_NEAR(rider.transform().position().x, 0.0f, 0.05f);

    // Turned kinematic, the rider stays where it is when the iceberg has gone; dynamic again, it falls.
    Body(rider).SetIsKinematic(true);
    // The support goes only after the rider has turned kinematic; the other way round the rider
    // would no longer be held by anything.
    iceberg.SetActive(false);
    const Vector3 held = rider.transform().position();
    Steps(20);
    EXPECT_EQ(rider.transform().position(), held);
    Body(rider).SetIsKinematic(false);
    Steps(20);
    // From rest, 20 steps of gravity drop it 9.81 * 0.0004 * 210 = 0.82, so half a unit leaves
    // room.
    EXPECT_LT(rider.transform().position().y, held.y - 0.5f);
}

TEST_F(PhysicsTest, RaysHonourLayerMasksAndSkipTriggersUnlessAsked) {
    MakeGround();                                                  // layer 0, top at 0
    MakeBox({0, 2, 0}, {1, 1, 1}, "Raised").SetLayer(8);           // top at 2.5
    GameObject& sensor = MakeBox({0, 5, 0}, {1, 1, 1}, "Sensor");  // top at 5.5
    sensor.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    using engine::QueryTriggerInteraction;
    // One ray straight down from y = 10 against the three stacked boxes. `global` is the setting
    // for all queries, `triggers` the wish of this one call, and `distance` is read only where a
    // hit is expected.
    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        bool global;
        float maxDistance;
        const char* hit;  // nullptr: nothing
        float distance;
    };
    // The distances are 10 minus the tops: 4.5 to the sensor, 7.5 to the raised box, 10 to the
    // ground. A mask has one bit per layer, so 1 leaves out the raised box on layer 8. Collide and
    // Ignore overrule the global setting, UseGlobal follows it, and a reach of 9.9 ends just above
    // the ground.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, 100, "Raised", 7.5f},
        {1, QueryTriggerInteraction::UseGlobal, false, 100, "Ground", 10.0f},
        {1 << 8, QueryTriggerInteraction::UseGlobal, false, 100, "Raised", 7.5f},
        {1, QueryTriggerInteraction::Collide, false, 100, "Sensor", 4.5f},
        {1, QueryTriggerInteraction::UseGlobal, true, 100, "Sensor", 4.5f},
        {1, QueryTriggerInteraction::Ignore, true, 100, "Ground", 10.0f},
        {0, QueryTriggerInteraction::Collide, false, 100, nullptr, 0},
        {1, QueryTriggerInteraction::UseGlobal, false, 9.9f, nullptr, 0},
        {Physics::AllLayers, QueryTriggerInteraction::UseGlobal, false,
         std::numeric_limits<float>::infinity(), "Raised", 7.5f},
    };
    for (const Case& c : cases) {
        Physics::SetQueriesHitTriggers(c.global);
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must come out in world units, not in
        // multiples of the direction vector.
        const bool found = Physics::Raycast({0, 10, 0}, {0, -2, 0}, c.maxDistance, c.mask, &hit, c.triggers);
        ASSERT_EQ(found, c.hit != nullptr) << c.mask << " " << c.maxDistance;
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_EQ(hit.rigidbody, nullptr);
    }
    Physics::SetQueriesHitTriggers(false);
    // A direction of no length and a reach that is not a number both count as no hit, although the
    // boxes lie right below the start.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, std::nanf("")));
}

TEST_F(PhysicsTest, AGroundRayFromTheBottomOfARestingBallFindsTheGroundNotTheBall) {
    for (GroundKind kind : {GroundKind::Box, GroundKind::Hull, GroundKind::Mesh}) {
        GameObject& ground = MakeGround(kind);
        GameObject& ball = MakeBall({1, 2, 1});
        Steps(100);
        const Vector3 p = ball.transform().position();
        ASSERT_NEAR(p.y, 0.5f, 0.03f) << static_cast<int>(kind);
        RaycastHit hit;
        // Starts at the centre minus the radius, right on the ball's own skin, as a check for
        // standing on the ground does. The ball must not be reported, although it is the nearest
        // thing.
        ASSERT_TRUE(Physics::Raycast({p.x, p.y - 0.5f, p.z}, Vector3::down(), 0.5f, 1, &hit))
            << static_cast<int>(kind);
        EXPECT_EQ(&hit.collider->gameObject(), &ground);
        EXPECT_LE(hit.distance, 0.03f);
        EXPECT_FALSE(Physics::Raycast(p, Vector3::up(), 5.0f, 1)) << "a ray leaving the ball does not hit it";
        // Box and hull have an inside in which a ray can start; a ground made of triangles is only
        // a surface, so the depth checks do not apply to it.
        if (kind != GroundKind::Mesh) {
            // Sunk into solid ground by less than a centimetre, a ray still finds it; deeper, it leaves it.
            EXPECT_TRUE(Physics::Raycast({p.x, -0.005f, p.z}, Vector3::down(), 0.5f, 1, &hit));
            // A start 0.005 below the surface counts as touching and reports distance 0, not a
            // negative one; from 0.1 below, the ray finds nothing.
            EXPECT_EQ(hit.distance, 0.0f);
            EXPECT_FALSE(Physics::Raycast({p.x, -0.1f, p.z}, Vector3::down(), 0.5f, 1));
        }
        engine::Destroy(&ground);
        engine::Destroy(&ball);
        Steps(1);
    }
}

TEST_F(PhysicsTest, RaysSeeCollidersWhereCodeMovedThemThisFrame) {
    GameObject& box = MakeBox({0, 0, 0}, {1, 1, 1});
    Steps(1);
    // No step follows before the rays, so the query itself has to take over the new position from
    // the transform. The old place must be empty and the new one filled at once.
    box.transform().SetPosition({10, 0, 0});
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, Vector3::down(), hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

// A look that must leave the simulation alone sees the world as the last step left it: a collider moved
// by code since is found where it was until the next step brings the move in; one destroyed is gone.
TEST_F(PhysicsTest, RaysAsSteppedSeeCollidersWhereTheLastStepLeftThem) {
    GameObject& box = MakeBox({0, 0, 0}, {1, 1, 1});
    GameObject& gone = MakeBox({-10, 0, 0}, {1, 1, 1});
    Steps(1);
    box.transform().SetPosition({10, 0, 0});
    engine::Destroy(&gone);
    RaycastHit hit;
    ASSERT_TRUE(Physics::RaycastAsStepped({0, 5, 0}, Vector3::down(), hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // The new place is still empty, unlike with Raycast in the test above; after the step below
    // the two answers change places.
    EXPECT_FALSE(Physics::RaycastAsStepped({10, 5, 0}, Vector3::down(), hit, 10.0f));
    Steps(1);
    EXPECT_FALSE(Physics::RaycastAsStepped({-10, 5, 0}, Vector3::down(), hit, 10.0f));
    EXPECT_FALSE(Physics::RaycastAsStepped({0, 5, 0}, Vector3::down(), hit, 10.0f));
    ASSERT_TRUE(Physics::RaycastAsStepped({10, 5, 0}, Vector3::down(), hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST_F(PhysicsTest, ScalingAnObjectResizesItsColliders) {
    MakeGround();
    GameObject& ball = MakeBall({0, 0.5f, 0});
    Steps(25);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.01f);
    // The fattened walrus: scale set again every frame, as its fattening does.
    for (int i = 0; i < 60; ++i) {
        // The value is the same in each frame after the first; setting it again must not keep the
        // ball from settling. Radius 0.5 doubled puts the resting centre at 1.0.
        ball.transform().SetLocalScale({2, 2, 2});
        Steps(1);
    }
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ball.transform().position() + Vector3{0, 5, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, ball.transform().position().y + 1.0f, 1e-3f);
    // A sphere takes the largest of the three scale factors.
    ball.transform().SetLocalScale({1, 3, 1});
    RunFor(1.0f);
    // The factor 3 on y alone makes the radius 0.5 * 3 = 1.5. The ball grows into the ground by
    // about half a unit and has to be pushed out to its new resting height within the second.
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.02f);
}

TEST_F(PhysicsTest, CollidersOnChildrenMakeOneCompoundBody) {
    MakeGround();
    GameObject& walrus = GameObject::Create("Walrus");
    walrus.transform().SetPosition({0, 3, 0});
    // The root has a body but no collider of its own; all of its shape comes from the children
    // added below.
    Rigidbody& rb = walrus.AddComponent<Rigidbody>();
    std::vector<engine::SphereCollider*> parts;
    for (const Vector3& at : {Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, 1}}) {
        GameObject& part = GameObject::Create("Part", &walrus);
        part.transform().SetLocalPosition(at);
        parts.push_back(&part.AddComponent<engine::SphereCollider>());
    }
    RunFor(2.0f);
    // The three centres lie at the height of the root and span a triangle, so the body rests level
    // with its root one radius above the ground.
    EXPECT_NEAR(walrus.transform().position().y, 0.5f, 0.02f);
    for (auto* part : parts) EXPECT_EQ(part->attachedRigidbody(), &rb);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-1, 5, 0}, Vector3::down(), hit));
    // The hit names the child's collider but the parent's body, so code that wants the whole
    // walrus has to go by `rigidbody`.
    EXPECT_EQ(hit.collider, parts[1]);
    EXPECT_EQ(hit.rigidbody, &rb);

    // A part shown apart from the body (moved under the root) stops being part of the body.
    parts[2]->transform().SetParent(nullptr);
    Steps(1);
    EXPECT_EQ(parts[2]->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsTest, ABodyBelowAnotherMovesOnItsOwn) {
    // The walrus's nose may sit below its body in the hierarchy; each still moves by its own physics.
    MakeGround();
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({0, 3, 0});
    Rigidbody& parentBody = parent.AddComponent<Rigidbody>();
    parentBody.SetUseGravity(false);
    GameObject& child = GameObject::Create("Child", &parent);
    // In the world this is (2, 0.5, 0): the child starts out just resting on the ground, with
    // nothing to fall.
    child.transform().SetLocalPosition({2, -2.5f, 0});
    child.AddComponent<engine::SphereCollider>();
    child.AddComponent<Rigidbody>();
    Steps(150);
    // Has to hold for the rest to mean anything: the last check is that the parent's motion does
    // not wake the child.
    ASSERT_TRUE(Body(child).IsSleeping());
    const Vector3 resting = child.transform().position();
    EXPECT_NEAR(resting.y, 0.5f, 0.01f);
    parentBody.SetVelocity({3, 0, 0});
    // A turn as well as a push, since a child two units out would be swung round even if the
    // parent stayed in place.
    parentBody.SetAngularVelocity({0, 1, 0});
    Steps(50);
    // 50 steps at speed 3 are one second, so 3 units. The hierarchy really has moved by the time
    // the child is checked.
    EXPECT_NEAR(parent.transform().position().x, 3.0f, 1e-3f);
    EXPECT_LT(Vector3::Distance(child.transform().position(), resting), 1e-4f)
        << "not carried along by its parent";
    EXPECT_TRUE(Body(child).IsSleeping());
}

TEST_F(PhysicsTest, HiddenBodiesLeaveTheWorldAndComeBackAtRest) {
    GameObject& ground = MakeGround();
    GameObject& ball = MakeBall({0, 0.5f, 0});
    Steps(10);
    // Given right before hiding, so that there is a speed to lose: the ball must come back with
    // none.
    Body(ball).SetVelocity({0, 3, 0});
    ball.SetActive(false);
    // The reach ends at y = 0.9: far enough for the top of the ball at 1.0, too short for the
    // ground at 0. Any hit would be the hidden ball.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 4.1f));
    Steps(10);
    ball.SetActive(true);
    EXPECT_EQ(Body(ball).velocity(), Vector3());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), &ball);

    // The ground going away wakes what rests on it.
    Steps(150);
    // Without a sleeping ball the fall below would not show that hiding the ground wakes it.
    ASSERT_TRUE(Body(ball).IsSleeping());
    ground.SetActive(false);
    Steps(25);
    EXPECT_LT(ball.transform().position().y, 0.0f);

    engine::Destroy(&ball);
    Steps(1);
    ground.SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), &ground);
}

TEST_F(PhysicsTest, JointsHoldBodiesAsTheyWereJoined) {
    // Fixed: two balls fall and land as one.
    MakeGround();
    GameObject& body = MakeBall({0, 3, 0}, 0.5f, 1.0f, "Body");
    GameObject& nose = MakeBall({1.5f, 3, 0}, 0.5f, 1.0f, "Nose");
    // Nothing sets the distance between the two: the joint keeps the 1.5 units they have at this
    // moment, so the balls must be placed first.
    body.AddComponent<engine::FixedJoint>().SetConnectedBody(&Body(nose));
    // Hinge to the world with limits: a door that swings about z, at most 30 degrees.
    GameObject& door = MakeBox({5, 3, 0}, {1, 2, 0.1f}, "Door");
    door.AddComponent<Rigidbody>().SetUseGravity(false);
    auto& hinge = door.AddComponent<engine::HingeJoint>();
    // The anchor is in the door's own space. The door is 2 high with its centre at y = 3, so this
    // is the middle of its top edge, (5, 4, 0) in the world, which the loop checks in every step.
    hinge.SetAnchor({0, 1, 0});
    hinge.SetAxis({0, 0, 1});
    hinge.SetLimits(true, -30, 30);
    Body(door).SetAngularVelocity({0, 0, 3});
    // Spring to the world: a weight sags by m g / k.
    GameObject& weight = MakeBall({-5, 3, 0}, 0.25f, 1.0f, "Weight");
    // Strength 100 and damping 5; the damping lets the swing die out in the three seconds before
    // the sag of 9.81 / 100 = 0.098 is measured.
    weight.AddComponent<engine::SpringJoint>().SetSpring(100, 5);

    float maxAngle = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        EXPECT_NEAR(Vector3::Distance(body.transform().position(), nose.transform().position()), 1.5f, 0.01f);
        const Vector3 topEdge = door.transform().TransformPoint({0, 1, 0});
        EXPECT_NEAR(Vector3::Distance(topEdge, {5, 4, 0}), 0.0f, 0.01f);
        const Vector3 e = door.transform().eulerAngles();
        // Euler angles run from 0 to 360, so a swing to -30 reads as 330. DeltaAngle turns it back
        // into -30, and the largest swing to either side is kept.
        maxAngle = std::max(maxAngle, std::fabs(engine::mathf::DeltaAngle(0, e.z)));
        EXPECT_NEAR(engine::mathf::DeltaAngle(0, e.x), 0.0f, 0.5f);
        EXPECT_NEAR(engine::mathf::DeltaAngle(0, e.y), 0.0f, 0.5f);
    }
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(nose.transform().position().y, 0.5f, 0.02f);
    // The lower bound shows that the door did swing; the upper one grants the limit a single
    // degree of give.
    EXPECT_GT(maxAngle, 20.0f);
    EXPECT_LT(maxAngle, 31.0f);
    EXPECT_NEAR(weight.transform().position().y, 3.0f - 9.81f / 100.0f, 0.005f);
}

// A flag held out flat in the x-z plane, `n` by `n` vertices, pinned along x = 0.
GameObject& MakeFlag(int n = 6) {
    // Vertices are stored row by row, so the one at (x, z) has index z * n + x, and code that
    // reads the mesh relies on that. They lie 0.4 apart, which makes the default flag 2 units
    // wide.
    GameObject& flag = GameObject::Create("Flag");
    flag.transform().SetPosition({0, 5, 0});
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<int> triangles;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) mesh->vertices.push_back({x * 0.4f, 0, z * 0.4f});
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            // Each square becomes two triangles sharing the diagonal from i + 1 to i + n. With n =
            // 6, x = 1 and z = 2, i is 13 and they are (13, 19, 14) and (14, 19, 20). The loops
            // stop one short because a square needs a right and a next neighbour.
            const int i = z * n + x;
            triangles.insert(triangles.end(), {i, i + n, i + 1, i + 1, i + n, i + n + 1});
        }
    mesh->SetTriangles(triangles);
    flag.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
    auto& cloth = flag.AddComponent<engine::Cloth>();
    for (int z = 0; z < n; ++z) cloth.pinnedVertices.push_back(z * n);
    return flag;
}

TEST_F(PhysicsTest, ClothHangsFromItsPinsAndBlowsWithTheWind) {
    // Averages the column farthest from the pins, x = 5, in the flag's own space. The sixes are
    // the default size of MakeFlag and have to change with it.
    auto freeEdge = [](GameObject& flag) {
        const auto& v = flag.GetComponent<engine::MeshFilter>()->mesh().vertices;
        Vector3 sum;
        for (int z = 0; z < 6; ++z) sum += v[static_cast<size_t>(z * 6 + 5)];
        return sum / 6;
    };
    GameObject& still = MakeFlag();
    auto* filter = still.GetComponent<engine::MeshFilter>();
    // A copy, so that it still holds the flat shape if the mesh is changed later.
    const std::vector<Vector3> rest = filter->sharedMesh->vertices;
    const uint64_t version = filter->sharedMesh->version();
    RunFor(1.0f);
    // The cloth must work on a mesh of the object's own; writing into the shared one would bend
    // every flag that uses it.
    ASSERT_TRUE(filter->ownsMesh());
    EXPECT_NE(filter->mesh().version(), version);
    const auto& hanging = filter->mesh().vertices;
    for (int z = 0; z < 6; ++z)
        EXPECT_NEAR(Vector3::Distance(hanging[static_cast<size_t>(z * 6)], rest[static_cast<size_t>(z * 6)]),
                    0, 1e-5f);
    // Kept by value because it is compared with the second flag after this one is destroyed.
    const Vector3 hangingEdge = freeEdge(still);
    EXPECT_LT(hangingEdge.y, -1.0f) << "the free edge falls";

    engine::Destroy(&still);
    Steps(1);
    GameObject& windy = MakeFlag();
    // 30 sideways against 9.81 downwards: the pull is mostly along x, so the free edge should hang
    // out to the side instead of below the pins.
    windy.GetComponent<engine::Cloth>()->externalAcceleration = {30, 0, 0};
    RunFor(1.0f);
    const Vector3 blownEdge = freeEdge(windy);
    EXPECT_GT(blownEdge.y, hangingEdge.y + 0.3f) << "the wind holds it out";
    EXPECT_GT(blownEdge.x, hangingEdge.x + 0.3f);
}

// Stones fall through a flag, each at its own place, and are then laid aside far from it. The
// distances the cloth keeps for a stone it no longer meets go again (and those of a stone destroyed
// with them), so the cache holds what is near now, not everything the flag ever met.
TEST_F(PhysicsTest, TheClothForgetsTheDistancesItNoLongerNeeds) {
    // Eight vertices a side make it 2.8 wide, and the stones' x and z below stay between 0.3 and
    // 2.3, so each one starts above the cloth.
    GameObject& flag = MakeFlag(8);
    flag.GetComponent<engine::Cloth>()->randomAcceleration = {4, 4, 4};
    int firstMinute = 0, fourthMinute = 0;  // the most cells at any time in each
    GameObject* last = nullptr;
    for (int stone = 0; stone < 4 * 60; ++stone) {
        // The remainders by 7 and 11 have no common factor, so a place comes up again only after
        // 77 stones.
        const float x = 0.3f + 2.2f * static_cast<float>(stone % 7) / 7;
        const float z = 0.3f + 2.2f * static_cast<float>(stone * 3 % 11) / 11;
        GameObject& falling = MakeBox({x, 6.0f, z}, {0.3f, 0.2f, 0.25f}, "Stone");
        falling.transform().SetEulerAngles({stone * 17.0f, stone * 29.0f, 0});
        falling.AddComponent<Rigidbody>().SetMass(0.2f);
        // `last` is the stone before this one. The two ways of leaving take turns, so the cache is
        // tested both with destroyed stones and with ones that still exist far away.
        if (last && stone % 2 == 0) engine::Destroy(last);
        if (last && stone % 2 == 1) {
            // Three units for each stone number keeps the parked ones from touching, and turning
            // them kinematic keeps them from falling.
            last->transform().SetPosition({100.0f + 3.0f * static_cast<float>(stone), 0, 0});
            Body(*last).SetIsKinematic(true);
        }
        last = &falling;
        // One second per stone: 240 stones make the four minutes.
        Steps(50);
        int& most = stone < 60 ? firstMinute : fourthMinute;
        // The two minutes in between are not counted, although `most` refers to the fourth
        // minute's value for them as well.
        if (stone < 60 || stone >= 180) most = std::max(most, engine().physics()->clothDistanceCells());
    }
    // Guards the next check, which would pass with nothing cached at all.
    EXPECT_GT(firstMinute, 0) << "the stones came near the flag";
    EXPECT_LE(fourthMinute, firstMinute * 3 / 2)
        << "at most " << firstMinute << " cells in the first minute, " << fourthMinute << " in the fourth";
}

// Positions and rotations of every body, every frame, for a short level-like scene.
std::vector<float> RecordRun(headless::HeadlessGame& game) {
    MakeGround();
    GameObject& body = MakeBall({0, 1, 0}, 0.5f, 1.3f, "Body");
    GameObject& nose = MakeBall({0, 1, 1}, 0.35f, 0.6f, "Nose");
    nose.AddComponent<engine::HingeJoint>().SetConnectedBody(body.GetComponent<Rigidbody>());
    auto& pusher = nose.AddComponent<Pusher>();
    pusher.force = {3, 0, 2};
    std::vector<GameObject*> rocks;
    for (int i = 0; i < 3; ++i) {
        GameObject& rock = MakeBox({-2.0f + i * 1.7f, 3.0f + i, 1.5f}, {0.6f, 0.5f, 0.7f}, "Rock");
        rock.transform().SetEulerAngles({10.0f * i, 20, 5});
        rock.AddComponent<Rigidbody>().SetMass(2);
        rocks.push_back(&rock);
    }
    GameObject& flag = MakeFlag(4);
    // The gusts are the random part of the scene; the last check of the test below depends on
    // them.
    flag.GetComponent<engine::Cloth>()->randomAcceleration = {10, 10, 20};
    std::vector<float> out;
    for (int frame = 0; frame < 120; ++frame) {
        // Frames of 1/60 s do not line up with steps of 0.02 s: 120 frames are two seconds but
        // only about 100 steps. The recording therefore also covers frames in which no step falls.
        game.Step(1, 1.0f / 60.0f);
        // Seven numbers for each of five bodies and three for each of 16 vertices make 83 a frame,
        // 9960 in all, whatever the seed.
        for (GameObject* o : {&body, &nose, rocks[0], rocks[1], rocks[2]}) {
            const Vector3 p = o->transform().position();
            const Quaternion q = o->transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        for (const Vector3& v : flag.GetComponent<engine::MeshFilter>()->mesh().vertices)
            out.insert(out.end(), {v.x, v.y, v.z});
    }
    return out;
}

TEST_F(PhysicsTest, TheSameSceneAndSeedGiveTheSameTrajectoryBitForBit) {
    auto run = [&](uint64_t seed) {
        headless::HeadlessGame::Options options;
        options.seed = seed;
        // The old game is destroyed before the next is built; assigning alone would have both
        // alive during the construction.
        game_.reset();
        game_ = std::make_unique<headless::HeadlessGame>(options);
        return RecordRun(*game_);
    };
    const std::vector<float> first = run(7);
    const std::vector<float> second = run(7);
    const std::vector<float> otherSeed = run(8);
    // Stops the test on different lengths, because the comparison below reads the length of the
    // first run from both buffers.
    ASSERT_EQ(first.size(), second.size());
    // Compares bytes rather than values: with == a change from 0.0 to -0.0 would go unnoticed.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    EXPECT_NE(std::memcmp(first.data(), otherSeed.data(), first.size() * sizeof(float)), 0)
        << "the gusts follow the seed";
}

}  // namespace
