// Every screen of the game as a player meets it, at four window sizes: the welcome, the main menu, the
// level selection at each of its levels, the settings, the about page, the scoreboards with rows, the
// administrator's popup and view, a level's HUD, the pause menu and the end screen with the player's
// own saved row. Each is checked on the frame the painter drew (ScreenChecks) and clicked through as a
// player would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Names.h"
#include "engine/Configuration.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreQueries.h"

namespace {

using desktop::DrawnWidget;
using desktop_testing::FullyShownText;
using desktop_testing::GameWindowTest;

struct WindowSize {
    int width, height;
    // The size is the display's, and the window opens on it as the game opens it (fitting it).
    bool display = false;
};

class ScreensTest : public GameWindowTest, public ::testing::WithParamInterface<WindowSize> {
  protected:
    // The texts of the record that are fully shown and named `object`.
    std::vector<const DrawnWidget*> Shown(const std::string& object) {
        std::vector<const DrawnWidget*> out;
        for (const auto& w : record().widgets)
            if (w.object == object && FullyShownText(record(), w)) out.push_back(&w);
        return out;
    }
    // The stars drawn on the card in view (pictures named Star1 to Star3 under it).
    int StarsOnCard(const std::string& cardPath) {
        int stars = 0;
        for (const auto& w : record().widgets)
            if (w.path.rfind(cardPath + "/", 0) == 0 && w.sprite == "Star" && w.rect.width > 1) ++stars;
        return stars;
    }
    // The selected level's card: its title reads "Level n" and it shows its stars or its lock.
    void ExpectCard(int level, int stars, bool locked) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto titles = Shown("LevelTitle");
        ASSERT_EQ(titles.size(), 1u) << "one card in view";
        EXPECT_EQ(titles[0]->text, "Level " + std::to_string(level));
        const std::string card = titles[0]->path.substr(0, titles[0]->path.rfind('/'));
        EXPECT_EQ(card.substr(card.rfind('/') + 1), "Level" + std::to_string(level) + "Card");
        EXPECT_EQ(StarsOnCard(card), stars);
        const auto lockText = Shown("LockText");
        EXPECT_EQ(lockText.size(), locked ? 1u : 0u);
        const auto counter = Shown(icefloe::names::LevelCounter);
        ASSERT_EQ(counter.size(), 1u);
        EXPECT_EQ(counter[0]->text, std::to_string(level) + "/5");
        const DrawnWidget* play = Drawn(icefloe::names::PlayLevelBtn);
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->usable, !locked);
    }
    void Step() { Frames(20); }
};

// Stars of 3 and 1 make 4: levels 1 to 3 are open, 4 (6 stars) and 5 (9 stars) locked.
const char* kSettings = R"({"ints": {"Level1Stars": 3, "Level2Stars": 1, "RememberEmail": 1}})";

TEST_P(ScreensTest, EveryScreenReadsAndTakesClicksWhereItShowsThem) {
    if (GetParam().display) {
        OpenOnDisplay(GetParam().width, GetParam().height, kSettings);
        if (IsSkipped() || HasFatalFailure()) return;
        ExpectWindowOnDisplay();
    } else {
        Open(GetParam().width, GetParam().height, kSettings);
    }
    if (IsSkipped()) return;

    // The welcome over the main menu: a click on its text or beside its buttons reaches nothing behind.
    ASSERT_TRUE(Active(icefloe::names::FirstRunPanel));
    CheckScreen("welcome");
    const DrawnWidget* text = Drawn("FirstRunText");
    ASSERT_NE(text, nullptr);
    ClickAt(text->rect.x + text->rect.width / 2, text->rect.y + text->rect.height / 2);
    Click(icefloe::names::FirstRunOkBtn);
    EXPECT_FALSE(Active(icefloe::names::FirstRunPanel));
    for (const char* screen : {"About", "LevelSelection", "Scoreboards", "Settings"})
        EXPECT_FALSE(Active(screen)) << screen << " opened behind the welcome";
    ASSERT_TRUE(Active(icefloe::names::MainMenu));
    CheckScreen("main-menu");

    // The level selection, stepped through every level and round to the first again.
    Click(icefloe::names::PlayBtn);
    ASSERT_TRUE(Active(icefloe::names::LevelSelection));
    Step();
    const int stars[] = {3, 1, 0, 0, 0};
    for (int level = 1; level <= 5; ++level) {
        ExpectCard(level, stars[level - 1], level >= 4);
        CheckScreen("level-select-" + std::to_string(level));
        Click(icefloe::names::NextLevelBtn);
        Step();
    }
    ExpectCard(1, 3, false);
    Click(icefloe::names::PrevLevelBtn);
    Step();
    ExpectCard(5, 0, true);
    Click(icefloe::names::NextLevelBtn);
    Step();
    Click(icefloe::names::BackBtn);

    Click(icefloe::names::SettingsBtn);
    ASSERT_TRUE(Active("Settings"));
    CheckScreen("settings");
    // The graphics page, and back from it to the settings.
    Click("GraphicsBtn");
    ASSERT_TRUE(Active("Graphics"));
    EXPECT_FALSE(Active("Settings"));
    CheckScreen("graphics");
    Click(icefloe::names::BackBtn);
    ASSERT_TRUE(Active("Settings"));
    Click(icefloe::names::BackBtn);
    Click(icefloe::names::AboutBtn);
    ASSERT_TRUE(Active("About"));
    CheckScreen("about");
    Click(icefloe::names::BackBtn);

    // The scoreboards, with rows: a long name is cut short, never spills over its row.
    auto& db = icefloe::SQLiteHelper::Shared();
    icefloe::ScoreQueries::StoreResult(db, 1, "Ann", "ann@ice.no", 21);
    icefloe::ScoreQueries::StoreResult(db, 1, "Bartholomew Longname-Icewalker", "", 17);
    icefloe::ScoreQueries::StoreResult(db, 1, "Cy", "", 9);
    icefloe::ScoreQueries::StoreResult(db, 2, "Di", "", 4);
    Click(icefloe::names::ScoresBtn);
    ASSERT_TRUE(Active(icefloe::names::Scoreboards));
    Step();
    CheckScreen("scoreboards");
    Click("BoardTab2");
    Step();
    CheckScreen("scoreboards-level-2");
    Click(icefloe::names::AdminBtn);
    ASSERT_TRUE(Active(icefloe::names::PwdPopup));
    CheckScreen("admin-popup");
    // Nothing behind the popup takes a click; the back key closes the popup only.
    const DrawnWidget* tab = Drawn("BoardTab3");
    ASSERT_NE(tab, nullptr);
    ClickAt(tab->rect.x + tab->rect.width / 2, tab->rect.y + tab->rect.height / 2);
    EXPECT_TRUE(Active("Board2"));
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(Active(icefloe::names::PwdPopup));
    EXPECT_TRUE(Active(icefloe::names::Scoreboards));
    Click(icefloe::names::AdminBtn);
    Click(icefloe::names::InputPassword);
    Type(desktop_testing::SourceAdminPassword());
    Click(icefloe::names::OkBtn);
    ASSERT_TRUE(Active(icefloe::names::AdminViewPanel));
    Step();
    CheckScreen("admin-view");
    Click(icefloe::names::BackBtn);
    ASSERT_TRUE(Active(icefloe::names::MainMenu));

    // Level 1: its HUD over the running game, once the start countdown is over.
    Click(icefloe::names::PlayBtn);
    Click(icefloe::names::PlayLevelBtn);
    ASSERT_TRUE(FramesUntil([&] { return engine().scenes().GetActiveScene().buildIndex() == 1; }, 300));
    ASSERT_TRUE(FramesUntil([] { return Active(icefloe::names::PauseBtn); }, 200, 1.0f / 20));
    Frames(40, 1.0f / 20);
    CheckScreen("level-hud");

    // The pause menu, and the back key in it.
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(Active(icefloe::names::PausePanel));
    CheckScreen("pause");
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(Active(icefloe::names::PausePanel));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // The end screen: the back key pauses nothing behind it; a saved score shows highlighted.
    for (int point = 0; point < 6; ++point)
        icefloe::EventManager::TriggerEvent(icefloe::events::IncreaseOnePoint);
    Frames(5);
    icefloe::EventManager::TriggerEvent(icefloe::events::TimeOver);
    Frames(10);
    ASSERT_TRUE(Active(icefloe::names::GameOverPanel));
    CheckScreen("end-screen");
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(Active(icefloe::names::PausePanel));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Click(icefloe::names::NameInput);
    Type("Ann");
    Click(icefloe::names::EmailInput);
    Type("ann@ice.no");
    Click(icefloe::names::SaveBtn);
    Frames(10);
    ASSERT_TRUE(Active(icefloe::names::ScoreboardView)) << "the form did not save";
    Frames(240);  // the stars play in
    CheckScreen("end-screen-board");
    bool highlighted = false;
    for (const auto& w : record().widgets)
        highlighted = highlighted || (w.sprite == "HighlightRow" && w.hasPicture);
    EXPECT_TRUE(highlighted) << "the player's own row";

    // Again: the level starts over with game time moving.
    Click(icefloe::names::RetryBtn);
    ASSERT_TRUE(
        FramesUntil([] { return Active(icefloe::names::PauseBtn) && engine::Time::timeScale() == 1.0f; }, 200,
                    1.0f / 20));
    const float at = engine::Time::timeSinceLevelLoad();
    Frames(10, 1.0f / 20);
    EXPECT_GT(engine::Time::timeSinceLevelLoad(), at);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreensTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{800, 600},
                                           WindowSize{1920, 1080}, WindowSize{1024, 768}),
                         [](const ::testing::TestParamInfo<WindowSize>& size) {
                             return std::to_string(size.param.width) + "x" +
                                    std::to_string(size.param.height);
                         });

// A phone held sideways, where the canvas keeps its controls a finger wide and lays itself out anew;
// the frames are also checked for the sizes a finger and an eye need. 616 x 317 makes the least
// canvas the compact placements are made for (1400 x 720 units).
INSTANTIATE_TEST_SUITE_P(SmallWindowSizes, ScreensTest,
                         ::testing::Values(WindowSize{844, 390}, WindowSize{640, 360}, WindowSize{616, 317}),
                         [](const ::testing::TestParamInfo<WindowSize>& size) {
                             return std::to_string(size.param.width) + "x" +
                                    std::to_string(size.param.height);
                         });

// Displays of their own, the window opening on each as the game opens it: whole on the display, 16:9
// as far as the display allows, every control in reach (an upright screen too).
INSTANTIATE_TEST_SUITE_P(Displays, ScreensTest,
                         ::testing::Values(WindowSize{800, 600, true}, WindowSize{1366, 768, true},
                                           WindowSize{720, 1280, true}),
                         [](const ::testing::TestParamInfo<WindowSize>& size) {
                             return std::to_string(size.param.width) + "x" +
                                    std::to_string(size.param.height);
                         });

}  // namespace
