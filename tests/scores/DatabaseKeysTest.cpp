// The score database's derived key kept for the run, on real SQLCipher files: files made by SQLCipher
// from the passphrase alone (as every database before, the packaged one too) open and read with it,
// each file by its own salt, and what is written with it opens with the passphrase as before.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "ScoreFixture.h"
#include "scores/Database.h"
#include "scores/DatabaseKeys.h"

namespace {

using icefloe::DatabaseConnection;
using namespace score_testing;
namespace keys = icefloe::DatabaseKeys;

// SQLCipher by itself, keyed with the passphrase: what made the databases the game finds.
void Bare(const std::string& path, const std::string& key, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_key(db, key.data(), static_cast<int>(key.size())), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::vector<int> BareScores(const std::string& path, const std::string& key) {
    std::vector<int> scores;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "select score from Level1 order by id", -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW) scores.push_back(sqlite3_column_int(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return scores;
}

TEST(DatabaseKeysTest, AnOldFileOpensAgainWithTheKeptKeyAndWhatItWritesOpensWithThePassphrase) {
    testing_support::TempDir dir;
    // Two files of one passphrase: each has a salt of its own, so each has a key of its own.
    const std::vector<std::string> paths = {dir.file("SHS.db"), dir.file("other.db")};
    for (size_t i = 0; i < paths.size(); ++i)
        Bare(paths[i], kKey,
             SchemaSql() + "insert into Level1 (player_name, player_email, score) values ('Old', '', " +
                 std::to_string(10 + i) + ");");
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const int before = keys::Derivations();
        const auto rows = RowsOf(paths[i], kKey, 1);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].score, static_cast<int>(10 + i));
        const int derived = keys::Derivations() - before;
        EXPECT_EQ(derived, 1) << "the first open derives the file's key";
        AddRow(paths[i], kKey, 1, "New", "", 20);
        EXPECT_EQ(Scores(RowsOf(paths[i], kKey, 1)), (std::vector<int>{static_cast<int>(10 + i), 20}));
        EXPECT_EQ(keys::Derivations() - before, derived) << "later opens use the kept key";
        EXPECT_EQ(BareScores(paths[i], kKey), (std::vector<int>{static_cast<int>(10 + i), 20}))
            << "the file is as SQLCipher writes it with the passphrase";
    }
}

// A file the kept key does not open any more (replaced under the same name by one of another key, or by
// one whose salt happens to be the same) is opened as the passphrase opens it: a wrong key fails at the
// first statement, as it always did, and the right one reads.
TEST(DatabaseKeysTest, AFileOfAnotherKeyFailsAsBeforeAndTheRightKeyStillReadsIt) {
    testing_support::TempDir dir;
    const std::string path = dir.file("SHS.db");
    Bare(path, "Other1",
         SchemaSql() + "insert into Level1 (player_name, player_email, score) values ('O', '', 7);");
    EXPECT_THROW(RowsOf(path, kKey, 1), icefloe::DatabaseError);
    EXPECT_THROW(RowsOf(path, kKey, 1), icefloe::DatabaseError) << "nothing wrong was kept";
    EXPECT_EQ(Scores(RowsOf(path, "Other1", 1)), (std::vector<int>{7}));
}

}  // namespace
