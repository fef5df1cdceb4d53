// The player's path in a replay: where it puts the player at a moment (at a point, between two, before
// the first, after the last), and what a replay file keeps of it (to its rounding: a centimetre, half
// a degree of heading, a degree of tilt, a millisecond), also a replay kept without one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Replay.h"

namespace {

using engine::ReplayPathPoint;
using engine::Vector3;

ReplayPathPoint Point(float time, Vector3 position, float heading, int score, uint8_t flags = 0,
                      float stretch = 1) {
    ReplayPathPoint p;
    p.time = time;
    p.position = position;
    p.eulerAngles = {0, heading, 0};
    p.score = score;
    p.flags = flags;
    p.stretch = stretch;
    return p;
}

const std::vector<ReplayPathPoint> kPath = {
    Point(1.0f, {0, 1, 0}, 350, 0, 2),
    Point(1.5f, {2, 1, -4}, 10, 0, 0, 1.2f),  // heading across north: the short way is 20 degrees
    Point(2.5f, {2, 3, -4}, 10, 1, 1),
};

struct AtCase {
    const char* name;
    float time;
    Vector3 position;
    float heading;
    int score;
    uint8_t flags;
    float stretch;
};

class PathAtTime : public testing::TestWithParam<AtCase> {};

TEST_P(PathAtTime, PutsThePlayerWhereThePathSays) {
    const AtCase& c = GetParam();
    const ReplayPathPoint p = engine::PathAt(kPath, c.time);
    EXPECT_NEAR(p.position.x, c.position.x, 1e-4f);
    EXPECT_NEAR(p.position.y, c.position.y, 1e-4f);
    EXPECT_NEAR(p.position.z, c.position.z, 1e-4f);
    // The same direction, whichever way round the number is written.
    EXPECT_NEAR(std::remainder(p.eulerAngles.y - c.heading, 360.0f), 0.0f, 1e-3f);
    EXPECT_EQ(p.score, c.score);
    EXPECT_EQ(p.flags, c.flags);
    EXPECT_NEAR(p.stretch, c.stretch, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PathAtTime,
    testing::Values(AtCase{"BeforeTheFirst", 0.2f, {0, 1, 0}, 350, 0, 2, 1},
                    AtCase{"AtTheFirst", 1.0f, {0, 1, 0}, 350, 0, 2, 1},
                    AtCase{"HalfWayAcrossNorth", 1.25f, {1, 1, -2}, 0, 0, 2, 1.1f},
                    AtCase{"AtAPointBetween", 1.5f, {2, 1, -4}, 10, 0, 0, 1.2f},
                    AtCase{"AQuarterOnTheScoreHeld", 1.75f, {2, 1.5f, -4}, 10, 0, 0, 1.15f},
                    AtCase{"AtTheLast", 2.5f, {2, 3, -4}, 10, 1, 1, 1},
                    AtCase{"AfterTheLast", 40.0f, {2, 3, -4}, 10, 1, 1, 1}),
    [](const testing::TestParamInfo<AtCase>& info) { return std::string(info.param.name); });

TEST(ReplayPathTest, AnEmptyPathGivesThePlaceOfNoOne) {
    EXPECT_EQ(engine::PathAt({}, 3.0f), ReplayPathPoint{});
}

engine::Replay ARun() {
    engine::Replay r;
    r.gameVersion = "1.2.3";
    r.scene = 2;
    r.seed = 9;
    r.frames = {{1.0f / 60, {}, {}}, {1.0f / 60, {}, {}}};
    r.info = {{"score", "7"}};
    return r;
}

TEST(ReplayPathTest, AReplayKeepsThePathToItsRounding) {
    engine::Replay run = ARun();
    // A walk of some minutes with every kind of change: turning past north both ways, a jump, the
    // tail stretched, points scored, far from the middle and below the sea.
    for (int i = 0; i < 3000; ++i) {
        const float t = 0.0667f * static_cast<float>(i);
        ReplayPathPoint p;
        p.time = t;
        p.position = {40.0f * std::sin(t * 0.1f), 1.5f + std::abs(std::sin(t)) - (i > 2900 ? 9.0f : 0.0f),
                      -300.0f + 7.3f * t};
        p.eulerAngles = {std::fmod(350.0f + 3.0f * t, 360.0f), std::fmod(720.0f - 37.0f * t, 360.0f), 0.4f};
        p.stretch = 1.0f + 0.25f * static_cast<float>(i / 700);
        p.flags = static_cast<uint8_t>(i % 3);
        p.score = i / 40 - (i > 2990 ? 5 : 0);
        run.path.push_back(p);
    }
    std::string error;
    const auto back = engine::DecodeReplay(engine::EncodeReplay(run), error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->path.size(), run.path.size());
    for (size_t i = 0; i < run.path.size(); ++i) {
        const ReplayPathPoint &a = run.path[i], &b = back->path[i];
        ASSERT_NEAR(b.time, a.time, 0.0006f) << i;
        ASSERT_NEAR(b.position.x, a.position.x, 0.006f) << i;
        ASSERT_NEAR(b.position.y, a.position.y, 0.006f) << i;
        ASSERT_NEAR(b.position.z, a.position.z, 0.006f) << i;
        // The heading to half a degree, the tilts forward and aside to a degree.
        const float angles[3][3] = {{a.eulerAngles.x, b.eulerAngles.x, 0.51f},
                                    {a.eulerAngles.y, b.eulerAngles.y, 0.26f},
                                    {a.eulerAngles.z, b.eulerAngles.z, 0.51f}};
        for (const auto& angle : angles) {
            ASSERT_NEAR(std::remainder(angle[1] - angle[0], 360.0f), 0.0f, angle[2]) << i;
            ASSERT_GE(angle[1], 0.0f);
            ASSERT_LT(angle[1], 360.0f);
        }
        ASSERT_NEAR(b.stretch, a.stretch, 0.006f) << i;
        ASSERT_EQ(b.flags, a.flags) << i;
        ASSERT_EQ(b.score, a.score) << i;
    }
    EXPECT_EQ(back->frames.size(), run.frames.size()) << "the run itself as it was";
    EXPECT_EQ(back->Info("score"), "7");
}

TEST(ReplayPathTest, AReplayWithoutAPathReadsWithNone) {
    const engine::Replay run = ARun();
    std::string error;
    const auto back = engine::DecodeReplay(engine::EncodeReplay(run), error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(back->path.empty());
    EXPECT_EQ(back->frames.size(), 2u);
}

}  // namespace
