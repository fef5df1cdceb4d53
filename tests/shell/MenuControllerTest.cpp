// The menu's start-up: the stored volumes reach the mixer, then the score database opens; the sound
// registry closes it at quit.
#include <gtest/gtest.h>

#include <cmath>

#include "content/Game.h"
#include "content/Sounds.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreFixture.h"
#include "scores/ScoreQueries.h"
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
    ASSERT_TRUE(SQLiteHelper::connection);
    EXPECT_TRUE(engine::files::Exists(data.file("SHS.db")));
    EXPECT_NO_THROW(icefloe::ScoreQueries::TopFive(SQLiteHelper::Shared(), 1));

    // Back in the menu: a new connection replaces the old one.
    const std::weak_ptr<icefloe::DatabaseConnection> first = SQLiteHelper::connection;
    engine().scenes().LoadScene(content::MenuSceneIndex);
    Step(2);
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
    Step();
    EXPECT_NEAR(Decibels(content::MusicGroup()), 0.0f, 1e-4);
    ASSERT_TRUE(SQLiteHelper::connection) << "opening reads nothing";
    EXPECT_THROW(icefloe::ScoreQueries::TopFive(SQLiteHelper::Shared(), 1), icefloe::DatabaseError);
    Step(10);
    EXPECT_FALSE(engine().quitRequested());
}

}  // namespace
