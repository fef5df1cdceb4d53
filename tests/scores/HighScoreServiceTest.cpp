// The score entry form of a finished level, on the game's own form and a real encrypted database.
#include <gtest/gtest.h>

#include "ScoreFixture.h"
#include "content/Pictures.h"
#include "content/ScoreUi.h"
#include "content/Ui.h"
#include "core/Names.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "scores/HighScoreService.h"
#include "scores/ScoreBoard.h"
#include "support/FakeKeeper.h"

namespace {

using engine::GameObject;
using namespace score_testing;

// Plays the end of a level against the real form: a test loads a level scene, shows the game-over
// panel with a final score, fills in the fields and presses Save, then compares the button's
// caption, the stored rows and the board on screen. The scene has to be loaded before the level
// can end, because the helpers look objects up by name in it. The database and the settings
// outlive a reload within one test, so rows and remembered texts carry over from play to play. Two
// further fixtures add a keeper, which decides when, or whether, a saved row counts as kept.
constexpr int kLevel = 3;

// The score database is made once per test, in the constructor, so each test starts from empty
// tables while several plays inside it share them.
class HighScoreServiceTest : public ScoreGameTest {
  protected:
    explicit HighScoreServiceTest(engine::DataKeeper* keeper = nullptr) : ScoreGameTest(keeper) {
        OpenScores();
    }

    // A fresh level scene with the form under its hidden game-over panel.
    void Play() {
        // The scene index doubles as the level, so saves from this form go to the table Level3.
        // Each call replaces `entry`, and the form of the earlier scene must not be used through
        // it afterwards.
        LoadScene(kLevel, [this] {
            GameObject& canvas = content::ui::MakeCanvas("Canvas");
            GameObject& panel = content::ui::MakeFullPanel(canvas, "GameOverPanel", engine::Color::clear());
            entry = content::BuildScoreEntry(panel);
            // Hidden last, once the form is complete, so that EndLevel is what brings it on
            // screen, as at the end of a real level.
            panel.SetActive(false);
        });
    }
    // The score goes in before the panel is shown, and the step then gives the newly shown form a
    // frame to start. FindAny sees hidden objects too, which is why the panel can be found here.
    void EndLevel(const std::string& finalScore) {
        entry.scoreTxt->SetText(finalScore);
        FindAny(icefloe::names::GameOverPanel)->SetActive(true);
        Step();
    }
    // There is no null check: the name must belong to an object of the loaded scene that carries
    // an input field.
    engine::InputField& Field(const char* name) { return *FindAny(name)->GetComponent<engine::InputField>(); }
    // EndEdit matters as much as the text: the tests that read a message right after typing count
    // on the checks that run when an edit ends.
    void Type(const char* field, const std::string& text) {
        Field(field).SetText(text);
        Field(field).EndEdit();
    }
    // Clicks without stepping a frame. Without a keeper the outcome can be read straight after
    // this call; with one it waits for the end of the copy.
    void Save() { FindAny(icefloe::names::SaveBtn)->GetComponent<engine::Button>()->Click(); }
    std::string Label() { return FindAny("SaveBtnTxt")->GetComponent<engine::Text>()->text(); }
    bool FormShown() { return entry.playerInfoPanel->activeSelf(); }

    // The defaulted comparison includes `highlighted`, so an expected board also fixes which row
    // is the player's own. Leaving the flag out of an initializer means a row that is not
    // highlighted.
    struct BoardRow {
        std::string rank, name, score;
        bool highlighted = false;
        bool operator==(const BoardRow&) const = default;
        // Found by GoogleTest when a comparison fails, so that boards print as readable rows
        // instead of raw bytes.
        friend void PrintTo(const BoardRow& r, std::ostream* os) {
            *os << r.rank << " " << r.name << " " << r.score << (r.highlighted ? " (own)" : "");
        }
    };
    std::vector<BoardRow> Board() {
        std::vector<BoardRow> rows;
        for (engine::Transform* child : FindAny("ScoreParent")->transform().children()) {
            auto* board = child->gameObject().GetComponent<icefloe::ScoreBoard>();
            auto text = [](const engine::Ref<GameObject>& o) {
                return o->GetComponent<engine::Text>()->text();
            };
            BoardRow row{text(board->Rank), text(board->Name), text(board->Score)};
            // A row without an image counts as not highlighted, and one with an image does so only
            // for the highlight sprite.
            if (auto* image = child->gameObject().GetComponent<engine::Image>()) {
                row.highlighted = image->sprite == content::sprites::HighlightRow;
                // These components lie far above the range of a colour; saturating brings all four
                // down to white's, the alpha of 106 included.
                EXPECT_EQ(image->color, (engine::Color{255, 255, 255, 106}));
                EXPECT_EQ(image->color.saturated(), engine::Color::white()) << "drawn fully opaque";
            }
            EXPECT_EQ(child->localScale(), engine::Vector3::one());
            rows.push_back(row);
        }
        return rows;
    }
    // Differs only by case from Store, which writes a score row. This one gives the settings, and
    // they have to be set before Play for the form to start with them.
    engine::SettingsStore& store() { return engine().settings(); }

    content::ScoreEntry entry;
};

TEST_F(HighScoreServiceTest, AnEmptyNameAsksForTheDataButTheTextsAreRememberedAtOnce) {
    // This setting makes the e-mail field visible and its text required.
    store().SetInt("RememberEmail", 1);
    Play();
    EndLevel("12");
    Type("EmailInput", "ann@ice.no");
    Save();
    EXPECT_EQ(Label(), "Enter your data");
    EXPECT_TRUE(Rows(kLevel).empty());
    EXPECT_TRUE(FormShown());
    // An empty name must be stored as such, not skipped: the key exists, and the default "-" on
    // the next line would come back if it did not.
    EXPECT_TRUE(store().HasKey("Name"));
    EXPECT_EQ(store().GetString("Name", "-"), "");
    EXPECT_EQ(store().GetString("Email"), "ann@ice.no");
    EXPECT_FALSE(store().dirty()) << "written to storage";
}

TEST_F(HighScoreServiceTest, WithoutAnEmailRequiredTheHiddenFieldsTextIsStored) {
    store().SetInt("RememberUser", 1);
    store().SetString("Name", "Ann");
    // Malformed on purpose. RememberEmail is not set here, so the field stays hidden and its text
    // reaches the row without passing the e-mail rule.
    store().SetString("Email", "not an address");
    Play();
    EndLevel("12");
    EXPECT_FALSE(FindAny(icefloe::names::EmailInput)->activeSelf());
    EXPECT_EQ(Field("NameInput").text(), "Ann");
    Save();
    const auto rows = Rows(kLevel);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].player_name, "Ann");
    EXPECT_EQ(rows[0].player_email, "not an address");
    EXPECT_EQ(rows[0].score, 12);
    EXPECT_FALSE(FormShown());
    EXPECT_TRUE(entry.scoreboardView->activeSelf());
    EXPECT_EQ(Board(), (std::vector<BoardRow>{{"#1", "Ann", "12", true}}));
}

TEST_F(HighScoreServiceTest, ARequiredEmailThatIsEmptyOrMalformedStopsTheSaveSilently) {
    store().SetInt("RememberEmail", 1);
    for (const char* email : {"", "ann@ice", "ann+x@ice.no"}) {
        Play();
        EndLevel("12");
        ASSERT_TRUE(FindAny(icefloe::names::EmailInput)->activeSelf());
        Type("NameInput", "Ann");
        Type("EmailInput", email);
        // Typing has already put a message on the button, and it differs between these addresses,
        // so the caption is noted first and Save must leave it as it was.
        const std::string label = Label();
        Save();
        EXPECT_EQ(Label(), label) << email;
        EXPECT_TRUE(FormShown()) << email;
        EXPECT_TRUE(Rows(kLevel).empty()) << email;
    }
}

TEST_F(HighScoreServiceTest, TheChecksWriteTheirMessagesOnTheSaveButton) {
    store().SetInt("RememberEmail", 1);
    Play();
    EndLevel("12");
    EXPECT_EQ(Label(), "Save");
    Type("NameInput", "Ann");
    EXPECT_EQ(Label(), "Enter your email");
    Type("EmailInput", "ann@ice");
    EXPECT_EQ(Label(), "Invalid email");
    Type("EmailInput", "ann@ice.no");
    EXPECT_EQ(Label(), "Save");
    // The address is still valid at this point, so the message can only come from the emptied
    // name.
    Type("NameInput", "");
    EXPECT_EQ(Label(), "Enter your name");

    // The name check reads the field too, the save only the display text.
    store().SetInt("RememberEmail", 0);
    Field("NameInput").SetText("Ann");
    // Has to follow the field's SetText, which refreshes the display text as well. Now the two
    // disagree: the field holds "Ann" and the display nothing, so the check passes while the save
    // refuses.
    FindAny("NameInputTxt")->GetComponent<engine::Text>()->SetText("");
    entry.service->CheckNull();
    EXPECT_EQ(Label(), "Save");
    Save();
    EXPECT_EQ(Label(), "Enter your data");
    EXPECT_TRUE(Rows(kLevel).empty());
}

TEST_F(HighScoreServiceTest, FieldsStartEmptyUnlessThePlayerIsRemembered) {
    store().SetString("Name", "Ann");
    store().SetString("Email", "ann@ice.no");
    for (int rememberUser : {0, 1}) {
        // Name and e-mail are in the settings in both rounds; this flag alone decides whether the
        // form shows them.
        store().SetInt("RememberUser", rememberUser);
        Play();
        EndLevel("5");
        EXPECT_EQ(Field("NameInput").text(), rememberUser ? "Ann" : "");
        EXPECT_EQ(Field("EmailInput").text(), rememberUser ? "ann@ice.no" : "");
        EXPECT_EQ(FindAny("NameInputTxt")->GetComponent<engine::Text>()->text(), rememberUser ? "Ann" : "");
    }
}

TEST_F(HighScoreServiceTest, TheSameResultTwiceKeepsOneRowHighlightedAfterTheSecondSave) {
    for (int play = 0; play < 2; ++play) {
        Play();
        EndLevel("15");
        Type("NameInput", "Ann");
        Save();
    }
    // Storing a result equal to an earlier one removes the old row and inserts the new one, so two
    // plays leave a single row, and the highlight has to land on the newer one.
    EXPECT_EQ(Rows(kLevel).size(), 1u);
    EXPECT_EQ(Board(), (std::vector<BoardRow>{{"#1", "Ann", "15", true}}));
}

TEST_F(HighScoreServiceTest, AResultOutsideTheBestFiveIsStoredButNotHighlighted) {
    // Fills the board exactly: P50 down to P10 take its five places, and neither 3 nor 0 can push
    // one of them out.
    for (int s : {50, 40, 30, 20, 10}) Store(kLevel, Named("P", s), "", s);
    for (const char* finalScore : {"3", "0"}) {
        Play();
        EndLevel(finalScore);
        Type("NameInput", "Ann");
        Save();
        const std::vector<BoardRow> expected{{"#1", "P50", "50"},
                                             {"#2", "P40", "40"},
                                             {"#3", "P30", "30"},
                                             {"#4", "P20", "20"},
                                             {"#5", "P10", "10"}};
        EXPECT_EQ(Board(), expected) << finalScore;
    }
    // Rows come back in the order of their ids, so the two late results stand last. A final score
    // of 0 is stored like any other.
    EXPECT_EQ(Scores(Rows(kLevel)), (std::vector<int>{50, 40, 30, 20, 10, 3, 0}));
}

TEST_F(HighScoreServiceTest, AnyTextIsStoredVerbatimUpToTheFieldsLimit) {
    // The quotes and the semicolon would end the statement early if the name were pasted into the
    // SQL text; coming back unchanged shows that it travels as a value.
    const std::string quoted = "Zo\u00EB \"T\" O'B'); DROP TABLE Level3;--";
    std::string tooLong, cut;
    for (int i = 0; i < 30; ++i) tooLong += "\u00C5";
    for (int i = 0; i < 20; ++i) tooLong += "\U0001F40B";
    // The long name has 30 characters of two bytes and 20 of four, 50 in all. Keeping 40 leaves
    // the first 30 and ten of the others, 60 + 40 = 100 bytes, so a limit counted in bytes would
    // give another result.
    cut = tooLong.substr(0, 30 * 2 + 10 * 4);
    Play();
    EndLevel("21");
    Type("NameInput", quoted);
    Save();
    Play();
    // The higher score puts the second play first on the board, while the table, read by id, still
    // lists it second.
    EndLevel("22");
    Type("NameInput", tooLong);
    Save();
    const auto rows = Rows(kLevel);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].player_name, quoted);
    EXPECT_EQ(rows[1].player_name, cut) << "cut at 40 characters, never inside one";
    EXPECT_EQ(Board(), (std::vector<BoardRow>{{"#1", cut, "22", true}, {"#2", quoted, "21", false}}));
}

TEST_F(HighScoreServiceTest, AFinalScoreThatIsNoNumberStopsBeforeAnyStatement) {
    Play();
    EndLevel("12a");
    Type("NameInput", "Ann");
    testing_support::LogCapture log;
    Save();
    EXPECT_TRUE(Rows(kLevel).empty());
    EXPECT_TRUE(FormShown());
    // The texts are remembered before the score is parsed, so the name is kept even though no row
    // is written.
    EXPECT_EQ(store().GetString("Name"), "Ann");
    EXPECT_TRUE(log.Contains("not a whole number"));
}

TEST_F(HighScoreServiceTest, ADatabaseFailureLeavesTheFormUpAndTheStoredRowInPlace) {
    // The same name and score as the save below, so that the save first removes this row and then
    // fails on its insert.
    Store(kLevel, "Ann", "", 15);
    {
        auto other = icefloe::DatabaseConnection::Open(DataFile("SHS.db"), kKey);
        // A trigger lives in the database file, so it also binds the game's own connection. The
        // scope closes this second connection before the form is used.
        other->Execute("create trigger Full before insert on Level3 begin select raise(abort, 'full'); end");
    }
    Play();
    EndLevel("15");
    Type("NameInput", "Ann");
    testing_support::LogCapture log;
    Save();
    EXPECT_TRUE(log.Contains("The score was not saved: full"));
    EXPECT_EQ(Label(), "The score could not be saved");
    EXPECT_TRUE(FormShown());
    EXPECT_FALSE(entry.scoreboardView->activeSelf());
    // Removal and insert succeed or fail together: the aborted insert also undoes the removal.
    EXPECT_EQ(Scores(Rows(kLevel)), (std::vector<int>{15})) << "the removed row is back";

    // A second way to fail, on the same form: now there is no open connection at all. Rows would
    // still work, as it opens the file itself.
    icefloe::SQLiteHelper::Close();
    log.lines.clear();
    Save();
    EXPECT_TRUE(log.Contains("the score database is not open"));
    EXPECT_EQ(Label(), "The score could not be saved");
    EXPECT_TRUE(FormShown());
}

// On a web page the data folder is copied to the browser's storage after the frame: a saved row shows
// as saved only once its copy has succeeded.
struct Keeping {
    testing_support::FakeKeeper keeper;
    testing_support::TempDir kept;
};

// The order of the bases counts: Keeping comes first, so the keeper exists before the game that
// receives it and is destroyed after that game.
class KeptScoreEntryTest : protected Keeping, public HighScoreServiceTest {
  protected:
    KeptScoreEntryTest() : HighScoreServiceTest(&keeper) {
        keeper.Follow(data.path(), kept.path());
        // Ends the copy of the freshly made database, so a test starts with nothing pending and
        // with the kept folder up to date.
        keeper.EndCopy(true);
    }
    // Reads the kept copy, where Rows reads the game's own folder. The two differ while a copy is
    // running or after one has failed.
    std::vector<icefloe::PlayerInfo> KeptRows() { return RowsOf(kept.file("SHS.db"), kKey, kLevel); }
    // The copy after this frame ends.
    void CopyEnds(bool ok) {
        // The copy starts after a frame, so one must pass before it can end; the second step lets
        // the form act on the outcome.
        Step();
        keeper.EndCopy(ok);
        Step();
    }
};

TEST_F(KeptScoreEntryTest, TheBoardWaitsForTheCopyAndASecondPressStoresNothingMore) {
    Play();
    EndLevel("15");
    Type("NameInput", "Ann");
    Save();
    // Several frames pass with the copy still open, so the form cannot be going by elapsed time.
    Step(5);
    EXPECT_EQ(Label(), "Saving...");
    EXPECT_TRUE(FormShown());
    EXPECT_FALSE(entry.scoreboardView->activeSelf()) << "nothing shows as saved before it is kept";
    Save();
    EXPECT_EQ(keeper.questions(), 1u) << "the second press waits with the first";
    EXPECT_EQ(Rows(kLevel).size(), 1u);
    CopyEnds(true);
    EXPECT_FALSE(FormShown());
    EXPECT_EQ(Board(), (std::vector<BoardRow>{{"#1", "Ann", "15", true}}));
    ASSERT_EQ(KeptRows().size(), 1u);
    EXPECT_EQ(KeptRows()[0].player_name, "Ann");
}

TEST_F(KeptScoreEntryTest, ARowWhoseCopyFailedGoesAgainAndTheNextPressStoresItOnce) {
    // Cy's 15 is kept from an earlier play; the same result saved again replaces it for a moment.
    Store(kLevel, "Cy", "", 15);
    keeper.EndCopy(true);
    // Taken once, with ids, for all three cases. The case that saves Cy again comes last because
    // it may leave his row under another id, which this list would no longer match.
    const auto before = Rows(kLevel);
    struct Case {
        const char* name;
        const char* retryName;  // what the player types before pressing again
        std::vector<std::string> kept;
    };
    for (const Case& c :
         {Case{"Ann", "Ann", {"Cy", "Ann"}}, Case{"Ann", "Bea", {"Cy", "Bea"}}, Case{"Cy", "Cy", {"Cy"}}}) {
        Play();
        EndLevel("15");
        Type("NameInput", c.name);
        testing_support::LogCapture log;
        Save();
        CopyEnds(false);
        EXPECT_EQ(Label(), "The score could not be saved") << c.name;
        EXPECT_TRUE(log.Contains("The score was not saved")) << c.name;
        EXPECT_TRUE(FormShown()) << c.name;
        EXPECT_FALSE(entry.scoreboardView->activeSelf()) << c.name;
        // The failed copy takes the new row out again. For Cy that also means putting back the row
        // his save had replaced, with its id.
        EXPECT_EQ(Rows(kLevel), before) << c.name << ": the game holds what is kept, Cy under his own id";

        Type("NameInput", c.retryName);
        Save();
        CopyEnds(true);
        EXPECT_FALSE(FormShown()) << c.name;
        const auto rows = KeptRows();
        EXPECT_EQ(rows, Rows(kLevel)) << c.name;
        std::vector<std::string> names;
        for (const auto& row : rows) names.push_back(row.player_name);
        EXPECT_EQ(names, c.kept) << c.name << " then " << c.retryName;
        // The next case starts from what this one kept.
        icefloe::SQLiteHelper::Shared().Execute("delete from Level3 where player_name <> 'Cy'");
        // The deletion changes the data folder too, so its copy has to end before the next case
        // begins.
        keeper.EndCopy(true);
    }
}

TEST_F(KeptScoreEntryTest, LeavingTheLevelWhileTheCopyRunsHarmsNothing) {
    Play();
    EndLevel("9");
    Type("NameInput", "Ann");
    Save();
    Step();
    Play();
    // The failure arrives after the form that asked is gone. `entry` already means the new level's
    // form, whose caption must not show the old one's message.
    keeper.EndCopy(false);
    Step(3);
    EXPECT_TRUE(FormShown()) << "the new level's form";
    EXPECT_EQ(Label(), "Save");
}

// A browser that gives the page no storage: nothing is kept, and the form says so at once.
class UnkeptScoreEntryTest : protected Keeping, public HighScoreServiceTest {
  protected:
    UnkeptScoreEntryTest() : HighScoreServiceTest(&unkept) {}
    testing_support::FakeKeeper unkept{false};
};

TEST_F(UnkeptScoreEntryTest, EverySaveSaysTheScoreCouldNotBeSaved) {
    Play();
    EndLevel("12");
    Type("NameInput", "Ann");
    for (int press = 0; press < 2; ++press) {
        Save();
        // Read without a step or a copy ending in between: with no storage the answer comes within
        // the click itself.
        EXPECT_EQ(Label(), "The score could not be saved");
        EXPECT_TRUE(FormShown());
        // The row is not left in the game's own database either, so both places agree that nothing
        // was saved.
        EXPECT_TRUE(Rows(kLevel).empty());
    }
}

}  // namespace
