// The rain of mini girl walruses.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Resources.h"
#include "level/LevelFixture.h"
#include "level/MiniGirlSpawnController.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using icefloe::MiniGirlSpawnController;

struct Drop {
    float at;
    Vector3 position;
    Vector3 euler;
};
// Lives outside the fixture, so it would carry entries from one test into the next if Build did
// not clear it.
std::vector<Drop> drops;

class MiniGirlSpawnControllerTest : public level_testing::LevelTest {
  protected:
    void Build(bool withTemplate = true) {
        drops.clear();
        const engine::Prefab& mini =
            engine::Resources::Register("Prefabs/Girl/TestMiniGirl", [](GameObject& o) {
                // Where and how it stands is set after the build: read it on the next frame's start.
                struct Note : engine::Component {
                    // Start runs a frame after the spawn at most, so the noted times lag slightly;
                    // the 0.05 s tolerances cover that.
                    void Start() override {
                        drops.push_back({engine::Time::timeSinceLevelLoad(), transform().position(),
                                         transform().eulerAngles()});
                    }
                };
                o.AddComponent<Note>();
            });
        Load(1, [&] {
            GameObject& o = GameObject::Create("MiniGirlSpawner");
            // Away from the origin on all three axes, so the checks can tell a place relative to
            // the spawner from a fixed one.
            o.transform().SetPosition({500, 40, 3});
            spawner = &o.AddComponent<MiniGirlSpawnController>();
            spawner->girl = withTemplate ? &mini : nullptr;
        });
    }
    MiniGirlSpawnController* spawner = nullptr;
};

TEST_F(MiniGirlSpawnControllerTest, TwentyTwoMiniGirlsFromFourSecondsOnThenMinigameEndFourSecondsLater) {
    Build();
    RunFor(10.0f);  // long enough since the level started that the first one comes at once
    Trigger("Minigame");
    const float minigame = engine::Time::timeSinceLevelLoad();
    RunFor(3.95f);
    EXPECT_TRUE(drops.empty()) << "the start countdown runs first";
    // 22 drops have 21 gaps of 0.75 s, or 15.75 s; with 4 s before and 4 s after, the whole rain
    // takes about 24 s.
    RunFor(30.0f);
    ASSERT_EQ(drops.size(), 22u);
    EXPECT_NEAR(drops.front().at - minigame, 4.0f, 0.05f);
    for (size_t i = 0; i < drops.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            // The small allowance is for float rounding when two level times are subtracted.
            EXPECT_GE(drops[i].at - drops[i - 1].at, 0.75f - 1e-4f);
        }
        EXPECT_LE(std::abs(drops[i].position.x - 500.0f), 15.0f);
        EXPECT_FLOAT_EQ(drops[i].position.y, 40.0f);
        EXPECT_FLOAT_EQ(drops[i].position.z, 3.0f);
        EXPECT_NEAR(drops[i].euler.x, 0.0f, 1e-3f);
        EXPECT_NEAR(drops[i].euler.y, 0.0f, 1e-3f);
    }
    const auto ends = recorder.Times("event", "MinigameEnd");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0] - drops.back().at, 4.0f, 0.05f);
    EXPECT_FALSE(spawner->spawning);

    // The next minigame rains 22 again.
    drops.clear();
    Trigger("Minigame");
    RunFor(30.0f);
    EXPECT_EQ(drops.size(), 22u);
    EXPECT_EQ(recorder.Count("event", "MinigameEnd"), 2);
}

TEST_F(MiniGirlSpawnControllerTest, WithoutATemplateTheMinigameStillEnds) {
    Build(false);
    Trigger("Minigame");
    // 4 + 16.5 + 4.5 = 25 s, a little over the 23.75 s the rain needs.
    RunFor(4.0f + 22 * 0.75f + 4.5f);
    EXPECT_EQ(spawner->spawned, 22);
    EXPECT_EQ(recorder.Count("event", "MinigameEnd"), 1);
}

TEST_F(MiniGirlSpawnControllerTest, TheRainStandsStillWhilePaused) {
    Build();
    Trigger("Minigame");
    // Drops are due at 4, 4.75 and 5.5 s, so the pause falls in the middle of the rain.
    RunFor(6.0f);
    const size_t before = drops.size();
    ASSERT_GT(before, 0u);
    engine::Time::SetTimeScale(0.0f);
    RunFor(5.0f);
    EXPECT_EQ(drops.size(), before);
}

}  // namespace
