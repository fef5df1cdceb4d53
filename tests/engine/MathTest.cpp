// Rotations in the game's z-x-y Euler order, transforms with parents, the smoothing, and where a camera
// sees a point of the world.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Rendering.h"
#include "support/Fixture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Compares vectors component by component within a tolerance, so rotations are judged by what they
// do to a vector. The tests build rotations from angles in degrees, read the angles back, and step
// the smoothing functions frame by frame. The transform test at the end runs inside a headless
// game, because it creates objects.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Both angle sets expose a wrong order: with y before x, the first would turn forward to right and
// leave it there.
TEST(MathTest, EulerAnglesApplyZThenXThenY) {
    const Quaternion q = Quaternion::Euler(90, 90, 0);
    // x first turns forward to down, then y turns down... stays down.
    ExpectNear(q * Vector3::forward(), Vector3::down());
    const Quaternion r = Quaternion::Euler(0, 90, 90);
    // z turns right to up, y leaves up alone.
    ExpectNear(r * Vector3::right(), Vector3::up());
    // A product applies its right-hand factor first, so z stands last.
    const Quaternion manual = Quaternion::AngleAxis(30, Vector3::up()) *
                              Quaternion::AngleAxis(20, Vector3::right()) *
                              Quaternion::AngleAxis(10, Vector3::forward());
    ExpectNear(Quaternion::Euler(20, 30, 10) * Vector3{1, 2, 3}, manual * Vector3{1, 2, 3});
}

TEST(MathTest, EulerAnglesRoundTripInZeroTo360) {
    for (const Vector3 e :
         {Vector3{10, 20, 30}, Vector3{350, 200, 5}, Vector3{47.42f, 0, 0}, Vector3{80, 170, 300}}) {
        // Different angles can describe one rotation, so the result is compared through a turned
        // vector.
        const Vector3 back = Quaternion::Euler(e).eulerAngles();
        ExpectNear(Quaternion::Euler(back) * Vector3{1, 2, 3}, Quaternion::Euler(e) * Vector3{1, 2, 3},
                   1e-3f);
        EXPECT_GE(back.x, 0);
        EXPECT_LT(back.y, 360);
    }
    ExpectNear(Quaternion::Euler(20, 30, 0).eulerAngles(), {20, 30, 0}, 1e-3f);
}

TEST(MathTest, InverseOfARotationMatrixIsItsTranspose) {
    // Translation or a scale other than one would make transpose and inverse differ.
    const auto m = engine::Matrix4x4::TRS({}, Quaternion::Euler(30, 40, 50), Vector3::one());
    const auto inv = m.inverse();
    const auto t = m.transpose();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(inv.m[i], t.m[i], 1e-5f);
}

TEST(MathTest, SmoothDampApproachesWithoutOvershoot) {
    float velocity = 0;
    float x = 0;
    for (int i = 0; i < 600; ++i) {
        // velocity carries over between calls; 600 frames make ten seconds, twenty smoothing
        // times.
        x = engine::mathf::SmoothDamp(x, 10, velocity, 0.5f, 1.0f / 60.0f);
        ASSERT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    float angleVelocity = 0;
    // 350 to 10 turns the shorter way, through 360.
    const float a = engine::mathf::SmoothDampAngle(350, 10, angleVelocity, 2.0f, 0.1f);
    // The long way round would begin by falling below 350.
    EXPECT_GT(a, 350.0f);
}

class TransformTest : public testing_support::GameTest {};

TEST_F(TransformTest, ChildrenFollowTheirParentsPositionRotationAndScale) {
    auto& parent = engine::GameObject::Create("parent");
    auto& child = engine::GameObject::Create("child", &parent);
    child.transform().SetLocalPosition({1, 0, 0});
    parent.transform().SetPosition({0, 5, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    // (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2), then rises by 5.
    ExpectNear(child.transform().position(), {0, 5, -2});
    child.transform().SetPosition({0, 5, 0});
    ExpectNear(child.transform().localPosition(), {0, 0, 0});
    // Leaving the parent keeps the world pose, so its factor 2 moves into the local scale.
    child.transform().SetParent(nullptr);
    ExpectNear(child.transform().position(), {0, 5, 0});
    ExpectNear(child.transform().localScale(), {2, 2, 2});
}

}  // namespace

namespace {

class CameraProjectionTest : public testing_support::GameTest {};

TEST_F(CameraProjectionTest, APointOfTheWorldIsSeenWhereTheCameraShowsIt) {
    // A camera at the origin looking along +z with a 90 degree view, on the headless 1920 x 1080
    // screen: the edges of its view are as far to the side as the point is in front (times 16/9 across).
    auto& camera = engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
    camera.fieldOfView = 90;
    struct Case {
        Vector3 world, screen;
    };
    const Case cases[] = {
        {{0, 0, 10}, {960, 540, 10}},               // straight ahead: the middle
        {{0, 10, 10}, {960, 1080, 10}},             // the top edge
        {{-10 * 16.0f / 9, -5, 10}, {0, 270, 10}},  // the left edge, a quarter up
    };
    for (const Case& c : cases) ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, 0.01f);
    EXPECT_LE(camera.WorldToScreenPoint({0, 0, -5}).z, 0) << "behind the camera";
    // Turned and moved, the camera sees what lies in front of it in the middle.
    camera.transform().SetPosition({0, 44.2f, -40.6f});
    camera.transform().SetEulerAngles({47.42f, 0, 0});
    const Vector3 ice = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(ice.x, 960, 0.5f);
    EXPECT_NEAR(ice.y, 540, 2.0f);
    EXPECT_NEAR(ice.z, 60, 0.1f);
}

}  // namespace
