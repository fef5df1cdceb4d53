// The score database's start-up on real files: install, migration, the shared connection and the
// development-time conversion.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "ScoreFixture.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "scores/Database.h"
#include "scores/DatabaseKeys.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreDatabase.h"
#include "shell/MenuController.h"

namespace {

namespace fs = std::filesystem;
namespace files = engine::files;
using icefloe::DatabaseConnection;
using icefloe::DatabaseError;
using icefloe::SQLiteHelper;
using namespace score_testing;

// Every file of a folder with its bytes and modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const std::string& dir) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename()] = {files::Read(e.path()).value_or(""), fs::last_write_time(e.path())};
    return out;
}

bool ReadableWith(const std::string& path, const std::optional<std::string>& key) {
    try {
        DatabaseConnection::Open(path, key)->Query("select * from Level1");
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

class ConnectionDbTest : public ScoreGameTest {
  protected:
    void MenuStart() {
        icefloe::MenuController menu;
        menu.ConnectionDB();
    }
    std::string plain = DataFile("HS.db");
    std::string encrypted = DataFile("SHS.db");
};

TEST_F(ConnectionDbTest, APlainDatabaseIsMigratedWithAllItsRowsAndRemoved) {
    MakeScoreDatabase(plain, std::nullopt);
    AddRow(plain, std::nullopt, 1, "Ann", "ann@ice.no", 12);
    AddRow(plain, std::nullopt, 1, "Bo", "", 0);
    AddRow(plain, std::nullopt, 4, "Cy", "cy@ice.no", 30);
    const auto level1 = RowsOf(plain, std::nullopt, 1), level4 = RowsOf(plain, std::nullopt, 4);
    testing_support::LogCapture log;
    MenuStart();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().second;
    EXPECT_FALSE(files::Exists(plain));
    EXPECT_FALSE(ReadableWith(encrypted, std::nullopt)) << "the result is encrypted";
    EXPECT_EQ(RowsOf(encrypted, kKey, 1), level1);
    EXPECT_EQ(RowsOf(encrypted, kKey, 4), level4);
    ASSERT_TRUE(SQLiteHelper::connection);
    EXPECT_EQ(SQLiteHelper::connection->path(), encrypted);
    EXPECT_EQ(Scores(icefloe::ScoreQueries::TopFive(SQLiteHelper::Shared(), 4)), (std::vector<int>{30}));
}

TEST_F(ConnectionDbTest, AnInterruptedMigrationLosesNothingAndIsTriedAgainAtTheNextStart) {
    // The export went through once, but the plain file was not removed.
    MakeScoreDatabase(plain, std::nullopt);
    AddRow(plain, std::nullopt, 2, "Ann", "a@b.no", 8);
    MakeScoreDatabase(encrypted, kKey);
    AddRow(encrypted, kKey, 2, "Ann", "a@b.no", 8);
    AddRow(encrypted, kKey, 2, "Bo", "b@b.no", 11);
    const auto before = RowsOf(encrypted, kKey, 2);
    testing_support::LogCapture log;
    MenuStart();
    EXPECT_TRUE(log.Contains("??????"));
    EXPECT_TRUE(files::Exists(plain)) << "the plain rows are kept";
    EXPECT_EQ(RowsOf(plain, std::nullopt, 2).size(), 1u);
    EXPECT_EQ(RowsOf(encrypted, kKey, 2), before);
    ASSERT_TRUE(SQLiteHelper::connection) << "the shared connection opens as usual";
    EXPECT_EQ(icefloe::ScoreQueries::TopFive(SQLiteHelper::Shared(), 2).size(), 2u);

    // Once the encrypted file is out of the way the next start migrates the kept rows.
    SQLiteHelper::Close();
    ASSERT_TRUE(files::Remove(encrypted));
    MenuStart();
    EXPECT_FALSE(files::Exists(plain));
    EXPECT_EQ(RowsOf(encrypted, kKey, 2).size(), 1u);
}

TEST_F(ConnectionDbTest, AFailedExportLeavesTheEncryptedFileAsItWas) {
    // Only some tables exist in the target: the export stops at the first of them and must not leave
    // the others half copied.
    MakeScoreDatabase(plain, std::nullopt);
    AddRow(plain, std::nullopt, 1, "Ann", "", 3);
    {
        auto db = DatabaseConnection::Open(encrypted, kKey);
        db->Execute(
            "create table Level3 (id integer primary key, player_name text, player_email text, score "
            "integer)");
    }
    testing_support::LogCapture log;
    EXPECT_FALSE(icefloe::ScoreDatabase::Export(plain, encrypted, kKey));
    EXPECT_TRUE(log.Contains("??????"));
    auto db = DatabaseConnection::Open(encrypted, kKey);
    EXPECT_THROW(db->Query("select * from Level1"), DatabaseError) << "no table was copied";
    EXPECT_TRUE(files::Exists(plain));
}

TEST_F(ConnectionDbTest, OnlyTheEncryptedFileChangesNoFileAndEachStartReplacesTheConnection) {
    MakeScoreDatabase(encrypted, kKey);
    AddRow(encrypted, kKey, 1, "Ann", "", 4);
    const auto before = Snapshot(data.path());
    MenuStart();
    const std::weak_ptr<DatabaseConnection> first = SQLiteHelper::connection;
    ASSERT_FALSE(first.expired());
    MenuStart();
    EXPECT_TRUE(first.expired()) << "the previous connection was released";
    ASSERT_TRUE(SQLiteHelper::connection);
    EXPECT_EQ(Snapshot(data.path()), before);
    EXPECT_EQ(Scores(icefloe::ScoreQueries::Best(SQLiteHelper::Shared(), 1)), (std::vector<int>{4}));
}

TEST_F(ConnectionDbTest, AnUnreadablePackagedCopyInstallsNothingAndIsTriedAgain) {
    testing_support::LogCapture log;
    MenuStart();
    EXPECT_TRUE(log.Contains("The score database could not be opened: the packaged score database"));
    EXPECT_TRUE(log.Contains(assets.file("SHS.db")));
    EXPECT_FALSE(files::Exists(encrypted)) << "an empty database would pass for an installed one";
    EXPECT_FALSE(SQLiteHelper::connection);

    MakeScoreDatabase(assets.file("SHS.db"), kKey);
    MenuStart();
    EXPECT_EQ(files::Read(encrypted), files::Read(assets.file("SHS.db")));
    EXPECT_TRUE(SQLiteHelper::connection);
}

TEST_F(ConnectionDbTest, AMissingKeyIsNamedButNeverShown) {
    engine::Configuration config;
    config.SetSource("/etc/icefloe.conf");
    config.Set("admin_password", kPassword);
    Restart(config);
    MakeScoreDatabase(plain, std::nullopt);
    testing_support::LogCapture log;
    MenuStart();
    EXPECT_TRUE(log.Contains("database_key is missing from the configuration file /etc/icefloe.conf"));
    EXPECT_TRUE(files::Exists(plain));

    config.Set("database_key", "short");
    Restart(config);
    log.lines.clear();
    MenuStart();
    EXPECT_TRUE(log.Contains(
        "database_key in the configuration file /etc/icefloe.conf must be 6 letters and digits"));
    for (const auto& [level, line] : log.lines) EXPECT_EQ(line.find("short"), std::string::npos) << line;
}

TEST_F(ConnectionDbTest, TheDevelopmentConversionMakesTheEncryptedCopyAndKeepsADamagedPlainFile) {
    const std::string folder = data.file("devassets");
    ASSERT_TRUE(files::CreateDirectories(folder));
    const std::string devPlain = folder + "/HS.db", devEncrypted = folder + "/SHS.db";

    icefloe::ScoreDatabase::ConvertDevelopmentFolder(folder, kKey);
    EXPECT_TRUE(fs::is_empty(folder)) << "without a plain file nothing happens";

    MakeScoreDatabase(devPlain, std::nullopt);
    AddRow(devPlain, std::nullopt, 5, "Ann", "", 9);
    ASSERT_TRUE(files::WriteAtomic(devEncrypted, "an old copy"));
    icefloe::ScoreDatabase::ConvertDevelopmentFolder(folder, kKey);
    EXPECT_FALSE(files::Exists(devPlain));
    EXPECT_FALSE(ReadableWith(devEncrypted, std::nullopt));
    EXPECT_EQ(Scores(RowsOf(devEncrypted, kKey, 5)), (std::vector<int>{9}));

    // A damaged plain file fails before the export and is kept for whoever made it.
    ASSERT_TRUE(files::WriteAtomic(devPlain, std::string(2048, 'x')));
    EXPECT_THROW(icefloe::ScoreDatabase::ConvertDevelopmentFolder(folder, kKey), DatabaseError);
    EXPECT_EQ(files::Read(devPlain), std::string(2048, 'x'));
}

TEST(ConnectionDbWithoutDataFolderTest, NothingIsWrittenOutsideTheDataFolder) {
    headless::HeadlessGame game;  // settings in memory, no data folder
    testing_support::LogCapture log;
    icefloe::MenuController menu;
    menu.ConnectionDB();
    EXPECT_TRUE(log.Contains("no persistent data folder is set"));
    EXPECT_FALSE(SQLiteHelper::connection);
}

// First run of the real game: the copy packaged by the build is installed byte for byte.
struct DataFolder {
    testing_support::TempDir data;
};

// A score database that does not open with the key or lacks the tables used to fail every later save
// ("file is encrypted or is not a database", "no such table"). At the menu start it is kept aside and
// the packaged copy takes its place, so the next result is stored.
TEST_F(ConnectionDbTest, ADamagedDatabaseIsKeptAsideAndThePackagedCopyTakesItsPlace) {
    MakeScoreDatabase(assets.file("SHS.db"), kKey);
    const std::string packaged = files::Read(assets.file("SHS.db")).value();
    testing_support::TempDir scratch;
    MakeScoreDatabase(scratch.file("full.db"), kKey);
    for (int i = 0; i < 200; ++i) AddRow(scratch.file("full.db"), kKey, 1, Named("P", i), "", i);
    const std::string full = files::Read(scratch.file("full.db")).value();
    DatabaseConnection::Open(scratch.file("plain.db"), std::nullopt)->Execute("create table Other (x)");
    MakeScoreDatabase(scratch.file("otherkey.db"), "0therK");
    DatabaseConnection::Open(scratch.file("partial.db"), kKey)
        ->ExecuteScript(
            "create table Level1 (id integer primary key, player_name text, player_email text, score "
            "integer)");
    const std::pair<const char*, std::string> damages[] = {
        {"empty", ""},
        {"garbage", std::string(5000, '\x5a')},
        {"truncated", full.substr(0, full.size() / 2)},
        {"plain SQLite without the tables", files::Read(scratch.file("plain.db")).value()},
        {"another key", files::Read(scratch.file("otherkey.db")).value()},
        {"only one of the five tables", files::Read(scratch.file("partial.db")).value()},
    };
    int round = 0;
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(files::WriteAtomic(encrypted, bytes));
        testing_support::LogCapture log;
        MenuStart();
        const std::string aside = encrypted + (round == 0 ? ".damaged" : ".damaged-" + std::to_string(round));
        EXPECT_EQ(files::Read(aside), bytes) << "the damaged file is kept as it was";
        EXPECT_TRUE(log.Contains("is damaged")) << what;
        EXPECT_EQ(files::Read(encrypted), packaged);
        ASSERT_TRUE(SQLiteHelper::connection);
        EXPECT_NO_THROW(icefloe::ScoreQueries::StoreResult(SQLiteHelper::Shared(), 1, "Ann", "", 20));
        EXPECT_EQ(Scores(icefloe::ScoreQueries::TopFive(SQLiteHelper::Shared(), 1)), (std::vector<int>{20}));
        ++round;
    }
    // A sound database is never touched.
    const auto before = Snapshot(data.path());
    MenuStart();
    EXPECT_EQ(Snapshot(data.path()), before);
}

// A damaged database beside a plain one still waiting for its migration: the new database is the
// export of the plain one, with all its rows.
TEST_F(ConnectionDbTest, ADamagedDatabaseIsRebuiltFromAPlainOneThatIsThere) {
    MakeScoreDatabase(plain, std::nullopt);
    AddRow(plain, std::nullopt, 2, "Ann", "", 12);
    ASSERT_TRUE(files::WriteAtomic(encrypted, "not a database"));
    testing_support::LogCapture log;
    MenuStart();
    EXPECT_EQ(files::Read(encrypted + ".damaged"), "not a database");
    EXPECT_FALSE(files::Exists(plain));
    EXPECT_EQ(Scores(RowsOf(encrypted, kKey, 2)), (std::vector<int>{12}));
}

// A packaged copy that is truncated (or cannot be read in full) used to be installed as it was; only a
// copy that opens with the key and holds the tables takes the place of SHS.db.
TEST_F(ConnectionDbTest, OnlyACheckedCopyIsInstalled) {
    MakeScoreDatabase(assets.file("SHS.db"), kKey);
    for (int i = 0; i < 100; ++i) AddRow(assets.file("SHS.db"), kKey, 1, Named("P", i), "", i);
    const std::string whole = files::Read(assets.file("SHS.db")).value();
    ASSERT_TRUE(files::WriteAtomic(assets.file("SHS.db"), whole.substr(0, whole.size() / 3)));
    testing_support::LogCapture log;
    MenuStart();
    EXPECT_FALSE(files::Exists(encrypted));
    EXPECT_TRUE(log.Contains("does not pass its check"));
    EXPECT_EQ(Snapshot(data.path()).size(), 0u) << "no temporary file is left";
    EXPECT_FALSE(SQLiteHelper::connection);

    ASSERT_TRUE(files::WriteAtomic(assets.file("SHS.db"), whole));
    MenuStart();
    EXPECT_EQ(files::Read(encrypted), whole);
    // A temporary file of an install that was killed is removed at the next start.
    ASSERT_TRUE(files::WriteAtomic(encrypted + ".tmp-999999999", "half"));
    MenuStart();
    EXPECT_FALSE(files::Exists(encrypted + ".tmp-999999999"));
}

// A database that another process holds locked is waited for (a short while), never taken for
// damaged; a lock held too long fails the statement, not the game.
TEST_F(ConnectionDbTest, ALockedDatabaseIsWaitedForAndNeverTakenForDamaged) {
    MakeScoreDatabase(encrypted, kKey);
    AddRow(encrypted, kKey, 1, "Ann", "", 12);
    const auto hold = [&](int milliseconds) {
        int ready[2];
        if (pipe(ready) != 0) return pid_t{-1};
        const pid_t child = fork();
        if (child == 0) {
            auto db = DatabaseConnection::Open(encrypted, kKey);
            db->Execute("BEGIN EXCLUSIVE");
            (void)!write(ready[1], "x", 1);
            usleep(static_cast<useconds_t>(milliseconds) * 1000);
            _exit(0);
        }
        char x;
        (void)!read(ready[0], &x, 1);
        close(ready[0]);
        close(ready[1]);
        return child;
    };
    pid_t locker = hold(300);
    testing_support::LogCapture log;
    MenuStart();
    EXPECT_FALSE(files::Exists(encrypted + ".damaged"));
    EXPECT_NO_THROW(icefloe::ScoreQueries::StoreResult(SQLiteHelper::Shared(), 1, "Bo", "", 14));
    waitpid(locker, nullptr, 0);

    locker = hold(4000);
    EXPECT_THROW(icefloe::ScoreQueries::StoreResult(SQLiteHelper::Shared(), 1, "Cy", "", 16), DatabaseError);
    MenuStart();
    EXPECT_FALSE(files::Exists(encrypted + ".damaged")) << "a lock is no damage";
    EXPECT_TRUE(log.Contains("cannot be read now"));
    kill(locker, SIGKILL);
    waitpid(locker, nullptr, 0);
    EXPECT_EQ(Scores(RowsOf(encrypted, kKey, 1)), (std::vector<int>{12, 14}));
}

class FirstRunTest : protected DataFolder, public testing_support::GameTest {
  protected:
    FirstRunTest() : GameTest(PackagedGameOptions(data.path())) {}
};

TEST_F(FirstRunTest, ThePackagedCopyIsInstalledByteForByte) {
    icefloe::MenuController menu;
    menu.ConnectionDB();
    const auto installed = files::Read(data.file("SHS.db"));
    ASSERT_TRUE(installed);
    EXPECT_EQ(*installed, files::Read(ICEFLOE_BINARY_DIR "/share/icefloe/SHS.db").value_or(""));
    EXPECT_FALSE(files::Exists(data.file("HS.db")));
    ASSERT_TRUE(SQLiteHelper::connection);
    EXPECT_EQ(SQLiteHelper::connection->path(), data.file("SHS.db"));
    for (int level = 1; level <= 5; ++level)
        EXPECT_NO_THROW(icefloe::ScoreQueries::TopFive(SQLiteHelper::Shared(), level)) << level;
}

// The first run checks the copy it installs and then opens it: one file, one salt, one derivation of
// the key on the way to the menu's board.
TEST_F(FirstRunTest, TheKeyIsDerivedOnceOnAFirstRun) {
    icefloe::MenuController menu;
    const int before = icefloe::DatabaseKeys::Derivations();
    menu.ConnectionDB();
    ASSERT_TRUE(SQLiteHelper::connection);
    EXPECT_NO_THROW(icefloe::ScoreQueries::TopFive(SQLiteHelper::Shared(), 1));
    EXPECT_EQ(icefloe::DatabaseKeys::Derivations() - before, 1);
}

}  // namespace

// Scores kept elsewhere through a link stay there. A link to a sound database is used as it is; one to
// a damaged database has the file it leads to kept aside and replaced, beside itself; a link to a FIFO
// is damage and kept aside itself. A link whose target cannot be reached now (a drive that is away)
// used to be taken for a first run: the link was replaced by a fresh database, and the scores on the
// drive were hidden for good. It is left alone, and no score is saved until the target is back.
TEST_F(ConnectionDbTest, ALinkedDatabaseStaysALinkAndOneThatLeadsNowhereIsLeftAlone) {
    MakeScoreDatabase(assets.file("SHS.db"), kKey);
    testing_support::TempDir drive;
    const std::string target = drive.file("SHS.db");
    struct Case {
        const char* what;
        std::function<void()> make;
        bool opens;
        std::vector<int> scores;  // in the file the link leads to, after a result of 20 was stored
    };
    const Case cases[] = {
        {"a link to a sound database",
         [&] {
             MakeScoreDatabase(target, kKey);
             AddRow(target, kKey, 1, "Ann", "", 12);
         },
         true,
         {12, 20}},
        {"a link to a damaged database",
         [&] { ASSERT_TRUE(files::WriteAtomic(target, "not a database")); },
         true,
         {20}},
        {"a link to a drive that is away", [] {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SQLiteHelper::Close();
        fs::remove_all(data.path()), fs::create_directory(data.path());
        fs::remove_all(drive.path()), fs::create_directory(drive.path());
        c.make();
        fs::create_symlink(target, encrypted);
        MakeScoreDatabase(plain, std::nullopt);
        AddRow(plain, std::nullopt, 2, "Bo", "", 7);
        if (c.opens) {
            ASSERT_TRUE(files::Remove(plain));
        }
        testing_support::LogCapture log;
        MenuStart();
        EXPECT_EQ(fs::read_symlink(encrypted), target) << "still the same link";
        if (!c.opens) {
            EXPECT_TRUE(log.Contains("The score database could not be opened: the score database " +
                                     encrypted + " cannot be read now (its link leads to " + target +
                                     ", which cannot be reached: No such file or directory)"));
            EXPECT_FALSE(SQLiteHelper::connection);
            EXPECT_FALSE(fs::exists(target)) << "nothing was made in its place";
            EXPECT_EQ(Scores(RowsOf(plain, std::nullopt, 2)), (std::vector<int>{7}))
                << "the plain file waits";
            EXPECT_EQ(std::distance(fs::directory_iterator(data.path()), {}), 2) << "no file was added";
            continue;
        }
        ASSERT_TRUE(SQLiteHelper::connection);
        icefloe::ScoreQueries::StoreResult(SQLiteHelper::Shared(), 1, "Cy", "", 20);
        EXPECT_EQ(Scores(RowsOf(target, kKey, 1)), c.scores);
        if (c.scores.size() == 1) {
            EXPECT_EQ(files::Read(target + ".damaged"), "not a database");
        }
    }

    // The drive is back: its scores are there, and the next result joins them.
    SQLiteHelper::Close();
    ASSERT_TRUE(files::Remove(plain));
    MakeScoreDatabase(target, kKey);
    AddRow(target, kKey, 1, "Ann", "", 12);
    MenuStart();
    ASSERT_TRUE(SQLiteHelper::connection);
    icefloe::ScoreQueries::StoreResult(SQLiteHelper::Shared(), 1, "Cy", "", 20);
    EXPECT_EQ(Scores(RowsOf(target, kKey, 1)), (std::vector<int>{12, 20}));
    EXPECT_EQ(fs::read_symlink(encrypted), target);
}

// Nothing but a regular file holds scores: a FIFO in its place (or a link to one) would hang the first
// read. It is kept aside as it is, and the packaged copy takes its place.
TEST_F(ConnectionDbTest, AFifoInPlaceOfTheDatabaseIsKeptAside) {
    MakeScoreDatabase(assets.file("SHS.db"), kKey);
    testing_support::TempDir elsewhere;
    ASSERT_EQ(::mkfifo(elsewhere.file("fifo").c_str(), 0644), 0);
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to a FIFO" : "a FIFO");
        SQLiteHelper::Close();
        fs::remove_all(data.path()), fs::create_directory(data.path());
        if (link)
            fs::create_symlink(elsewhere.file("fifo"), encrypted);
        else
            ASSERT_EQ(::mkfifo(encrypted.c_str(), 0644), 0);
        testing_support::LogCapture log;
        {
            const testing_support::HangGuard guard(20);
            MenuStart();
        }
        EXPECT_TRUE(log.Contains("a FIFO"));
        EXPECT_EQ(fs::symlink_status(encrypted + ".damaged").type(),
                  link ? fs::file_type::symlink : fs::file_type::fifo);
        EXPECT_EQ(files::Read(encrypted), files::Read(assets.file("SHS.db")));
        ASSERT_TRUE(SQLiteHelper::connection);
        EXPECT_NO_THROW(icefloe::ScoreQueries::StoreResult(SQLiteHelper::Shared(), 1, "Ann", "", 5));
    }
}

// The install's temporary file is created anew: a link planted under its name does not lead the copy
// into another file.
TEST_F(ConnectionDbTest, TheInstallNeverWritesThroughAPlantedLink) {
    MakeScoreDatabase(assets.file("SHS.db"), kKey);
    testing_support::TempDir elsewhere;
    ASSERT_TRUE(files::WriteAtomic(elsewhere.file("victim"), "someone's file"));
    fs::create_symlink(elsewhere.file("victim"), files::TemporaryPathFor(encrypted));
    MenuStart();
    EXPECT_EQ(files::Read(elsewhere.file("victim")), "someone's file");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(encrypted)));
    EXPECT_EQ(files::Read(encrypted), files::Read(assets.file("SHS.db")));
    EXPECT_EQ(Snapshot(data.path()).size(), 1u);
}

// SQLite opens paths of up to about 500 characters; in a data folder with a longer path every score
// used to fail with the blame on the packaged copy ("does not pass its check").
TEST(ConnectionDbLongPathTest, ADataFolderWithTooLongAPathIsNamedAsTheCause) {
    testing_support::TempDir root;
    std::string folder = root.path();
    while (folder.size() < 500) folder += "/" + std::string(100, 'd');
    ASSERT_TRUE(files::CreateDirectories(folder));
    auto options = PackagedGameOptions(folder);
    headless::HeadlessGame game(options);
    testing_support::LogCapture log;
    icefloe::MenuController menu;
    menu.ConnectionDB();
    EXPECT_TRUE(log.Contains("the score database cannot be kept in the data folder " + folder +
                             ": its path is too long (File name too long)"))
        << (log.lines.empty() ? "" : log.lines.front().second);
    EXPECT_FALSE(log.Contains("packaged"));
    EXPECT_FALSE(SQLiteHelper::connection);
    EXPECT_TRUE(fs::is_empty(folder));
    // The settings have no such bound.
    game.engine().settings().SetInt("Level1Stars", 1);
    EXPECT_TRUE(game.engine().settings().Save());
}
