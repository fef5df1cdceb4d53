// The replays kept with the scores, through icefloe-sim on one data folder: every saved score of a
// level keeps its run's replay beside its row while the row is among the level's top five; a replay
// whose row leaves the top five is removed; a kept replay plays back to its row's score; a replay
// file that is damaged or is not its row's any more is dropped and the scores stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "SimTrace.h"
#include "engine/Files.h"
#include "engine/Replay.h"
#include "support/Fixture.h"

namespace {

namespace fs = std::filesystem;
using sim_testing::RunSim;
using sim_testing::Trace;

// Level 1 until the countdown runs out with `points` points, then the score saved under `name`.
Trace SaveScore(const testing_support::TempDir& dir, const std::string& data, int points,
                const std::string& name) {
    std::string script;
    for (int i = 0; i < points; ++i) script += std::to_string(6.0 + 0.1 * i) + " event IncreaseOnePoint\n";
    script += "38.0 type NameInput " + name + "\n38.5 click SaveBtn\n";
    const std::string path = dir.file("save.script");
    engine::files::WriteAtomic(path, script);
    sim::Options o;
    o.scene = 1;
    o.seconds = 40;
    o.traceUi = true;
    o.script = path;
    o.dataDir = data;
    return RunSim(o);
}

// The scores the kept replay files of level 1 name, and checks that each names its own file's row.
std::multiset<int> KeptScores(const std::string& data) {
    std::multiset<int> scores;
    const fs::path folder = fs::path(data) / "replays";
    if (!fs::exists(folder)) return scores;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string error;
        const auto replay =
            engine::DecodeReplay(engine::files::Read(entry.path().string()).value_or(""), error);
        EXPECT_TRUE(replay) << entry.path() << ": " << error;
        if (!replay) continue;
        EXPECT_EQ(entry.path().filename().string(), "level1-" + replay->Info("row") + ".ifr");
        scores.insert(std::stoi(replay->Info("score")));
    }
    return scores;
}

// The score rows level 1's board shows after a save: "text Score N" lines after the save.
std::multiset<int> BoardScores(const Trace& t) {
    std::multiset<int> scores;
    const int saved = t.Find("active PlayerInfoPanel 0");
    for (int line : t.All("text Score ", saved)) scores.insert(std::stoi(t.What(line).substr(11)));
    return scores;
}

TEST(ReplayKeepingSimTest, ReplaysStayWithTheTopFiveAndPlayToTheirScores) {
    testing_support::TempDir dir;
    const std::string data = dir.file("data");
    // Scores 2, 5, 3, 6, 4: five rows with replays. Then 7 pushes 2 out; 1 never gets in.
    const int points[] = {2, 5, 3, 6, 4, 7, 1};
    const std::multiset<int> expected[] = {
        {2}, {2, 5}, {2, 3, 5}, {2, 3, 5, 6}, {2, 3, 4, 5, 6}, {3, 4, 5, 6, 7}, {3, 4, 5, 6, 7}};
    for (size_t i = 0; i < std::size(points); ++i) {
        const Trace t = SaveScore(dir, data, points[i], "Player" + std::to_string(i));
        ASSERT_EQ(t.code, 0) << t.err;
        ASSERT_GE(t.Find("active PlayerInfoPanel 0"), 0) << "saved";
        EXPECT_EQ(BoardScores(t), expected[i]) << "the board after save " << i;
        EXPECT_EQ(KeptScores(data), expected[i]) << "the replays after save " << i;
    }

    // Each kept replay plays back to its own row's score.
    for (const auto& entry : fs::directory_iterator(fs::path(data) / "replays")) {
        std::string error;
        const auto replay = engine::DecodeReplay(*engine::files::Read(entry.path().string()), error);
        ASSERT_TRUE(replay) << error;
        sim::Options play;
        play.replay = entry.path().string();
        const Trace t = RunSim(play);
        ASSERT_EQ(t.code, 0) << t.err;
        EXPECT_EQ(t.What(static_cast<int>(t.lines.size()) - 1), "run end score " + replay->Info("score"));
    }
}

TEST(ReplayKeepingSimTest, AReplayThatIsNotItsRowsAnyMoreIsDroppedAndTheScoresStay) {
    testing_support::TempDir dir;
    const std::string data = dir.file("data");
    ASSERT_EQ(SaveScore(dir, data, 4, "Ann").code, 0);
    ASSERT_EQ(SaveScore(dir, data, 6, "Bob").code, 0);
    ASSERT_EQ(KeptScores(data), (std::multiset<int>{4, 6}));
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(data) / "replays"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    // Ann's file damaged; Bob's replaced by Ann's run, as a database replaced after damage would give
    // Bob's id to another row.
    const std::string ann = *engine::files::Read(files[0].string());
    ASSERT_TRUE(engine::files::WriteAtomic(files[1].string(), ann));
    ASSERT_TRUE(engine::files::WriteAtomic(files[0].string(), ann.substr(0, ann.size() / 2)));

    const Trace t = SaveScore(dir, data, 5, "Cid");
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_EQ(BoardScores(t), (std::multiset<int>{4, 5, 6})) << "no score lost";
    EXPECT_EQ(KeptScores(data), (std::multiset<int>{5})) << "only Cid's own replay is left";
}

}  // namespace
