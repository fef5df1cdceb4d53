// The whole game headless from the scripts in tests/data/sim: a score saved after a real game over,
// and the round trip from the menu into level 1 and back to the level selection.
#include <gtest/gtest.h>

#include "SimTrace.h"
#include "engine/Settings.h"
#include "support/Fixture.h"

namespace {

using sim_testing::RunSim;
using sim_testing::Trace;

sim::Options Script(int scene, double seconds, const std::string& script, const std::string& dataDir) {
    sim::Options o = sim_testing::ScriptRun(scene, seconds, script);
    o.dataDir = dataDir;
    return o;
}

TEST(GameRoundTripSimTest, AScoreSavedAfterTheTimeRunsOutShowsHighlightedOnTheBoard) {
    testing_support::TempDir data;
    const Trace t = RunSim(Script(1, 40, "score_entry.script", data.path()));
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_TRUE(t.All("log error").empty()) << t.out;
    const int over = t.Find("event TimeOver");
    ASSERT_GE(over, 0);
    const int typed = t.Find("text NameInputTxt Zoë \"O'Brien\"; DROP TABLE Level1;--", over);
    ASSERT_GT(typed, over);
    const int saved = t.Find("active PlayerInfoPanel 0", typed);
    ASSERT_GT(saved, typed);
    for (const char* what :
         {"active ScoreboardView 1", "text Rank #1", "text Name Zoë \"O'Brien\"; DROP TABLE Level1;--",
          "text Score 3", "image ScoreRow HighlightRow"})
        EXPECT_GT(t.Find(what, saved), saved) << what;
}

TEST(GameRoundTripSimTest, FromTheMenuIntoALevelAndBackToTheNewStarsAndOpenedLevels) {
    testing_support::TempDir data;
    const Trace t = RunSim(Script(0, 43, "menu_round_trip.script", data.path()));
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_TRUE(t.All("log error").empty()) << t.out;
    // Into level 1 through the level selection and the loading screen, with the level music.
    const int selection = t.Find("active LevelSelection 1");
    ASSERT_GE(selection, 0);
    EXPECT_GE(t.Find("active Lock1 0", selection), 0) << "level 1 is always open";
    const int loading = t.Find("active LoadingScreen 1", selection);
    EXPECT_TRUE(t.All("active Lock2 0", selection, loading).empty()) << "level 2 is locked at first";
    ASSERT_GT(loading, selection);
    EXPECT_GE(t.Find("sound play CheerfulWhistle", selection), 0);
    const int level = t.Find("scene 1", loading);
    ASSERT_GT(level, loading);
    // Fifteen points: two stars; the best count is kept at once.
    const int over = t.Find("event TimeOver", level);
    ASSERT_GT(over, level);
    EXPECT_GE(t.Find("text ScoreTxt 15", level), 0);
    EXPECT_GT(t.Find("active Star2 1", over), over);
    EXPECT_EQ(t.Find("sound play Fanfare", over), -1) << "no third star";
    EXPECT_GT(t.Find("image ScoreRow HighlightRow", over), over);
    // Back on the level selection: two stars in all, level 2 opened, level 3 still locked.
    const int menu = t.Find("scene 0", over);
    ASSERT_GT(menu, over);
    const int back = t.Find("active LevelSelection 1", menu);
    ASSERT_GT(back, menu);
    EXPECT_EQ(t.Find("active MainMenu 1", menu), -1) << "the menu opened on the level selection";
    EXPECT_GT(t.Find("text StarCounter 2", menu), menu);
    EXPECT_GT(t.Find("active Lock2 0", menu), menu);
    EXPECT_EQ(t.Find("active Lock3 0", menu), -1);
    EXPECT_GT(t.Find("text LevelCounter 2/5", back), back);

    // The star count and the name are in the settings file.
    engine::SettingsStore store(data.file("settings.json"));
    store.Load();
    EXPECT_EQ(store.GetInt("Level1Stars"), 2);
    EXPECT_EQ(store.GetString("Name"), "Ann");
    EXPECT_EQ(store.GetInt("LevelSelect", -1), 0);
}

}  // namespace
