// The menu's scoreboards, the best-score display and the password-guarded administrator view.
#include <gtest/gtest.h>

#include <functional>

#include "ScoreFixture.h"
#include "content/ScoreUi.h"
#include "content/Ui.h"
#include "core/Names.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "level/DifficultyController.h"
#include "scores/AdminScoreService.h"
#include "scores/ScoreBoard.h"
#include "scores/ScoreData.h"
#include "scores/ShowHighestScore.h"

namespace {

using engine::GameObject;
using icefloe::AdminScoreService;
using namespace score_testing;

// Seeds a real score database, builds the menu's boards or a single level's caption over it,
// presses buttons by name and compares what is on screen as plain strings. Rows are stored before
// the boards are first shown, because a board is filled once and does not follow later results.
// The administrator tests go one step further: a button opens the password popup, OK checks the
// typed text, and the right one swaps the user view for a list of all levels. Many of the
// remaining checks concern the password field, which has to be empty again after each way out.
std::string TextOf(const std::string& object) {
    return FindAny(object)->GetComponent<engine::Text>()->text();
}

// The rows of a board as "rank name score", or of the administrator list as "name | email | score".
std::vector<std::string> RowsUnder(const std::string& parent) {
    std::vector<std::string> out;
    for (engine::Transform* child : FindAny(parent)->transform().children()) {
        GameObject& row = child->gameObject();
        // Hidden children are left out, so the result lists what a player could see.
        if (!row.activeSelf()) continue;
        auto text = [](const engine::Ref<GameObject>& o) { return o->GetComponent<engine::Text>()->text(); };
        // The kind of row is told by its component: a board row, an administrator row, or
        // otherwise a plain text such as a level heading.
        if (auto* board = row.GetComponent<icefloe::ScoreBoard>()) {
            out.push_back(text(board->Rank) + " " + text(board->Name) + " " + text(board->Score));
            // Checked inside the helper, so each call that reads a menu board also verifies its
            // look.
            EXPECT_EQ(row.GetComponent<engine::Image>(), nullptr) << "a menu board never highlights";
            EXPECT_EQ(child->localScale(), engine::Vector3::one());
        } else if (auto* data = row.GetComponent<icefloe::ScoreData>()) {
            out.push_back(text(data->Name) + " | " + text(data->Email) + " | " + text(data->Score));
        } else {
            out.push_back(row.GetComponent<engine::Text>()->text());
        }
    }
    return out;
}

// The connection is open before a test body runs, but the scene is not built: a test stores its
// rows first and then calls BuildMenu.
class ScoreboardTest : public ScoreGameTest {
  protected:
    ScoreboardTest() { OpenScores(); }
    void BuildMenu() {
        // Scene 0 is the menu. The main menu is a bare panel here, enough for the scoreboards to
        // be given something to return to.
        LoadScene(0, [] {
            GameObject& canvas = content::ui::MakeCanvas("Canvas");
            GameObject& mainMenu = content::ui::MakeFullPanel(canvas, "MainMenu", engine::Color::black());
            content::BuildScoreboards(canvas, mainMenu);
        });
    }
    // Does what opening the scoreboards from the menu does, then runs a frame so the boards can
    // fill themselves. Rows and captions must be in place before this call.
    void ShowBoards() {
        FindAny(icefloe::names::MainMenu)->SetActive(false);
        FindAny(icefloe::names::Scoreboards)->SetActive(true);
        Step();
    }
    void Click(const std::string& button) { FindAny(button)->GetComponent<engine::Button>()->Click(); }
    // Asks for the whole hierarchy: a panel that is active itself but sits under a hidden parent
    // counts as not shown.
    bool Shown(const std::string& object) { return FindAny(object)->activeInHierarchy(); }
    void TypePassword(const std::string& text) {
        FindAny(icefloe::names::InputPassword)->GetComponent<engine::InputField>()->SetText(text);
    }
    std::string PasswordField() {
        return FindAny(icefloe::names::InputPassword)->GetComponent<engine::InputField>()->text();
    }
};

TEST_F(ScoreboardTest, MenuBoardsShowTheFiveBestAndCaptionsTheBest) {
    int player = 0;
    // The players are numbered in storing order, P1 with 3 up to P8 with 7. The best five are 12,
    // 9, 8, 7 and 6, so P1, P4 and P7 drop out.
    for (int s : {3, 9, 8, 0, 12, 6, 1, 7}) Store(1, Named("P", ++player), "", s);
    Store(2, "Ann", "", 14);
    Store(2, "Bo", "", 9);
    Store(3, "Cy", "", 0);
    BuildMenu();
    // Set before the boards are shown, so that a caption left alone can be told from one that was
    // written.
    FindAny("HighScoreTxt3")->GetComponent<engine::Text>()->SetText("authored");
    ShowBoards();
    EXPECT_EQ(RowsUnder("BoardRows1"),
              (std::vector<std::string>{"#1 P5 12", "#2 P2 9", "#3 P3 8", "#4 P8 7", "#5 P6 6"}));
    EXPECT_FALSE(Shown("Board2")) << "one board at a time, chosen by its tab";
    Click("BoardTab2");
    Step();
    EXPECT_FALSE(Shown("Board1"));
    EXPECT_EQ(RowsUnder("BoardRows2"), (std::vector<std::string>{"#1 Ann 14", "#2 Bo 9"}));
    Click("BoardTab3");
    Step();
    // Level 3 has a row, but its score is 0, and the menu board does not list it.
    EXPECT_TRUE(RowsUnder("BoardRows3").empty());
    EXPECT_EQ(TextOf("HighScoreTxt1"), "HIGHSCORE : 12");
    EXPECT_EQ(TextOf("HighScoreTxt2"), "HIGHSCORE : 14");
    EXPECT_EQ(TextOf("HighScoreTxt3"), "authored") << "no positive score: the caption stays";

    // Filled once: a later result shows at the next menu start.
    Store(2, "Di", "", 30);
    Step(5);
    EXPECT_EQ(RowsUnder("BoardRows2").size(), 2u);
}

TEST_F(ScoreboardTest, InALevelTheBestScoreGoesToTheLevelDirector) {
    Store(2, "Ann", "", 14);
    Store(2, "Bo", "", 9);
    Store(5, "Cy", "", 0);
    // Level 2 has a best score to pass on; level 5 has only a 0, which must leave both the caption
    // and the director's value untouched.
    for (int level : {2, 5}) {
        icefloe::DifficultyController* director = nullptr;
        LoadScene(level, [&director] {
            director =
                &GameObject::Create("DifficultyController").AddComponent<icefloe::DifficultyController>();
            GameObject& canvas = content::ui::MakeCanvas("Canvas");
            auto& text = content::ui::MakeText(canvas, "HighScoreTxt", "authored", {});
            auto& show = text.gameObject().AddComponent<icefloe::ShowHighestScore>();
            show.difficultyController = director;
            show.level = 1;  // not used while there is a level director
        });
        Step();
        // The caption in a level is shorter than the menu's: ": 14" here, "HIGHSCORE : 14" there.
        EXPECT_EQ(TextOf("HighScoreTxt"), level == 2 ? ": 14" : "authored") << level;
        EXPECT_EQ(director->highscore, level == 2 ? 14 : 0) << level;
    }
}

// A board that cannot be read is no board of nobody's scores: its caption says so, with no rows.
TEST_F(ScoreboardTest, WithoutTheDatabaseTheBoardsSayTheyCannotBeRead) {
    // A row exists, so the empty board below comes from the closed connection and not from a lack
    // of scores.
    Store(1, "Ann", "", 14);
    icefloe::SQLiteHelper::Close();
    BuildMenu();
    testing_support::LogCapture log;
    ShowBoards();
    EXPECT_TRUE(RowsUnder("BoardRows1").empty());
    EXPECT_EQ(TextOf("HighScoreTxt1"), "The scores cannot be read now");
    EXPECT_TRUE(log.Contains("the score database is not open"));
}

TEST_F(ScoreboardTest, AWrongPasswordShowsTheErrorForFiveSecondsOfGameTime) {
    BuildMenu();
    ShowBoards();
    Click(icefloe::names::AdminBtn);
    ASSERT_TRUE(Shown(icefloe::names::PwdPopup));
    // A difference in case alone and a trailing space are both refused: the text is neither folded
    // nor trimmed.
    for (const std::string& wrong : {std::string("adm1n-pw9"), kPassword + " ", std::string()}) {
        TypePassword(wrong);
        Click(icefloe::names::OkBtn);
        EXPECT_TRUE(Shown("ErrorPanel")) << wrong;
        EXPECT_TRUE(Shown(icefloe::names::PwdPopup));
        EXPECT_FALSE(Shown(icefloe::names::AdminViewPanel));
        EXPECT_EQ(PasswordField(), "") << "a wrong password does not stay in the field either";
        engine::Time::SetTimeScale(0);
        // Six seconds of frames are longer than the wait itself, so the panel would be gone by now
        // if the wait ran on real time.
        RunFor(6.0f);
        EXPECT_TRUE(Shown("ErrorPanel")) << "the wait stands still while the game is paused";
        engine::Time::SetTimeScale(1);
        // With the game running again, 4.9 seconds fall just short of five and the next 0.2 take
        // the total to 5.1, which pins the wait from both sides.
        RunFor(4.9f);
        EXPECT_TRUE(Shown("ErrorPanel"));
        RunFor(0.2f);
        EXPECT_FALSE(Shown("ErrorPanel"));
    }
    TypePassword("half-type");
    Click(icefloe::names::ClearBtn);
    EXPECT_EQ(PasswordField(), "");
}

TEST_F(ScoreboardTest, TheRightPasswordOpensTheAdministratorViewWithEveryRow) {
    Store(1, "Ann", "ann@ice.no", 12);
    // A score of 0 and an empty e-mail: the menu board would leave this row out, the administrator
    // list must not.
    Store(1, "Bo", "", 0);
    Store(3, "Zo\u00EB", "zoe@ice.no", 7);
    BuildMenu();
    ShowBoards();
    Click(icefloe::names::AdminBtn);
    TypePassword(kPassword);
    EXPECT_EQ(TextOf("InputPasswordTxt"), "*********") << "the password is never shown";
    // Starts before OK is pressed, so it catches what the password check logs; the loop below then
    // searches each of those lines for the password.
    testing_support::LogCapture log;
    Click(icefloe::names::OkBtn);
    EXPECT_TRUE(log.Contains("Enter Admin State"));
    for (const auto& [level, line] : log.lines) EXPECT_EQ(line.find(kPassword), std::string::npos);
    EXPECT_FALSE(Shown(icefloe::names::PwdPopup));
    EXPECT_FALSE(Shown("UserViewPanel"));
    EXPECT_TRUE(Shown(icefloe::names::AdminViewPanel));
    EXPECT_FALSE(Shown("ConfirmPopup"));
    // The list is filled on a frame after the view opens, so it cannot be read straight after the
    // click.
    Step();
    const std::vector<std::string> expected{
        "Level 1", "Ann | ann@ice.no | 12",     "Bo |  | 0",          "Level 2: no scores",
        "Level 3", "Zo\u00EB | zoe@ice.no | 7", "Level 4: no scores", "Level 5: no scores"};
    EXPECT_EQ(RowsUnder("AdminRows"), expected);

    EXPECT_EQ(PasswordField(), "") << "the password does not wait in the field for the next visitor";

    // Leaving and coming back reads the rows afresh, behind the password again: OK alone opens nothing.
    Click(icefloe::names::BackBtn);
    // Stored while the boards are closed; it shows up below only if the view reads the database
    // again when it is reopened.
    Store(2, "Cy", "cy@ice.no", 5);
    ShowBoards();
    EXPECT_TRUE(Shown("UserViewPanel"));
    EXPECT_FALSE(Shown(icefloe::names::AdminViewPanel));
    Click(icefloe::names::AdminBtn);
    Click(icefloe::names::OkBtn);
    EXPECT_FALSE(Shown(icefloe::names::AdminViewPanel));
    EXPECT_TRUE(Shown("ErrorPanel"));
    TypePassword(kPassword);
    Click(icefloe::names::OkBtn);
    Step();
    // Level 1 takes the first three lines, its heading, Ann and Bo. Level 2 now has a row, so its
    // heading at index 3 loses the "no scores" and Cy follows at index 4.
    EXPECT_EQ(RowsUnder("AdminRows")[3], "Level 2");
    EXPECT_EQ(RowsUnder("AdminRows")[4], "Cy | cy@ice.no | 5");
}

TEST_F(ScoreboardTest, WhatWasTypedGoesWhenThePopupOrTheScreenCloses) {
    BuildMenu();
    ShowBoards();
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"Cancel", [this] { Click(icefloe::names::CancelBtn); }},
        {"the screen's Back", [this] { Click(icefloe::names::BackBtn); }},
        {"the screen hidden by other means",
         [this] { FindAny(icefloe::names::Scoreboards)->SetActive(false); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ShowBoards();
        Click(icefloe::names::AdminBtn);
        ASSERT_TRUE(Shown(icefloe::names::PwdPopup));
        // The right password on purpose: were it left in the field, pressing OK after reopening
        // would open the view.
        TypePassword(kPassword);
        way.close();
        Step();
        EXPECT_EQ(PasswordField(), "");
        ShowBoards();
        Click(icefloe::names::AdminBtn);
        Click(icefloe::names::OkBtn);
        EXPECT_FALSE(Shown(icefloe::names::AdminViewPanel));
        // Closes the popup that the failed attempt leaves open, so the next way starts from the
        // same state.
        Click(icefloe::names::CancelBtn);
    }
}

TEST(AdminScoreServiceTest, OnlyTheExactTextIsThePassword) {
    EXPECT_TRUE(AdminScoreService::SamePassword("Tusk-Ice9", "Tusk-Ice9"));
    // The near misses differ by case, by one character too few or too many, by the last character,
    // or by a trailing line break.
    for (const char* typed : {"tusk-ice9", "Tusk-Ice", "Tusk-Ice99", "", "Tusk-Ice8", "Tusk-Ice9\n"})
        EXPECT_FALSE(AdminScoreService::SamePassword(typed, "Tusk-Ice9")) << typed;
    EXPECT_FALSE(AdminScoreService::SamePassword("", "")) << "no password configured opens nothing";
}

TEST_F(ScoreboardTest, WithoutAConfiguredPasswordTheViewStaysClosed) {
    engine::Configuration config;
    config.SetSource("test.conf");
    // The key stays configured, because the new game has to open the encrypted file the
    // constructor made; the password is what is left out.
    config.Set("database_key", kKey);
    Restart(config);
    // The game was replaced, so the shared connection is opened again, on the same data folder,
    // which belongs to the test and outlives the restart.
    icefloe::SQLiteHelper::Create();
    BuildMenu();
    ShowBoards();
    Click(icefloe::names::AdminBtn);
    TypePassword("");
    testing_support::LogCapture log;
    Click(icefloe::names::OkBtn);
    // The message names the configuration's source, here the name given to SetSource above.
    EXPECT_TRUE(log.Contains("admin_password is missing from the configuration file test.conf"));
    EXPECT_FALSE(Shown(icefloe::names::AdminViewPanel));
    EXPECT_TRUE(Shown("ErrorPanel"));
}

}  // namespace
