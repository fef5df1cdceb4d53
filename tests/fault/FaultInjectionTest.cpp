// The real game on a failing disk: its file calls fail under it (the fault shim, loaded with
// LD_PRELOAD, fails the C library's reads, writes and changes of chosen paths), or its data folder is
// a file, or another process holds the score database locked. In each the game runs to its end, logs,
// and loses no stored value: the settings file and the score database hold what they held.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "GameProcess.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "scores/Database.h"
#include "support/Fixture.h"

namespace {

using namespace fault_testing;
namespace files = engine::files;

// Level 1 ends at once, a name is typed and saved, the game quits.
constexpr const char* kSaveScript =
    "1.0 event TimeOver\n2.0 type NameInput Cy\n2.5 click SaveBtn\n3.0 quit\n";
constexpr const char* kNotSaved = "text SaveBtnTxt The score could not be saved";

engine::SettingsValues StoredSettings() {
    engine::SettingsValues v;
    v.ints = {{"Level1Stars", 3}, {"Level2Stars", 2}, {"RememberUser", 1}};
    v.floats = {{"Volume", 0.25f}};
    v.strings = {{"Name", "Ann"}, {"Email", ""}, {"Notes", std::string(3000, 'n')}};
    return v;
}

std::optional<engine::SettingsValues> ReadSettings(const std::string& path) {
    const auto text = files::Read(path);
    if (!text) return std::nullopt;
    std::vector<std::string> dropped;
    std::string error;
    return engine::SettingsStore::Parse(*text, dropped, error);
}

std::vector<int> Level1Scores(const std::string& path) {
    auto db = icefloe::DatabaseConnection::Open(path, PackagedKey());
    std::vector<int> scores;
    for (const auto& row : db->Query("select * from Level1 order by score desc")) scores.push_back(row.score);
    return scores;
}

class FaultInjectionTest : public ::testing::Test {
  protected:
    // A player's data folder: stars, a name and a long note in the settings; one score in the database.
    void SetUp() override {
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directory(data.path());
        ASSERT_TRUE(files::WriteAtomic(settings, engine::SettingsStore::Serialize(StoredSettings())));
        ASSERT_TRUE(files::WriteAtomic(database, files::Read(kPackaged).value()));
        icefloe::DatabaseConnection::Open(database, PackagedKey())
            ->Execute("insert into Level1 (player_name, player_email, score) values ('Bo', '', 25)");
        settingsBefore = files::Read(settings).value();
        std::ofstream(dir.file("save.script")) << kSaveScript;
    }

    struct Run {
        int code = -1;
        std::string trace;
        std::string faults;  // one line per fault the shim made
        bool Has(const std::string& text) const { return trace.find(text) != std::string::npos; }
    };

    Run Play(const std::string& dataDir, const std::map<std::string, std::string>& fault) {
        std::map<std::string, std::string> env = fault;
        if (!fault.empty()) {
            env["LD_PRELOAD"] = ICEFLOE_FAULT_SHIM;
            env["ICEFLOE_FAULT_LOG"] = dir.file("faults.log");
            // The sanitizer build's runtime would refuse a library loaded before it.
            const char* asan = std::getenv("ASAN_OPTIONS");
            env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
        }
        files::Remove(dir.file("faults.log"));
        const Started game = Start({"--scene", "1", "--seconds", "4", "--trace-ui", "--data-dir", dataDir,
                                    "--script", dir.file("save.script")},
                                   env, dir.file("trace.txt"));
        Run run;
        run.code = Wait(game);
        run.trace = files::Read(dir.file("trace.txt")).value_or("");
        run.faults = files::Read(dir.file("faults.log")).value_or("");
        return run;
    }

    void ExpectNothingLost(bool settingsUnchanged) {
        for (const std::string& name : Names(data.path()))
            EXPECT_EQ(name.find("damaged"), std::string::npos) << name << ": a failure is no damage";
        if (settingsUnchanged) {
            EXPECT_EQ(files::Read(settings), settingsBefore) << "nothing was saved over the settings";
        } else {
            const auto now = ReadSettings(settings);
            ASSERT_TRUE(now);
            for (const auto& [key, value] : StoredSettings().ints) EXPECT_EQ(now->ints.at(key), value) << key;
            EXPECT_EQ(now->floats.at("Volume"), 0.25f);
            EXPECT_EQ(now->strings.at("Notes"), StoredSettings().strings.at("Notes"));
        }
        const auto scores = Level1Scores(database);
        EXPECT_FALSE(scores.empty());
        if (!scores.empty()) {
            EXPECT_EQ(scores.front(), 25);
        }
    }

    testing_support::TempDir dir;
    testing_support::TempDir data;
    std::string settings = data.file("settings.json");
    std::string database = data.file("SHS.db");
    std::string settingsBefore;
};

TEST_F(FaultInjectionTest, TheGameRunsLogsAndLosesNothingOnAFailingDisk) {
    struct Case {
        const char* what;
        const char* fault;
        std::string path;  // the paths that fail: those that contain this
        int after;         // bytes that go through first
        const char* logged;
        bool scoreSaved;
        bool settingsUnchanged;
    };
    const Case cases[] = {
        {"an I/O error part-way through reading the settings", "read-eio", settings, 100, "could not be read",
         true, true},
        {"an I/O error part-way through writing the settings", "write-eio", "settings.json", 100,
         "The settings could not be saved", true, true},
        {"an I/O error part-way through writing a score", "write-eio", "SHS.db", 700,
         "The score was not saved", false, false},
        {"an I/O error reading the score database", "read-eio", "SHS.db", 0, "disk I/O error", false, false},
        {"a full disk", "enospc", data.path(), 0, "The score was not saved", false, true},
        {"a read-only data folder", "readonly", data.path(), 0, "The settings could not be saved", false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const Run run = Play(data.path(), {{"ICEFLOE_FAULT", c.fault},
                                           {"ICEFLOE_FAULT_PATH", c.path},
                                           {"ICEFLOE_FAULT_AFTER", std::to_string(c.after)}});
        EXPECT_EQ(run.code, 0) << run.trace.substr(0, 2000);
        EXPECT_FALSE(run.faults.empty()) << "the fault was met";
        EXPECT_TRUE(run.Has(c.logged)) << run.trace.substr(0, 2000);
        EXPECT_EQ(run.Has(kNotSaved), !c.scoreSaved) << "the end screen says when the score was not saved";
        EXPECT_EQ(run.Has("active PlayerInfoPanel 0"), c.scoreSaved);
        ExpectNothingLost(c.settingsUnchanged);
        if (c.scoreSaved) {
            EXPECT_EQ(Level1Scores(database).size(), 2u);
        } else {
            EXPECT_EQ(Level1Scores(database), (std::vector<int>{25}));
        }
    }
}

TEST_F(FaultInjectionTest, ADatabaseLockedByAnotherProcessIsNoDamage) {
    Run run;
    {
        Locker locker(database, PackagedKey());
        run = Play(data.path(), {});
    }
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.Has("cannot be read now")) << run.trace.substr(0, 2000);
    EXPECT_TRUE(run.Has(kNotSaved));
    ExpectNothingLost(false);
    EXPECT_EQ(Level1Scores(database), (std::vector<int>{25}));
}

TEST_F(FaultInjectionTest, ADataFolderThatIsAFileStaysAsItIs) {
    const std::string notAFolder = dir.file("data");
    ASSERT_TRUE(files::WriteAtomic(notAFolder, "a file of the player's"));
    const Run run = Play(notAFolder, {});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.Has("log error")) << run.trace.substr(0, 2000);
    EXPECT_TRUE(run.Has(kNotSaved));
    EXPECT_EQ(files::Read(notAFolder), "a file of the player's");
}

// The first start copies the packaged database; a read error part-way used to install the part that
// was read. Nothing is installed, and the next start installs the whole copy.
TEST_F(FaultInjectionTest, AFailedReadOfThePackagedCopyInstallsNothing) {
    testing_support::TempDir fresh;
    const Run run = Play(fresh.path(), {{"ICEFLOE_FAULT", "read-eio"},
                                        {"ICEFLOE_FAULT_PATH", "share/icefloe/SHS.db"},
                                        {"ICEFLOE_FAULT_AFTER", "2048"}});
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(run.faults.empty());
    EXPECT_TRUE(run.Has("cannot be read")) << run.trace.substr(0, 2000);
    EXPECT_FALSE(files::Exists(fresh.file("SHS.db")));
    EXPECT_TRUE(run.Has(kNotSaved));

    const Run again = Play(fresh.path(), {});
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.Has("active PlayerInfoPanel 0")) << "the score was saved";
    EXPECT_EQ(Level1Scores(fresh.file("SHS.db")).size(), 1u);
}

}  // namespace
