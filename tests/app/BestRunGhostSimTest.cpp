// Racing the best run, through icefloe-sim on a data folder whose level has a kept run: the run's
// walrus only shows, it never touches the world. A level played (by the autopilot or a script) with
// "Race your best run" on traces the same, line for line, as with it off, but for the lines of the
// ghost's own marker; watching a replay shows no ghost; a kept run without its path (an older file)
// gives no ghost and says so in the log, and the level plays on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SimTrace.h"
#include "engine/Files.h"
#include "engine/Replay.h"
#include "engine/Settings.h"
#include "support/Fixture.h"

namespace {

namespace fs = std::filesystem;
using sim_testing::RunSim;
using sim_testing::Trace;

// A data folder where `level` has one saved score, "Ann"'s, with its run kept: the walrus slid aside
// and scored three points.
std::string SaveARun(const testing_support::TempDir& dir, int level) {
    const std::string data = dir.file("saved");
    sim::Options o;
    o.scene = level;
    o.seconds = 40;
    o.traceUi = true;
    o.script = ICEFLOE_SOURCE_DIR "/tests/data/sim/slide_aside.script";
    o.dataDir = data;
    const Trace t = RunSim(o);
    EXPECT_EQ(t.code, 0) << t.err;
    EXPECT_GE(t.Find("active PlayerInfoPanel 0"), 0) << "the score was saved";
    return data;
}

std::string KeptFile(const std::string& data, int level) {
    return (fs::path(data) / "replays" / ("level" + std::to_string(level) + "-1.ifr")).string();
}

// A copy of the data folder `from` with the setting as given.
std::string WithSetting(const testing_support::TempDir& dir, const std::string& from, const std::string& name,
                        bool race) {
    const std::string to = dir.file(name);
    fs::copy(from, to, fs::copy_options::recursive);
    engine::SettingsStore store(engine::SettingsStore::PathIn(to));
    store.Load();
    store.SetInt("RaceBestRun", race ? 1 : 0);
    EXPECT_TRUE(store.Save());
    return to;
}

bool IsGhostLine(const Trace& t, int line) {
    return t.What(line).find(" Ghost") != std::string::npos;
}

std::vector<std::string> WorldLines(const Trace& t) {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(t.lines.size()); ++i)
        if (!IsGhostLine(t, i)) out.push_back(t.lines[static_cast<size_t>(i)]);
    return out;
}

struct RaceCase {
    const char* name;
    int level;
    unsigned long long seed;
    const char* script;  // empty: the autopilot plays
    double seconds;
};

void PrintTo(const RaceCase& c, std::ostream* os) {
    *os << c.name;
}

class GhostLeavesTheWorldAlone : public testing::TestWithParam<RaceCase> {};

TEST_P(GhostLeavesTheWorldAlone, TheTraceIsTheSameWithAndWithoutIt) {
    const RaceCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string saved = SaveARun(dir, c.level);
    if (HasFailure()) return;
    std::string error;
    const auto kept = engine::DecodeReplay(engine::files::Read(KeptFile(saved, c.level)).value_or(""), error);
    ASSERT_TRUE(kept) << error;
    ASSERT_GT(kept->path.size(), 100u) << "the kept run noted its path";

    auto run = [&](const std::string& data) {
        sim::Options o;
        o.scene = c.level;
        o.seed = c.seed;
        o.seconds = c.seconds;
        o.traceUi = o.traceSpawns = true;
        o.autopilot = std::string(c.script).empty();
        if (!o.autopilot) o.script = ICEFLOE_SOURCE_DIR "/tests/data/sim/" + std::string(c.script);
        o.dataDir = data;
        return RunSim(o);
    };
    const Trace with = run(WithSetting(dir, saved, "on", true));
    const Trace without = run(WithSetting(dir, saved, "off", false));
    ASSERT_EQ(with.code, 0) << with.err;
    ASSERT_EQ(without.code, 0) << without.err;
    EXPECT_FALSE(with.All("text GhostMarkerTxt").empty()) << "the ghost raced along";
    EXPECT_TRUE(without.All("text Ghost").empty());

    const std::vector<std::string> a = WorldLines(with), b = WorldLines(without);
    ASSERT_GT(b.size(), 40u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(
    LevelsAndSeeds, GhostLeavesTheWorldAlone,
    testing::Values(RaceCase{"Level1Seed4", 1, 4, "", 120}, RaceCase{"Level2Seed13", 2, 13, "", 120},
                    RaceCase{"Level4Seed7", 4, 7, "", 120}, RaceCase{"Level5Seed4", 5, 4, "", 120},
                    // By hand: touches, the key, the minigame, pauses, a fall.
                    RaceCase{"Level1Scripted", 1, 1, "replay_mixed.script", 60},
                    RaceCase{"Level3Scripted", 3, 9, "replay_mixed.script", 60}),
    [](const testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

TEST(BestRunGhostSimTest, WatchingAReplayShowsNoGhost) {
    testing_support::TempDir dir;
    const std::string saved = SaveARun(dir, 1);
    if (HasFailure()) return;
    sim::Options play;
    play.replay = KeptFile(saved, 1);
    play.dataDir = WithSetting(dir, saved, "on", true);
    play.traceUi = true;
    const Trace t = RunSim(play);
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_EQ(t.What(static_cast<int>(t.lines.size()) - 1), "run end score 3");
    EXPECT_TRUE(t.All("text Ghost").empty()) << "no marker";
}

TEST(BestRunGhostSimTest, AKeptRunWithoutItsPathGivesNoGhostAndSaysSo) {
    testing_support::TempDir dir;
    const std::string saved = SaveARun(dir, 1);
    if (HasFailure()) return;
    const std::string data = WithSetting(dir, saved, "on", true);
    // As an older game kept it: the same run without the path.
    std::string error;
    auto replay = engine::DecodeReplay(engine::files::Read(KeptFile(data, 1)).value_or(""), error);
    ASSERT_TRUE(replay) << error;
    replay->path.clear();
    ASSERT_TRUE(engine::files::WriteAtomic(KeptFile(data, 1), engine::EncodeReplay(*replay)));

    sim::Options o;
    o.scene = 1;
    o.seconds = 12;
    o.traceUi = true;
    o.autopilot = true;
    o.dataDir = data;
    const Trace t = RunSim(o);
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_GE(
        t.Find("log info The best run of level 1 was kept without its path: there is no walrus of it to "
               "race"),
        0)
        << t.out;
    EXPECT_TRUE(t.All("text Ghost").empty());
    EXPECT_TRUE(t.All("log error").empty()) << t.out;
    EXPECT_TRUE(fs::exists(KeptFile(data, 1))) << "the kept run stays for watching";
}

}  // namespace
