// Watching a kept replay in the real window on the virtual display: a score saved by a run of level 1
// (played by icefloe-sim on the same data folder) keeps its replay; watched, its level plays the run
// again to the row's score under the bar that names the player, whose 4x plays four recorded frames
// a drawn frame and whose pause holds the run, both pressed as a player's mouse would; when the run
// is over nothing of it is stored (no row, no star) and the player's own settings are as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ScreenFixture.h"
#include "content/Replays.h"
#include "core/SettingsKeys.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "level/ScoreService.h"
#include "scores/ReplayStore.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreQueries.h"

namespace {

class ReplayWatchTest : public desktop_testing::GameWindowTest {
  protected:
    // Level 1 played by hand (tilts, jumps, the minigame, pauses, a fall into the sea) and its score
    // saved as "Ann", by the headless runner on the data folder the window then opens.
    void SaveARun() {
        const auto script = engine::files::Read(ICEFLOE_SOURCE_DIR "/tests/data/sim/replay_mixed.script");
        ASSERT_TRUE(script);
        const std::string path = dir_.file("save.script");
        ASSERT_TRUE(
            engine::files::WriteAtomic(path, *script + "52.0 type NameInput Ann\n52.5 click SaveBtn\n"));
        const std::string log = dir_.file("sim.log");
        const std::string command =
            std::string(ICEFLOE_BINARY_DIR "/bin/icefloe-sim --scene 1 --seconds 55") +
            " --trace-ui --script " + path + " --data-dir " + dir_.file("data") + " > " + log;
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string trace = engine::files::Read(log).value_or("");
        ASSERT_NE(trace.find("active PlayerInfoPanel 0"), std::string::npos) << "the score was saved:\n"
                                                                             << trace;
    }

    static engine::Text* TextOf(const std::string& object) {
        engine::GameObject* o = engine::GameObject::Find(object);
        return o ? o->GetComponent<engine::Text>() : nullptr;
    }
};

TEST_F(ReplayWatchTest, AKeptRunPlaysToItsRowsScoreAndLeavesNothingStored) {
    SaveARun();
    if (HasFatalFailure()) return;
    // The joystick chosen by the one watching: the replay steers as it was recorded, by tilting.
    Open(844, 390, R"({"ints": {"FirstRun": 1, "RememberJoy": 1}})");
    if (IsSkipped() || HasFatalFailure()) return;
    Frames(10);
    auto& db = icefloe::SQLiteHelper::Shared();
    const auto rows = icefloe::ScoreQueries::TopFive(db, 1);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].player_name, "Ann");
    const auto replay = icefloe::ReplayStore::Load(1, rows[0]);
    ASSERT_TRUE(replay) << "the row keeps its replay";

    content::WatchReplay(engine(), *replay, rows[0].player_name);
    ASSERT_TRUE(FramesUntil([this] { return Drawn("WatchSpeed4Btn") != nullptr; }, 600));
    ASSERT_NE(TextOf("WatchLabel"), nullptr);
    EXPECT_EQ(TextOf("WatchLabel")->text(), "Replay: Ann");
    EXPECT_EQ(icefloe::settings::RememberJoy.Get(), 0) << "as recorded";
    CheckScreen("replay-watch");

    Click("WatchSpeed4Btn");
    size_t before = engine().replayFrame();
    Frames(10);
    EXPECT_EQ(engine().replayFrame() - before, 40u) << "4x: four recorded frames a drawn one";

    Click("WatchPauseBtn");
    EXPECT_EQ(TextOf("WatchPauseBtnTxt")->text(), "Play");
    before = engine().replayFrame();
    Frames(20);
    EXPECT_EQ(engine().replayFrame(), before) << "paused";
    Click("WatchPauseBtn");
    Frames(10);
    EXPECT_GT(engine().replayFrame(), before);

    ASSERT_TRUE(FramesUntil([this] { return !engine().replayPlaying(); }, 2000));
    const auto* score = engine::FindObjectOfType<icefloe::ScoreService>();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->score, rows[0].score) << "the row's own score";
    Frames(400);
    EXPECT_FALSE(Active("WatchBar")) << "the end screen's own ways out";
    EXPECT_TRUE(Active("GameOverPanel"));
    EXPECT_FALSE(Active("PlayerInfoPanel")) << "no form to save a replay's score";
    CheckScreen("replay-over");
    EXPECT_EQ(icefloe::ScoreQueries::TopFive(db, 1), rows) << "no row added";
    EXPECT_EQ(engine::Settings::GetInt(icefloe::settings::LevelStars::Name(1), 0), 0) << "no star won";
    EXPECT_EQ(icefloe::settings::RememberJoy.Get(), 1) << "the watcher's own setting is back";

    Click("GameOverMenuBtn");
    EXPECT_TRUE(FramesUntil([] { return engine::Scenes::ActiveIndex() == 0; }, 600)) << "back to the menu";
}

TEST_F(ReplayWatchTest, LeavingMidRunGoesBackToTheMenuWithTheWatchersSettings) {
    SaveARun();
    if (HasFatalFailure()) return;
    Open(1280, 720, R"({"ints": {"FirstRun": 1, "RememberJoy": 1}})");
    if (IsSkipped() || HasFatalFailure()) return;
    Frames(10);
    const auto rows = icefloe::ScoreQueries::TopFive(icefloe::SQLiteHelper::Shared(), 1);
    ASSERT_EQ(rows.size(), 1u);
    const auto replay = icefloe::ReplayStore::Load(1, rows[0]);
    ASSERT_TRUE(replay);
    content::WatchReplay(engine(), *replay, rows[0].player_name);
    ASSERT_TRUE(FramesUntil([this] { return Drawn("WatchLeaveBtn") != nullptr; }, 600));
    // Once the countdown is over (the recorded player pauses only later, 8 s in).
    ASSERT_TRUE(FramesUntil([this] { return Drawn("PauseBtn") != nullptr; }, 600));
    // The level's own pause button is the recorded player's: the watcher's press does nothing.
    Click("PauseBtn");
    Frames(5);
    EXPECT_FALSE(Active("PausePanel"));
    EXPECT_TRUE(engine().replayPlaying());
    Click("WatchLeaveBtn");
    EXPECT_FALSE(engine().replayPlaying());
    EXPECT_TRUE(FramesUntil([] { return engine::Scenes::ActiveIndex() == 0; }, 600)) << "back to the menu";
    EXPECT_EQ(icefloe::settings::RememberJoy.Get(), 1);
    EXPECT_EQ(icefloe::ScoreQueries::TopFive(icefloe::SQLiteHelper::Shared(), 1), rows);
}

}  // namespace
