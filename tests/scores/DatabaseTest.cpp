// The access layer and the score statements on real SQLCipher files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "ScoreFixture.h"
#include "scores/Database.h"
#include "scores/ScoreQueries.h"

namespace {

using icefloe::DatabaseConnection;
using icefloe::DatabaseError;
using icefloe::PlayerInfo;
namespace queries = icefloe::ScoreQueries;
using namespace score_testing;

// Runs the connection class and the score statements against an encrypted file that each test gets
// fresh in its own temporary folder. The constructor creates the tables through one connection,
// closes it, and then opens db with the same key. The path is built from dir, so dir has to stay
// declared before it. Add inserts rows directly, while the tests of StoreResult go through the
// score queries and check the file with RowsOf, which opens a second connection and so sees
// committed rows only.
class DatabaseTest : public ::testing::Test {
  protected:
    DatabaseTest() {
        MakeScoreDatabase(path, kKey);
        db = DatabaseConnection::Open(path, kKey);
    }
    void Add(int level, const std::string& name, const std::string& email, int score) {
        db->Execute("insert into Level" + std::to_string(level) +
                        " (player_name, player_email, score) values (?, ?, ?)",
                    {name, email, int64_t{score}});
    }
    testing_support::TempDir dir;
    std::string path = dir.file("SHS.db");
    std::shared_ptr<DatabaseConnection> db;
};

TEST_F(DatabaseTest, AWrongOrMissingKeyFailsAtTheFirstStatementNotAtTheOpen) {
    for (const std::optional<std::string>& key :
         {std::optional<std::string>("Other1"), std::optional<std::string>()}) {
        std::shared_ptr<DatabaseConnection> wrong;
        ASSERT_NO_THROW(wrong = DatabaseConnection::Open(path, key));
        try {
            // SQLCipher checks a key when it reads the first page, not when the key is set, so
            // this select is the first place where a bad key can show.
            wrong->Query("select * from Level1");
            FAIL() << "the first statement should fail";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.code(), SQLITE_NOTADB);
            EXPECT_STREQ(e.what(), "file is encrypted or is not a database");
        }
    }
    EXPECT_NO_THROW(db->Query("select * from Level1")) << "the right key reads it";
}

TEST_F(DatabaseTest, ErrorsCarrySqlitesMessage) {
    try {
        db->Query("select * from Level9");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "no such table: Level9");
    }
    // SQLite itself would treat the unbound placeholder as NULL and insert the row, so this error
    // depends on the access layer comparing the values with the placeholders.
    EXPECT_THROW(db->Execute("insert into Level1 (score) values (?)", {}), DatabaseError)
        << "a value is missing";
    EXPECT_THROW(DatabaseConnection::Open(dir.file("no/such/folder/x.db"), kKey), DatabaseError);
    db->Close();
    EXPECT_FALSE(db->isOpen());
    EXPECT_THROW(db->Query("select * from Level1"), DatabaseError);
}

TEST_F(DatabaseTest, QueriesFillPlayerInfoByExactColumnName) {
    Add(1, "Ann", "ann@ice.no", 7);
    // Extra columns are ignored, and a column in other letter case fills nothing.
    const auto rows =
        db->Query("select score, 'x' as note, player_name, player_email as Player_Email, id from Level1");
    ASSERT_EQ(rows.size(), 1u);
    // Values are matched by column name, not position: score is selected first yet fills the last
    // field. Player_Email matches nothing, so the e-mail stays empty and ToString puts two spaces
    // between the name and the 7.
    EXPECT_EQ(rows[0], PlayerInfo(1, "Ann", "", 7));
    EXPECT_EQ(rows[0].ToString(), "1 Ann  7");
}

TEST_F(DatabaseTest, TopFiveAndBestReturnOnlyPositiveScoresHighestFirst) {
    struct Case {
        std::vector<int> stored;
        std::vector<int> topFive;
    };
    const Case cases[] = {
        {{0, 0, 12}, {12}},
        {{0, -3}, {}},
        {{3, 9, 8, 5, 8, 7}, {9, 8, 8, 7, 5}},
    };
    int level = 1;
    for (const Case& c : cases) {
        // Add does not remove equal rows as StoreResult does, so the two 8s of the third case,
        // both named "p8", stay two rows. That case has six positive scores, and the limit of five
        // drops the 3.
        for (int s : c.stored) Add(level, Named("p", s), "", s);
        EXPECT_EQ(Scores(queries::TopFive(*db, level)), c.topFive) << "level " << level;
        const auto best = queries::Best(*db, level);
        // Best returns a list too: one row, the first of the top five, or none when no score is
        // positive.
        EXPECT_EQ(Scores(best), c.topFive.empty() ? std::vector<int>{} : std::vector<int>{c.topFive.front()});
        ++level;
    }
}

TEST_F(DatabaseTest, StoringAResultReplacesTheEqualRowOnlyAndKeepsTextVerbatim) {
    queries::StoreResult(*db, 2, "Ann", "E", 20);
    queries::StoreResult(*db, 2, "Ann", "E", 20);
    EXPECT_EQ(Scores(RowsOf(path, kKey, 2)), (std::vector<int>{20}));
    queries::StoreResult(*db, 2, "Ann", "E", 25);
    queries::StoreResult(*db, 2, "ann", "E", 25);
    queries::StoreResult(*db, 2, "Ann", "F", 25);
    queries::StoreResult(*db, 2, "Ann", "E", 0);
    const auto rows = RowsOf(path, kKey, 2);
    // The five rows are 20, 25 for "Ann", 25 for "ann", 25 with e-mail "F", and 0. A difference in
    // score, letter case or e-mail is enough to make a new row.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(Scores(queries::TopFive(*db, 2)), (std::vector<int>{25, 25, 25, 20}))
        << "a score of 0 is never shown";

    const std::string name = "Robert'); DROP TABLE Level2;-- \"Zoë\" 🐋";
    const std::string email = "' OR '1'='1";
    // Both texts contain quotes that would end an SQL literal if they were pasted into the
    // statement. They come back unchanged because they are treated as values.
    queries::StoreResult(*db, 2, name, email, 30);
    const auto best = queries::Best(*db, 2);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].player_name, name);
    EXPECT_EQ(best[0].player_email, email);
    EXPECT_EQ(RowsOf(path, kKey, 2).size(), 6u) << "the table is still there";
}

TEST_F(DatabaseTest, AFailedInsertPutsTheRemovedRowBack) {
    queries::StoreResult(*db, 3, "Ann", "E", 20);
    db->Execute(
        "create trigger Full before insert on Level3 begin select raise(abort, 'the table is full'); end");
    try {
        // StoreResult deletes the equal row before it inserts. The trigger's abort undoes the
        // insert alone, so the deleted row returns only if both statements share a transaction
        // that is rolled back.
        queries::StoreResult(*db, 3, "Ann", "E", 20);
        FAIL() << "the insert should fail";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "the table is full");
    }
    const auto rows = RowsOf(path, kKey, 3);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].player_name, "Ann");
    // The connection is usable again: no transaction was left open.
    db->Execute("drop trigger Full");
    queries::StoreResult(*db, 3, "Bo", "E", 5);
    EXPECT_EQ(RowsOf(path, kKey, 3).size(), 2u);
}

}  // namespace
