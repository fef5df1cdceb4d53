// Where the browser keeps nothing the game writes, the main menu says so once in a run, after the
// welcome has gone; where the data folder is kept, never.
#include <gtest/gtest.h>

#include <memory>

#include "content/Game.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "scores/ScoreFixture.h"
#include "shell/BackButtonController.h"
#include "shell/StorageNotice.h"
#include "support/FakeKeeper.h"
#include "support/Fixture.h"

namespace {

using icefloe::PressButton;
namespace names = icefloe::names;

// The tests start the packaged game at its main menu with a chosen data keeper, press buttons by
// name and check whether the storage notice is on screen. Start() makes a new game, and so a new
// run, while the data folder belongs to the fixture and carries over between runs in one test. A
// few frames are stepped after each press so the menu can react before the next check.
class StorageNoticeTest : public ::testing::Test {
  protected:
    void Start(engine::DataKeeper* keeper) {
        auto options = score_testing::PackagedGameOptions(data.path());
        options.keeper = keeper;
        game = std::make_unique<headless::HeadlessGame>(options);
        content::RegisterGame();
        game->engine().LoadFirstScene(content::MenuSceneIndex);
        game->Step(2);
    }
    bool NoticeShown() {
        // A notice that can't be found and one that is inactive, itself or through a parent, both
        // count as not shown.
        const engine::GameObject* notice = score_testing::FindAny(names::StorageNotice);
        return notice && notice->activeInHierarchy();
    }

    testing_support::TempDir data;
    testing_support::FakeKeeper unkept{false};
    // Declared last so it is destroyed first: the game is handed a pointer to `unkept` and works
    // in `data`.
    std::unique_ptr<headless::HeadlessGame> game;
};

TEST_F(StorageNoticeTest, ShowsOnceWhenTheWelcomeHasGone) {
    Start(&unkept);
    EXPECT_FALSE(NoticeShown()) << "not under the welcome";
    ASSERT_TRUE(PressButton(names::FirstRunOkBtn));
    game->Step(2);
    EXPECT_TRUE(NoticeShown());
    ASSERT_TRUE(PressButton(names::StorageNoticeOkBtn)) << "its button can be reached";
    game->Step(2);
    EXPECT_FALSE(NoticeShown());
    ASSERT_TRUE(PressButton(names::PlayBtn));
    game->Step(2);
    ASSERT_TRUE(PressButton(names::BackBtn));
    game->Step(2);
    EXPECT_FALSE(NoticeShown());
}

TEST_F(StorageNoticeTest, LeavingTheMenuCountsAsSeenForTheRestOfTheRun) {
    Start(&unkept);
    ASSERT_TRUE(PressButton(names::FirstRunOkBtn));
    game->Step(2);
    ASSERT_TRUE(NoticeShown());
    ASSERT_TRUE(PressButton(names::SettingsBtn));
    game->Step(2);
    ASSERT_TRUE(PressButton(names::BackBtn));
    game->Step(2);
    EXPECT_FALSE(NoticeShown());
    // The menu loaded again (back from a level) in the same run.
    game->engine().scenes().LoadScene(content::MenuSceneIndex);
    game->Step(3);
    // The welcome may or may not come up again here. If it does it is dismissed, so that it can't
    // be what holds the notice back.
    if (PressButton(names::FirstRunOkBtn)) game->Step(2);
    EXPECT_FALSE(NoticeShown());

    // A new run says it again.
    game.reset();
    Start(&unkept);
    ASSERT_TRUE(PressButton(names::FirstRunOkBtn));
    game->Step(2);
    EXPECT_TRUE(NoticeShown());
}

TEST_F(StorageNoticeTest, AKeptDataFolderShowsNoNotice) {
    testing_support::TempDir kept;
    testing_support::FakeKeeper keeper(data.path(), kept.path());
    // A null keeper and one that keeps files must both stay silent. The fake's copy is never ended
    // here, so a question still waiting must not be taken for a "no".
    for (engine::DataKeeper* platform :
         {static_cast<engine::DataKeeper*>(nullptr), static_cast<engine::DataKeeper*>(&keeper)}) {
        Start(platform);
        ASSERT_TRUE(PressButton(names::FirstRunOkBtn));
        game->Step(30);
        EXPECT_FALSE(NoticeShown());
        // The game is a fixture member and would outlive the local `keeper`, so it is let go here.
        game.reset();
    }
}

}  // namespace
