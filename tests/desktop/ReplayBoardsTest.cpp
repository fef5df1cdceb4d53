// The boards' replays in the real window on the virtual display, pressed as a player's mouse would:
// a row that keeps the replay of its run has Watch and Export, a row without one has neither; Watch
// on the menu's board and on the end screen's plays the row's run to its score under the bar that
// names the player and brings the watcher back to the board; Export writes a file, wherever the
// player's documents folder is said to be, that the headless runner plays to the same score, and says
// so (or that it could not); a file the game refuses says why in the window and changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ScreenFixture.h"
#include "backend/desktop/FileExport.h"
#include "backend/desktop/ScreenshotKey.h"
#include "content/Replays.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Names.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Replay.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "level/ScoreService.h"
#include "scores/PlayerInfo.h"
#include "scores/ReplayStore.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreQueries.h"

namespace {

namespace fs = std::filesystem;
using icefloe::PlayerInfo;

constexpr const char* kEmail = "ann@example.org";

// The environment of one test, put back as it was.
class Environment {
  public:
    void Set(const char* name, const std::string& value) {
        Keep(name);
        setenv(name, value.c_str(), 1);
    }
    void Unset(const char* name) {
        Keep(name);
        unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : kept_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

  private:
    void Keep(const char* name) {
        if (kept_.count(name)) return;
        const char* now = std::getenv(name);
        kept_[name] = now ? std::optional<std::string>(now) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> kept_;
};

std::string Sim(const std::string& arguments) {
    return std::string(ICEFLOE_BINARY_DIR "/bin/icefloe-sim ") + arguments;
}

// The last line of a run's trace that says how it ended.
std::string RunEnd(const std::string& trace) {
    const size_t at = trace.rfind("run end score ");
    return at == std::string::npos ? "" : trace.substr(at, trace.find('\n', at) - at);
}

// Every file of a folder and its bytes.
std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] =
                engine::files::Read(entry.path()).value_or("");
    return files;
}

class ReplayBoardsTest : public desktop_testing::GameWindowTest {
  protected:
    // Level 1 played by hand by the headless runner, its score saved as "Ann" with an e-mail address;
    // once for all the tests, each then opening a copy of the data folder.
    static void SetUpTestSuite() {
        saved_ = std::make_unique<testing_support::TempDir>();
        const std::string data = saved_->file("data");
        fs::create_directories(data);
        // The player's address comes with the row (remembered from an earlier save).
        ASSERT_TRUE(engine::files::WriteAtomic(
            data + "/settings.json",
            std::string(R"({"ints": {"RememberUser": 1}, "strings": {"Name": "Ann", "Email": ")") + kEmail +
                "\"}}"));
        const auto script = engine::files::Read(ICEFLOE_SOURCE_DIR "/tests/data/sim/replay_mixed.script");
        ASSERT_TRUE(script);
        const std::string path = saved_->file("save.script");
        ASSERT_TRUE(
            engine::files::WriteAtomic(path, *script + "52.0 type NameInput Ann\n52.5 click SaveBtn\n"));
        const std::string log = saved_->file("sim.log");
        ASSERT_EQ(std::system((Sim("--scene 1 --seconds 55 --trace-ui --script ") + path + " --data-dir " +
                               data + " > " + log)
                                  .c_str()),
                  0);
        ASSERT_NE(engine::files::Read(log).value_or("").find("active PlayerInfoPanel 0"), std::string::npos);
    }
    static void TearDownTestSuite() { saved_.reset(); }

    // The saved run's data folder, with four rows below Ann's that keep no replay ("Bo" the last).
    void OpenWithTheSavedRun(int width, int height,
                             const std::string& settings = R"({"ints": {"FirstRun": 1}})") {
        ASSERT_TRUE(saved_);
        fs::copy(saved_->file("data"), dir_.file("data"), fs::copy_options::recursive);
        fs::remove(dir_.file("data") + "/settings.json");
        Open(width, height, settings);
        if (IsSkipped() || HasFatalFailure()) return;
        Frames(5);
        auto& db = icefloe::SQLiteHelper::Shared();
        const auto before = icefloe::ScoreQueries::TopFive(db, 1);
        ASSERT_EQ(before.size(), 1u);
        ann_ = before[0];
        ASSERT_GT(ann_.score, 1);
        // A full board, one name as long as the field takes: every row stays readable beside the controls.
        icefloe::ScoreQueries::StoreResult(db, 1, "Bo", "", 1);
        icefloe::ScoreQueries::StoreResult(db, 1, "Dee", "", 2);
        icefloe::ScoreQueries::StoreResult(db, 1, "Cleopatra Wilhelmina Featherstonehaugh", "", 3);
        icefloe::ScoreQueries::StoreResult(db, 1, "Eve", "", 4);
    }

    static engine::GameObject* RowOf(const std::string& rows, const std::string& name) {
        engine::GameObject* parent = engine::GameObject::Find(rows);
        if (!parent) return nullptr;
        for (engine::Transform* child : parent->transform().children()) {
            engine::Transform* text = child->Find("Name");
            if (text && text->gameObject().GetComponent<engine::Text>()->text() == name)
                return &child->gameObject();
        }
        return nullptr;
    }
    static bool Shows(engine::GameObject* row, const std::string& control) {
        engine::Transform* t = row ? row->transform().Find(control) : nullptr;
        return t && t->gameObject().activeInHierarchy();
    }
    static std::string TextOf(const std::string& object) {
        engine::GameObject* o = engine::GameObject::Find(object);
        const auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : "";
    }

    // Watches at 4x what the bar names as `name`'s run until it is over; the run's own score.
    int WatchToTheEnd(const std::string& name) {
        EXPECT_TRUE(FramesUntil([this] { return Drawn("WatchSpeed4Btn") != nullptr; }, 600));
        EXPECT_EQ(TextOf("WatchLabel"), "Replay: " + name);
        Click("WatchSpeed4Btn");
        EXPECT_TRUE(FramesUntil([this] { return !engine().replayPlaying(); }, 3000));
        const auto* score = engine::FindObjectOfType<icefloe::ScoreService>();
        return score ? score->score : -1;
    }

    static std::unique_ptr<testing_support::TempDir> saved_;
    PlayerInfo ann_;
};

std::unique_ptr<testing_support::TempDir> ReplayBoardsTest::saved_;

TEST_F(ReplayBoardsTest, WatchOnTheMenusBoardPlaysTheRowsRunAndComesBackToTheBoard) {
    // A player who keeps the welcome: it greets every start of the game, not a watcher coming back.
    OpenWithTheSavedRun(1280, 720, "");
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(Active(icefloe::names::FirstRunPanel));
    Click("FirstRunOkBtn");
    Frames(5);
    Click(icefloe::names::ScoresBtn);
    Frames(5);
    engine::GameObject* ann = RowOf("BoardRows1", "Ann");
    engine::GameObject* bo = RowOf("BoardRows1", "Bo");
    ASSERT_NE(ann, nullptr);
    ASSERT_NE(bo, nullptr);
    EXPECT_TRUE(Shows(ann, "WatchBtn"));
    EXPECT_TRUE(Shows(ann, "ExportBtn"));
    EXPECT_FALSE(Shows(bo, "WatchBtn")) << "no replay is kept for Bo's row";
    EXPECT_FALSE(Shows(bo, "ExportBtn"));
    CheckScreen("boards-watch");

    Click("WatchBtn");
    EXPECT_EQ(WatchToTheEnd("Ann"), ann_.score) << "the row's own run";
    ASSERT_TRUE(FramesUntil([] { return Active("WatchedRunPanel"); }, 600));
    Frames(120);
    EXPECT_FALSE(Active("PlayerInfoPanel"));
    EXPECT_EQ(TextOf("WatchedName"), "Ann");
    EXPECT_EQ(TextOf("WatchedScoreTxt"), std::to_string(ann_.score));
    CheckScreen("replay-over");

    Click(icefloe::names::GameOverMenuBtn);
    ASSERT_TRUE(FramesUntil([] { return engine::Scenes::ActiveIndex() == 0 && Active("BoardRows1"); }, 600))
        << "back on the board the watch started from";
    EXPECT_FALSE(Active(icefloe::names::MainMenu));
    EXPECT_FALSE(Active(icefloe::names::FirstRunPanel)) << "no welcome over the board";
    Frames(5);
    EXPECT_NE(Drawn("BoardRows1"), nullptr);
    EXPECT_EQ(icefloe::ScoreQueries::TopFive(icefloe::SQLiteHelper::Shared(), 1).size(), 5u)
        << "nothing added";
}

TEST_F(ReplayBoardsTest, WatchOnTheEndScreensBoardPlaysTheRunJustSaved) {
    Environment environment;
    environment.Set("XDG_DOCUMENTS_DIR", dir_.file("documents"));
    // A phone's window: the end screen's board as a phone shows it.
    Open(844, 390, R"({"ints": {"FirstRun": 1}})", 1);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(FramesUntil([] { return Active(icefloe::names::PauseBtn); }, 300, 1.0f / 20));
    // Points and the level's end as the runner injects them, so that the run's replay holds them too.
    auto inject = [this](const icefloe::EventName& event) {
        engine().NoteAction({engine::ReplayAction::Kind::Event, event.c_str()});
        icefloe::EventManager::TriggerEvent(event);
        Frames(1);
    };
    for (int point = 0; point < 17; ++point) inject(icefloe::events::IncreaseOnePoint);
    Frames(30);
    inject(icefloe::events::TimeOver);
    ASSERT_TRUE(FramesUntil([this] { return Drawn(icefloe::names::NameInput) != nullptr; }, 600));
    Click(icefloe::names::NameInput);
    Type("Cy");
    Click(icefloe::names::SaveBtn);
    ASSERT_TRUE(FramesUntil([] { return RowOf("ScoreParent", "Cy") != nullptr; }, 300));
    Frames(10);
    EXPECT_TRUE(Shows(RowOf("ScoreParent", "Cy"), "WatchBtn"));
    CheckScreen("end-screen-board");

    Click("WatchBtn");
    EXPECT_EQ(WatchToTheEnd("Cy"), 17);
    ASSERT_TRUE(FramesUntil([] { return Active("WatchedRunPanel"); }, 600));
    Frames(120);
    CheckScreen("replay-over");
    EXPECT_FALSE(Active("WatchBar"));
    EXPECT_EQ(TextOf("WatchedName"), "Cy");
    // The watched run's own Export.
    Click("WatchedExportBtn");
    ASSERT_TRUE(
        FramesUntil([this] { return !session().exports().busy() && !session().painter().notice().empty(); }));
    EXPECT_EQ(session().painter().notice(), desktop::FileExport::kExported);
    EXPECT_TRUE(fs::exists(dir_.file("documents") + "/Icefloe/Icefloe-level1-Cy-17.ifr"));
    Click(icefloe::names::GameOverMenuBtn);
    EXPECT_TRUE(FramesUntil([] { return engine::Scenes::ActiveIndex() == 0 && Active("BoardRows1"); }, 600))
        << "back at the level's board";
}

// Where the player's documents folder is said to be, and where the export then goes.
struct Source {
    const char* name;
    bool variable;  // $XDG_DOCUMENTS_DIR names it
    bool userDirs;  // user-dirs.dirs names it
    bool blocked;   // a file stands where its folder would be made
};

class ReplayExportTest : public ReplayBoardsTest, public ::testing::WithParamInterface<Source> {};

TEST_P(ReplayExportTest, ExportWritesAFileTheRunnerPlaysToTheRowsScore) {
    const Source& source = GetParam();
    Environment environment;
    const std::string home = dir_.file("home");
    fs::create_directories(home + "/config");
    environment.Set("HOME", home);
    environment.Set("XDG_CONFIG_HOME", home + "/config");
    environment.Unset("XDG_DOCUMENTS_DIR");
    std::string documents = home + "/Documents";
    if (source.variable) {
        documents = home + "/from variable";
        environment.Set("XDG_DOCUMENTS_DIR", documents);
    }
    if (source.userDirs) {
        documents = home + "/Papers";
        ASSERT_TRUE(engine::files::WriteAtomic(home + "/config/user-dirs.dirs",
                                               "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
                                               "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));
    }
    if (source.blocked) {
        ASSERT_TRUE(engine::files::WriteAtomic(documents, "a file, not a folder"));
    }
    const std::string folder = documents + "/Icefloe";

    OpenWithTheSavedRun(844, 390);
    if (IsSkipped() || HasFatalFailure()) return;
    Click(icefloe::names::ScoresBtn);
    Frames(5);
    Click("ExportBtn");
    ASSERT_TRUE(
        FramesUntil([this] { return !session().exports().busy() && !session().painter().notice().empty(); }));
    if (source.blocked) {
        EXPECT_EQ(session().painter().notice(), desktop::FileExport::kFailed);
        EXPECT_FALSE(fs::exists(folder));
        return;
    }
    EXPECT_EQ(session().painter().notice(), desktop::FileExport::kExported);
    Frames(2);
    CheckScreen(std::string("export-") + source.name);
    const std::string file = folder + "/Icefloe-level1-Ann-" + std::to_string(ann_.score) + ".ifr";
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(session().exports().lastPath(), file);

    const std::string log = dir_.file("export.log");
    ASSERT_EQ(std::system((Sim("--replay '") + file + "' > " + log).c_str()), 0);
    EXPECT_EQ(RunEnd(engine::files::Read(log).value_or("")), "run end score " + std::to_string(ann_.score));

    std::string error;
    const auto exported = engine::DecodeReplay(engine::files::Read(file).value_or(""), error);
    ASSERT_TRUE(exported) << error;
    EXPECT_EQ(exported->Info("name"), "Ann");
    for (const auto& entries : {exported->info, exported->settings})
        for (const auto& [key, value] : entries) EXPECT_EQ(value.find(kEmail), std::string::npos) << key;

    // A second export of the same row takes a name of its own.
    const std::string first = engine::files::Read(file).value_or("");
    Click("ExportBtn");
    ASSERT_TRUE(FramesUntil([this] { return !session().exports().busy(); }));
    Frames(2);
    const std::string second = folder + "/Icefloe-level1-Ann-" + std::to_string(ann_.score) + "-2.ifr";
    EXPECT_TRUE(fs::exists(second));
    EXPECT_EQ(engine::files::Read(file).value_or(""), first) << "the first is not replaced";
}

INSTANTIATE_TEST_SUITE_P(DocumentsFolders, ReplayExportTest,
                         ::testing::Values(Source{"variable", true, false, false},
                                           Source{"userDirs", false, true, false},
                                           Source{"default", false, false, false},
                                           Source{"cannotBeMade", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The notices (the export's, the screenshot's) and the frame counter both stand along the bottom: the
// notice stands above the counter, so that a wide one never covers it.
TEST_F(ReplayBoardsTest, NoticesStandClearOfTheFrameCounter) {
    Environment environment;
    environment.Set("XDG_DOCUMENTS_DIR", dir_.file("blocked"));
    environment.Set("XDG_PICTURES_DIR", dir_.file("pictures"));
    ASSERT_TRUE(engine::files::WriteAtomic(dir_.file("blocked"), "a file, not a folder"));
    ASSERT_TRUE(saved_);
    fs::copy(saved_->file("data"), dir_.file("data"), fs::copy_options::recursive);
    Open(616, 317, R"({"ints": {"FirstRun": 1, "FrameCounter": 1}})");
    if (IsSkipped() || HasFatalFailure()) return;
    Frames(5);
    Click(icefloe::names::ScoresBtn);
    Frames(5);
    auto apart = [this](const std::string& what) {
        ASSERT_TRUE(FramesUntil(
            [this, &what] {
                const desktop::DrawnWidget* text = Drawn("NoticeText");
                return text && text->text == what;
            },
            2000))
            << what;
        const engine::Rect notice = Drawn("Notice")->rect, counter = record().counter.rect;
        ASSERT_GT(counter.width, 0) << "the counter is drawn";
        // Above it, not beside it at the same height, whatever the notice's width.
        EXPECT_LE(notice.y + notice.height, counter.y)
            << what << ": the notice ends at " << notice.y + notice.height << ", the counter starts at "
            << counter.y;
    };
    Click("ExportBtn");
    apart(desktop::FileExport::kFailed);
    CheckScreen("notice-and-counter");
    Key(SDLK_F12);
    apart(desktop::ScreenshotKey::kSaved);
}

// A file the game refuses, made from the kept replay the way it goes wrong.
struct Refused {
    const char* name;
    std::string (*make)(const std::string& kept);
    const char* reason;  // in the window's message
};

std::string Flipped(const std::string& kept) {
    std::string bytes = kept;
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
    return bytes;
}
std::string Truncated(const std::string& kept) {
    return kept.substr(0, kept.size() / 2);
}
std::string Foreign(const std::string&) {
    return "\x89PNG\r\n\x1a\n a picture, not a replay";
}
std::string OtherVersion(const std::string& kept) {
    std::string error;
    auto replay = engine::DecodeReplay(kept, error);
    if (!replay) return {};
    replay->gameVersion = "0.0.1";
    return engine::EncodeReplay(*replay);
}

class RefusedReplayWindowTest : public ReplayBoardsTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedReplayWindowTest, SaysWhyInTheWindowAndChangesNothingStored) {
    const Refused& refused = GetParam();
    OpenWithTheSavedRun(844, 390);
    if (IsSkipped() || HasFatalFailure()) return;
    const auto kept = engine::files::Read(icefloe::ReplayStore::PathOf(1, ann_.id));
    ASSERT_TRUE(kept);
    const std::string path = dir_.file("shared.ifr");
    ASSERT_TRUE(engine::files::WriteAtomic(path, refused.make(*kept)));
    Frames(5);
    const auto stored = Files(dir_.file("data"));

    content::OpenReplayFile(engine(), path);
    Frames(5);
    ASSERT_TRUE(Active("ReplayRefusedPopup"));
    EXPECT_FALSE(engine().replayPlaying());
    const std::string message = TextOf("ReplayRefusedTxt");
    EXPECT_NE(message.find(refused.reason), std::string::npos) << message;
    EXPECT_EQ(message.rfind("shared.ifr ", 0), 0u) << "names the file, not its folder: " << message;
    CheckScreen(std::string("replay-refused-") + refused.name);
    Click("ReplayRefusedOkBtn");
    Frames(5);
    EXPECT_FALSE(Active("ReplayRefusedPopup"));
    EXPECT_NE(Drawn(icefloe::names::PlayBtn), nullptr) << "the menu, to go on from";
    EXPECT_EQ(engine::Scenes::ActiveIndex(), 0);
    EXPECT_EQ(Files(dir_.file("data")), stored) << "nothing stored changed";
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedReplayWindowTest,
                         ::testing::Values(Refused{"damaged", Flipped, "damaged"},
                                           Refused{"truncated", Truncated, "truncated"},
                                           Refused{"foreign", Foreign, "not a replay"},
                                           Refused{"otherVersion", OtherVersion, "version 0.0.1"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
