// The page's motion readings in the game's terms: units of gravity, gravity's pull, the screen's axes.
#include <gtest/gtest.h>

#include <limits>

#include "backend/web/MotionReading.h"

namespace {

struct Case {
    const char* pose;
    double x, y, z, angle;  // accelerationIncludingGravity (m/s²) and screen.orientation.angle
    engine::Vector3 expected;
};

TEST(MotionReadingTest, TurnsThePushThatHoldsTheDeviceIntoGravitysPullOnTheScreensAxes) {
    const double g = web::kStandardGravity;
    const Case cases[] = {
        {"flat, screen up", 0, 0, g, 0, {0, 0, -1}},
        {"flat, screen down", 0, 0, -g, 0, {0, 0, 1}},
        {"upright in its natural orientation", 0, g, 0, 0, {0, -1, 0}},
        {"right edge down", -g, 0, 0, 0, {1, 0, 0}},
        {"30 degrees towards the player", 0, g * 0.5, g * 0.8660254, 0, {0, -0.5f, -0.8660254f}},
        // Turned to landscape with the device's top to the left: the screen's right is the device's
        // bottom, its top the device's right edge.
        {"landscape, the screen's right edge down", 0, g, 0, 90, {1, 0, 0}},
        {"landscape, the screen's top down", -g, 0, 0, 90, {0, 1, 0}},
        {"the other landscape, the screen's right edge down", 0, -g, 0, 270, {1, 0, 0}},
        {"upside down portrait, the screen's right edge down", g, 0, 0, 180, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        engine::Vector3 r;
        ASSERT_TRUE(web::MotionReading(c.x, c.y, c.z, c.angle, r)) << c.pose;
        EXPECT_NEAR(r.x, c.expected.x, 1e-5) << c.pose;
        EXPECT_NEAR(r.y, c.expected.y, 1e-5) << c.pose;
        EXPECT_NEAR(r.z, c.expected.z, 1e-5) << c.pose;
    }
}

TEST(MotionReadingTest, AReadingWithMissingValuesIsNoReading) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    engine::Vector3 r{7, 7, 7};
    EXPECT_FALSE(web::MotionReading(nan, 0, 9.8, 0, r));
    EXPECT_FALSE(web::MotionReading(0, std::numeric_limits<double>::infinity(), 9.8, 0, r));
    EXPECT_EQ(r, (engine::Vector3{7, 7, 7}));
    // A browser that tells no screen angle is taken as upright.
    ASSERT_TRUE(web::MotionReading(0, 0, web::kStandardGravity, nan, r));
    EXPECT_NEAR(r.z, -1, 1e-6);
}

}  // namespace
