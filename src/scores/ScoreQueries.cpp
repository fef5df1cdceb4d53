/*
 * Builds each statement by joining the level's table name into the SQL text, because SQLite cannot
 * bind a table name, while name, e-mail and score are bound to the question marks. Everything runs
 * on the connection the caller passes in.
 */
#include "scores/ScoreQueries.h"

namespace icefloe::ScoreQueries {

namespace {
std::string Table(int level) {
    return "Level" + std::to_string(level);
}
}  // namespace

std::vector<PlayerInfo> TopFive(DatabaseConnection& db, int level) {
    return db.Query("select * from " + Table(level) + " where score > 0 order by score desc limit 5");
}

std::vector<PlayerInfo> Best(DatabaseConnection& db, int level) {
    return db.Query("select * from " + Table(level) + " where score > 0 order by score desc limit 1");
}

void StoreResult(DatabaseConnection& db, int level, const std::string& name, const std::string& email,
                 int score) {
    // Both statements take these values in this order, so storing the same result twice leaves one
    // row.
    const std::vector<DatabaseValue> values{name, email, int64_t{score}};
    db.Transaction([&] {
        db.Execute(
            "Delete from " + Table(level) + " where player_name = ? and player_email = ? and score = ?",
            values);
        db.Execute("Insert into " + Table(level) + " (player_name, player_email, score) values(?, ?, ?)",
                   values);
    });
}

// Unlike the other two reads, this one keeps rows with a score of 0 or below.
std::vector<PlayerInfo> AllRows(DatabaseConnection& db, int level) {
    return db.Query("select * from " + Table(level) + " order by score desc");
}

}  // namespace icefloe::ScoreQueries
