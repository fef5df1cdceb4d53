// The real game on a failing disk: its file calls fail under it (the fault shim, loaded with
// LD_PRELOAD, fails the C library's reads, writes and changes of chosen paths), or its data folder is
// a file, or another process holds the score database locked. In each the game runs to its end, logs,
// and loses no stored value: the settings file and the score database hold what they held.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "GameProcess.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "scores/Database.h"
#include "scores/ScoreFixture.h"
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

    Run Play(const std::string& dataDir, const std::map<std::string, std::string>& fault,
             std::optional<uid_t> user = std::nullopt) {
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
                                   env, dir.file("trace.txt"), user);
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

// The settings and the scores kept on another drive through links. When the drive cannot be reached
// (it is away, its folder cannot be searched, it answers with I/O errors) the links used to be taken
// for a first run and replaced: default settings and a fresh database, the player's own hidden for
// good. The game now plays without them, says why, and changes nothing; once the drive is back its
// settings and scores are there and the next score joins them, the links still links.
TEST_F(FaultInjectionTest, LinksToADriveThatCannotBeReachedAreLeftAsTheyAre) {
    struct Case {
        const char* what;
        bool away;  // the drive's files are not there at all
        const char* fault;
        mode_t driveMode;
        const char* logged;
    };
    const Case cases[] = {
        {"a drive that is away", true, "", 0755, "which cannot be reached: No such file or directory"},
        {"a folder that cannot be searched", false, "", 0, "which cannot be reached: Permission denied"},
        {"a drive that answers with I/O errors", false, "path-eio", 0755,
         "which cannot be reached: Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        testing_support::TempDir mount;
        const std::string drive = mount.file("icefloe-drive");
        ASSERT_TRUE(files::CreateDirectories(drive));
        const std::string driveSettings = drive + "/settings.json", driveScores = drive + "/SHS.db";
        ASSERT_TRUE(files::Replace(settings, driveSettings));
        ASSERT_TRUE(files::Replace(database, driveScores));
        std::filesystem::create_symlink(driveSettings, settings);
        std::filesystem::create_symlink(driveScores, database);
        // When the tests run as root, the game runs as another user, whom a closed folder keeps out.
        const std::optional<uid_t> user = OtherUserIfRoot();
        if (user) {
            for (const std::string& path : {data.path(), drive, driveSettings, driveScores})
                ASSERT_EQ(::chown(path.c_str(), *user, *user), 0);
            ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
            ASSERT_EQ(::chmod(mount.path().c_str(), 0755), 0);
        }
        const std::string away = mount.file("elsewhere");
        ASSERT_EQ(::chmod(drive.c_str(), c.driveMode), 0);
        if (c.away) std::filesystem::rename(drive, away);
        std::map<std::string, std::string> fault;
        if (*c.fault) fault = {{"ICEFLOE_FAULT", c.fault}, {"ICEFLOE_FAULT_PATH", "icefloe-drive"}};

        const Run run = Play(data.path(), fault, user);
        EXPECT_EQ(run.code, 0) << run.trace.substr(0, 2000);
        EXPECT_TRUE(run.Has("The settings file " + settings + " could not be read (its link leads to " +
                            driveSettings + ", " + c.logged))
            << run.trace.substr(0, 3000);
        EXPECT_TRUE(run.Has("the score database " + database + " cannot be read now (its link leads to " +
                            driveScores + ", " + c.logged))
            << run.trace.substr(0, 3000);
        EXPECT_TRUE(run.Has(kNotSaved));
        EXPECT_EQ(Names(data.path()), (std::vector<std::string>{"SHS.db", "settings.json"}))
            << "nothing added";
        EXPECT_EQ(std::filesystem::read_symlink(settings), driveSettings);
        EXPECT_EQ(std::filesystem::read_symlink(database), driveScores);

        // The drive is back.
        ASSERT_EQ(::chmod(c.away ? away.c_str() : drive.c_str(), 0755), 0);
        if (c.away) std::filesystem::rename(away, drive);
        EXPECT_EQ(Names(drive), (std::vector<std::string>{"SHS.db", "settings.json"})) << "nothing added";
        EXPECT_EQ(files::Read(driveSettings), settingsBefore);
        const Run back = Play(data.path(), {}, user);
        EXPECT_EQ(back.code, 0);
        EXPECT_TRUE(back.Has("active PlayerInfoPanel 0")) << back.trace.substr(0, 2000);
        EXPECT_EQ(Level1Scores(driveScores).size(), 2u) << "the new score joins the drive's";
        const auto now = ReadSettings(driveSettings);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->ints.at("Level2Stars"), 2);
        EXPECT_EQ(now->strings.at("Notes"), StoredSettings().strings.at("Notes"));
        EXPECT_EQ(std::filesystem::read_symlink(settings), driveSettings) << "still a link";
        EXPECT_EQ(std::filesystem::read_symlink(database), driveScores) << "still a link";
    }
}

// A plain score database waiting to be migrated on a full disk: each start's export fails and makes
// an empty database, which used to be kept as "SHS.db.damaged-N", one more at every start. The plain
// file keeps every row, nothing is added, and the first start with room migrates it.
TEST_F(FaultInjectionTest, AFullDiskWithAPlainDatabaseWaitingAddsNothingAtEachStart) {
    ASSERT_TRUE(files::Remove(database));
    const std::string plain = data.file("HS.db");
    score_testing::MakeScoreDatabase(plain, std::nullopt);
    score_testing::AddRow(plain, std::nullopt, 1, "Bo", "", 25);
    const std::string plainBefore = files::Read(plain).value();
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const Run run = Play(
            data.path(),
            {{"ICEFLOE_FAULT", "enospc"}, {"ICEFLOE_FAULT_PATH", data.path()}, {"ICEFLOE_FAULT_AFTER", "0"}});
        EXPECT_EQ(run.code, 0) << run.trace.substr(0, 2000);
        EXPECT_FALSE(run.faults.empty());
        EXPECT_TRUE(run.Has(kNotSaved));
        EXPECT_FALSE(run.Has("damaged")) << run.trace.substr(0, 3000);
        EXPECT_EQ(Names(data.path()), (std::vector<std::string>{"HS.db", "settings.json"}));
        EXPECT_EQ(files::Read(plain), plainBefore);
    }
    const Run room = Play(data.path(), {});
    EXPECT_EQ(room.code, 0);
    EXPECT_TRUE(room.Has("active PlayerInfoPanel 0")) << room.trace.substr(0, 2000);
    // The new score keeps its run's replay beside the database.
    EXPECT_EQ(Names(data.path()), (std::vector<std::string>{"SHS.db", "replays", "settings.json"}));
    EXPECT_EQ(Level1Scores(database).size(), 2u);
    EXPECT_EQ(Level1Scores(database).front(), 25);
}

}  // namespace
