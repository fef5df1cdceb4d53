// Real levels played headless from the scripts in tests/data/sim: the level director with the real
// walrus, world and physics.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "SimTrace.h"
#include "content/LevelLayout.h"
#include "engine/Files.h"

namespace {

using sim_testing::RunSim;
using sim_testing::Trace;

// Turns on spawn tracing for every run here, because several tests read the "spawn" lines to learn
// what appeared, where and when.
sim::Options Level(int scene, double seconds, const std::string& script) {
    sim::Options o = sim_testing::ScriptRun(scene, seconds, script);
    o.traceSpawns = true;
    return o;
}

TEST(LevelDirectorSimTest, ALevelLeftAloneRunsOutOfTimeOnce) {
    // The run lasts 38 s, about 4 s past the expected end at 34 s, so a second game over soon
    // after the first would still be counted.
    const Trace t = RunSim(Level(1, 38, "level_time_over.script"));
    ASSERT_EQ(t.code, 0) << t.err;
    const auto over = t.All("event TimeOver");
    ASSERT_EQ(over.size(), 1u) << t.out;
    // The countdown starts 4 s of game time into the level with 30 s.
    EXPECT_NEAR(t.LevelTime(over[0]), 34.0, 0.05);
    for (const char* what : {"active GameOverPanel 1", "text GameOverTxt Time is up!", "sound play GameOver",
                             "active walrus 0"}) {
        const int line = t.Find(what, over[0]);
        ASSERT_GE(line, 0) << what;
        // Exact equality is meant: the panel, the text, the sound and the hidden walrus must all
        // come in the frame of the event, not merely soon after.
        EXPECT_EQ(t.LevelTime(line), t.LevelTime(over[0])) << what;
    }
    EXPECT_EQ(t.All("sound play GameOver").size(), 1u);
    // Searched without the message, so another game over text written over "Time is up!" would
    // also be counted and fail here.
    EXPECT_EQ(t.All("text GameOverTxt").size(), 1u);
    EXPECT_TRUE(t.All("log error").empty()) << t.out;
    EXPECT_TRUE(t.All("event Death").empty());
}

TEST(LevelDirectorSimTest, FallingIntoTheSeaEndsEachLevelWithItsOwnMessage) {
    const std::pair<int, const char*> cases[] = {{1, "This walrus can't swim!"},
                                                 {4, "This walrus is highly flammable!"},
                                                 {5, "This walrus was sent into orbit!"}};
    for (const auto& [level, message] : cases) {
        SCOPED_TRACE(level);
        // 20 s is well short of the 34 s at which an idle level 1 runs out of time, so there the
        // game over has to come from the fall.
        const Trace t = RunSim(Level(level, 20, "walrus_slide_off.script"));
        ASSERT_EQ(t.code, 0) << t.err;
        const auto deaths = t.All("event Death");
        ASSERT_EQ(deaths.size(), 1u);
        EXPECT_GE(t.Find(std::string("text GameOverTxt ") + message, deaths[0]), 0);
        EXPECT_GE(t.Find("active GameOverPanel 1", deaths[0]), 0);
        EXPECT_EQ(t.All("sound play GameOver").size(), 1u);
        // Looks only from the death onwards; the countdown may have written its text any number of
        // times before it.
        EXPECT_TRUE(t.All("text TimerTxt", deaths[0]).empty()) << "the countdown stopped with the game over";
    }
}

TEST(LevelDirectorSimTest, PointsReachTheDifficultyStepsAndTheMeteorsWithTheirShakes) {
    const Trace t = RunSim(Level(1, 16, "level_points.script"));
    ASSERT_EQ(t.code, 0) << t.err;
    const auto points = t.All("event IncreaseOnePoint");
    // The checks below index up to the thirtieth point, points[29], so fewer must stop the test
    // here. More are allowed.
    ASSERT_GE(points.size(), 30u);
    // The n-th injected point (1-based) is points[n - 1]; what it set off follows on the same frame.
    auto after = [&](int n, const std::string& what) {
        const int line = t.Find(what, points[static_cast<size_t>(n - 1)]);
        // The next point closes the window, or the end of the trace after the last one. For n = 5
        // the search starts at points[4] and a match counts only before points[5], so an event set
        // off by a later point is not credited to this one.
        const int next = n < static_cast<int>(points.size()) ? points[static_cast<size_t>(n)]
                                                             : static_cast<int>(t.lines.size());
        return line >= 0 && line < next;
    };
    EXPECT_TRUE(after(5, "event diff1"));
    EXPECT_TRUE(after(10, "event diff2"));
    // Together with the two checks above, a count of one means that the step comes at its own
    // point and is not repeated at a later one.
    EXPECT_EQ(t.All("event diff1").size(), 1u);
    EXPECT_EQ(t.All("event diff2").size(), 1u);
    const auto meteors = t.All("event Meteor");
    ASSERT_EQ(meteors.size(), 3u) << "at 20, 25 and 30 points, none before";
    for (int n : {20, 25, 30}) EXPECT_TRUE(after(n, "event Meteor")) << n;
    const auto shakes = t.All("event Shake");
    const auto rocks = t.All("spawn meteor");
    // Both counts must hold before the loop pairs the n-th meteor with the n-th shake and the n-th
    // rock by index.
    ASSERT_EQ(shakes.size(), 3u);
    ASSERT_EQ(rocks.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(t.LevelTime(shakes[i]) - t.LevelTime(meteors[i]), 2.0, 0.02);
        // Each rock appears in the frame of its shake.
        EXPECT_EQ(t.LevelTime(rocks[i]), t.LevelTime(shakes[i]));
        // Equal times only show the same frame. The line numbers give the order within it: the
        // rock is spawned first, then the shake is announced.
        EXPECT_LT(rocks[i], shakes[i]);
    }
    // The first comes 100 units above the walrus resting on the ice (later ones may find it knocked
    // about by the first).
    EXPECT_NEAR(t.Numbers(rocks[0])[1], 101.5, 0.1);
    EXPECT_EQ(t.All("sound play Crack").size(), 2u);
    EXPECT_EQ(t.All("sound play Warning").size(), 3u);
    EXPECT_EQ(t.All("sound play FlagIsland").size(), 1u) << "the first point beats an empty score table";
}

TEST(LevelDirectorSimTest, ThreeGirlsRunTheWholeMinigameAndTheCountdownGoesOnWithItsTime) {
    // The stages add up to about 31 s after the third catch: 1 s to the minigame, 4 s to the first
    // drop, at least 21 * 0.75 = 15.75 s of drops, 4 s to the end, 1 s to the switch back and up
    // to 5 s until the countdown moves. The 40 s must cover these and the three catches before
    // them.
    const Trace t = RunSim(Level(1, 40, "level_minigame.script"));
    ASSERT_EQ(t.code, 0) << t.err;
    const auto girls = t.All("event GirlGot");
    ASSERT_EQ(girls.size(), 3u);
    const int third = girls[2];
    const int minigame = t.Find("event Minigame", third);
    ASSERT_GT(minigame, 0);
    EXPECT_NEAR(t.LevelTime(minigame) - t.LevelTime(third), 1.0, 0.02);
    EXPECT_GE(t.Find("sound play Uplifting", third), 0);
    for (const char* what :
         {"active MiniWalrus 1", "active Main Camera 0", "active MiniCamera 1", "active CountDown 1"})
        EXPECT_GE(t.Find(what, third), 0) << what;

    const auto drops = t.All("spawn minigirlwalrus");
    ASSERT_EQ(drops.size(), 22u);
    EXPECT_NEAR(t.LevelTime(drops[0]) - t.LevelTime(minigame), 4.0, 0.05);
    for (size_t i = 0; i < drops.size(); ++i) {
        // The first drop has no predecessor; its time was checked against the start of the
        // minigame above. The small allowance covers rounding in the times.
        if (i > 0) {
            EXPECT_GE(t.LevelTime(drops[i]) - t.LevelTime(drops[i - 1]), 0.75 - 1e-3);
        }
        EXPECT_LE(std::abs(t.Numbers(drops[i])[0]), 15.0) << "within 15 units of the spawner along x";
    }
    const auto ends = t.All("event MinigameEnd");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(t.LevelTime(ends[0]) - t.LevelTime(drops.back()), 4.0, 0.05);
    // The level music starting again marks the switch back, and the resumed countdown below is
    // timed from this line.
    const int back = t.Find("sound play CheerfulWhistle", ends[0]);
    ASSERT_GT(back, 0);
    EXPECT_NEAR(t.LevelTime(back) - t.LevelTime(ends[0]), 1.0, 0.02);
    EXPECT_GE(t.Find("active Main Camera 1", ends[0]), 0);
    EXPECT_GE(t.Find("active MiniWalrus 0", ends[0]), 0);

    // The countdown shows nothing new from the third catch until 4 s after the switch back, and then
    // runs on from where it stood.
    const auto before = t.All("text TimerTxt", 0, third + 1);
    // Starts at the third catch, so a countdown that kept running during the minigame would put an
    // early number first and fail the time check below.
    const auto resumed = t.All("text TimerTxt", third);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(resumed.empty());
    EXPECT_GT(t.LevelTime(resumed[0]) - t.LevelTime(back), 4.0);
    EXPECT_LT(t.LevelTime(resumed[0]) - t.LevelTime(back), 5.0);
    // Cuts off the fixed start of the line to leave the number. If the countdown stood at 21, the
    // next text must be 20; one that had started over or skipped ahead would show something else.
    const int stood = std::stoi(t.What(before.back()).substr(std::string("text TimerTxt ").size()));
    EXPECT_EQ(t.What(resumed[0]), "text TimerTxt " + std::to_string(stood - 1));
    // Mini girls caught on the way count as points, and nothing went wrong.
    EXPECT_EQ(t.All("event IncreaseOnePoint").size(), t.All("text ScoreTxt").size());
    EXPECT_TRUE(t.All("log error").empty()) << t.out;
    EXPECT_TRUE(t.All("event Death").empty());
}

TEST(LevelDirectorSimTest, AWalkOntoTheFirstItemScoresItAndTheNextComesAtAnotherSpawnPoint) {
    // The expected places come from the level's own layout file rather than from coordinates
    // written here.
    const auto text = engine::files::Read(ICEFLOE_SOURCE_DIR "/assets/levels/level1.json");
    ASSERT_TRUE(text);
    std::string error;
    const auto layout = content::ParseLevelLayout(*text, error);
    ASSERT_TRUE(layout) << error;
    // With a single spawn point there would be no other place for the next item to come up.
    ASSERT_GE(layout->itemSpawnPoints.size(), 2u);
    const engine::Vector3 first = layout->itemSpawnPoints.front();

    const Trace t = RunSim(Level(1, 10, "level_item_walk.script"));
    ASSERT_EQ(t.code, 0) << t.err;
    const auto points = t.All("event IncreaseOnePoint");
    ASSERT_EQ(points.size(), 1u) << t.out;
    // The walrus is held for the first 4 s, so a point before 4.5 s would mean that it hardly had
    // to walk.
    EXPECT_GT(t.LevelTime(points[0]), 4.5) << "the walrus had to get there first";
    // The fish's poof where it stood, the point, then the next item.
    const auto poofs = t.All("spawn Poof", 0, points[0]);
    ASSERT_EQ(poofs.size(), 1u);
    EXPECT_EQ(t.LevelTime(poofs[0]), t.LevelTime(points[0]));
    const auto at = t.Numbers(poofs[0]);
    EXPECT_NEAR(at[0], first.x, 1e-3);
    EXPECT_NEAR(at[2], first.z, 1e-3);
    const int spawn = t.Find("event SpawnRandomItem", points[0]);
    ASSERT_GT(spawn, points[0]);
    // The window holds only the event's line and the one after it, so the new item must follow its
    // event directly.
    const auto items = t.All("spawn ", spawn, spawn + 2);
    ASSERT_EQ(items.size(), 1u);
    const std::set<std::string> kinds{"FatItem", "SpeedItem", "LongItem"};
    std::istringstream what(t.What(items[0]));
    std::string kind, name;
    what >> kind >> name;
    EXPECT_TRUE(kinds.count(name)) << name;
    const auto next = t.Numbers(items[0]);
    const engine::Vector3 placed{static_cast<float>(next[0]), static_cast<float>(next[1]),
                                 static_cast<float>(next[2])};
    EXPECT_NE(placed, first) << "another spawn point";
    bool isSpawnPoint = false;
    // Compared by distance, since the position was read back from the trace's text and need not
    // match the layout to the last digit.
    for (const auto& p : layout->itemSpawnPoints) isSpawnPoint |= (p - placed).magnitude() < 1e-3f;
    EXPECT_TRUE(isSpawnPoint);
    // Each search starts again from the point, so these effects may come in any order among
    // themselves.
    for (const char* what : {"event TimeAdded", "event TimeHurry", "event PopupFatItem", "text ScoreTxt 1"})
        EXPECT_GE(t.Find(what, points[0]), 0) << what;
}

}  // namespace
