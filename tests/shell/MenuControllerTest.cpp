// The menu's start-up: the stored volumes reach the mixer, then the score database opens; the sound
// registry closes it at quit.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "content/Game.h"
#include "content/Sounds.h"
#include "core/Names.h"
#include "engine/Configuration.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreFixture.h"
#include "scores/ScoreQueries.h"
#include "shell/MenuController.h"
#include "support/Fixture.h"

namespace {

using icefloe::SQLiteHelper;

struct DataFolder {
    testing_support::TempDir data;
};

// The real game with the assets and configuration the build packages.
class MenuControllerTest : protected DataFolder, public testing_support::GameTest {
  protected:
    MenuControllerTest() : GameTest(score_testing::PackagedGameOptions(data.path())) {
        content::RegisterGame();
    }
    float Decibels(engine::AudioMixerGroup& group) {
        float db = 0;
        EXPECT_TRUE(group.audioMixer().GetFloat(group.volumeParameter(), db));
        return db;
    }
};

TEST_F(MenuControllerTest, StartingTheMenuAppliesTheVolumesAndOpensTheScoreDatabase) {
    engine().settings().SetFloat("Volume", 0.25f);
    engine().LoadFirstScene(content::MenuSceneIndex);
    EXPECT_FALSE(SQLiteHelper::connection) << "opened when the menu starts, not when it is built";
    Step();
    EXPECT_NEAR(Decibels(content::MasterGroup()), 20.0f * std::log(0.25f), 1e-4);
    EXPECT_NEAR(Decibels(content::MusicGroup()), 20.0f * std::log(0.5f), 1e-4) << "Music defaults to 0.5";
    EXPECT_FALSE(SQLiteHelper::connection)
        << "the menu's first frame is shown before the board's key is derived";
    EXPECT_FALSE(engine::files::Exists(data.file("SHS.db")));
    Step();
    ASSERT_TRUE(SQLiteHelper::connection) << "opened in the frame after the first";
    EXPECT_TRUE(engine::files::Exists(data.file("SHS.db")));
    EXPECT_NO_THROW(icefloe::ScoreQueries::TopFive(SQLiteHelper::Shared(), 1));

    // Back in the menu: a new connection replaces the old one.
    const std::weak_ptr<icefloe::DatabaseConnection> first = SQLiteHelper::connection;
    engine().scenes().LoadScene(content::MenuSceneIndex);
    Step(3);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(SQLiteHelper::connection);

    // Quitting closes it through the sound registry.
    engine().Shutdown();
    EXPECT_FALSE(SQLiteHelper::connection);
}

TEST_F(MenuControllerTest, AFailingDatabaseLeavesTheMenuWorking) {
    ASSERT_TRUE(engine::files::WriteAtomic(data.file("SHS.db"), "not a database"));
    engine().settings().SetFloat("Music", 1.0f);
    engine().LoadFirstScene(content::MenuSceneIndex);
    Step(2);
    EXPECT_NEAR(Decibels(content::MusicGroup()), 0.0f, 1e-4);
    // The damaged file is kept aside and the packaged copy takes its place.
    EXPECT_EQ(engine::files::Read(data.file("SHS.db.damaged")), "not a database");
    ASSERT_TRUE(SQLiteHelper::connection);
    EXPECT_NO_THROW(icefloe::ScoreQueries::TopFive(SQLiteHelper::Shared(), 1));
    std::filesystem::remove_all(data.file("SHS.db"));
    std::filesystem::create_directory(data.file("SHS.db"));  // nothing the menu could open or replace
    testing_support::LogCapture log;
    engine().scenes().LoadScene(content::MenuSceneIndex);
    Step(3);
    EXPECT_TRUE(log.Contains("The score database could not be opened"));
    Step(10);
    EXPECT_FALSE(engine().quitRequested());
}

// Whatever reads the scores before the board's opening is due (a screen of scores shown in the
// menu's first frame) opens it then and finds the rows: on a first run (the packaged copy installed),
// with a plain database waiting to be moved over, and with one that is there already.
TEST_F(MenuControllerTest, ScoresReadBeforeTheBoardOpensFindItOpened) {
    for (const char* kind : {"first run", "plain waiting", "already there"}) {
        SCOPED_TRACE(kind);
        const std::string plain = data.file("HS.db"), encrypted = data.file("SHS.db");
        std::filesystem::remove(plain);
        std::filesystem::remove(encrypted);
        SQLiteHelper::Close();
        if (std::string(kind) != "first run") {
            // The packaged board, through a menu start of its own, with one result of ours.
            engine().LoadFirstScene(content::MenuSceneIndex);
            Step(2);
            ASSERT_TRUE(SQLiteHelper::connection);
            icefloe::ScoreQueries::StoreResult(SQLiteHelper::Shared(), 2, "Wally", "", 987654);
            SQLiteHelper::Close();
            if (std::string(kind) == "plain waiting") {
                // Our board decrypted into a plain one, as an old version of the game kept it.
                auto db = icefloe::DatabaseConnection::Open(encrypted, SQLiteHelper::DatabaseKey());
                db->Execute("ATTACH DATABASE ? AS plaintext KEY ''", {plain});
                db->Execute("SELECT sqlcipher_export('plaintext');");
                db->Execute("DETACH DATABASE plaintext;");
                db->Close();
                std::filesystem::remove(encrypted);
            }
        }
        engine().scenes().LoadScene(content::MenuSceneIndex);
        // The frame in which the menu starts.
        for (int frame = 0; frame < 3 && !SQLiteHelper::OpeningWaits(); ++frame) Step();
        ASSERT_TRUE(SQLiteHelper::OpeningWaits());
        ASSERT_FALSE(SQLiteHelper::connection);
        const auto best = icefloe::ScoreQueries::Best(SQLiteHelper::Shared(), 2);
        EXPECT_TRUE(engine::files::Exists(encrypted));
        if (std::string(kind) == "first run") {
            EXPECT_TRUE(best.empty() || best.front().score != 987654) << "the packaged board";
        } else {
            ASSERT_FALSE(best.empty());
            EXPECT_EQ(best.front().score, 987654);
        }
        EXPECT_FALSE(engine::files::Exists(plain)) << "moved over into the encrypted board";
        // The opening waiting for the next frame was done then: nothing opens the board twice.
        const std::weak_ptr<icefloe::DatabaseConnection> opened = SQLiteHelper::connection;
        Step(2);
        EXPECT_FALSE(opened.expired());
        EXPECT_EQ(SQLiteHelper::connection, opened.lock());
    }
}

TEST_F(MenuControllerTest, SceneChangesFadeOrGoAtOnceAndTheLevelSelectionOpensOnce) {
    engine().LoadFirstScene(content::MenuSceneIndex);
    Step();
    icefloe::MenuController::NextScene();
    icefloe::MenuController::MiniScene();  // dropped: a fade is running
    RunFor(0.5f);
    EXPECT_EQ(engine().scenes().GetActiveScene().buildIndex(), 1);
    RunFor(0.5f);

    game().audio().ClearRecords();
    icefloe::MenuController::LoadMenuToLevelSelection();
    EXPECT_EQ(game().audio().records().back().clip, "Party") << "the menu music starts at once";
    Step();
    EXPECT_EQ(engine().scenes().GetActiveScene().buildIndex(), 0);
    Step();
    ASSERT_NE(engine::GameObject::Find(icefloe::names::LevelSelection), nullptr);
    EXPECT_EQ(engine::GameObject::Find(icefloe::names::MainMenu), nullptr);
    EXPECT_EQ(engine().settings().GetInt("LevelSelect", -1), 0);

    // The back key presses the showing screen's back button: back to the main menu.
    game().input().PressKey(engine::KeyCode::Escape);
    Step(2);
    EXPECT_NE(engine::GameObject::Find(icefloe::names::MainMenu), nullptr);
    // The next menu start is an ordinary one.
    icefloe::MenuController::BackScene();
    RunFor(0.5f);
    EXPECT_NE(engine::GameObject::Find(icefloe::names::MainMenu), nullptr);
    EXPECT_EQ(engine::GameObject::Find(icefloe::names::LevelSelection), nullptr);
}

TEST_F(MenuControllerTest, TheAboutPageOpensTheConfiguredWebPage) {
    engine().LoadFirstScene(content::MenuSceneIndex);
    Step();
    engine::GameObject::Find(icefloe::names::AboutBtn)->GetComponent<engine::Button>()->Click();
    engine::GameObject::Find("MakerBtn")->GetComponent<engine::Button>()->Click();
    ASSERT_EQ(game().shell().urls.size(), 1u);
    EXPECT_EQ(game().shell().urls[0], engine::Configuration::Current().Get("maker_url").value_or("?"));
    EXPECT_EQ(game().shell().urls[0].rfind("https://", 0), 0u);
}

}  // namespace
