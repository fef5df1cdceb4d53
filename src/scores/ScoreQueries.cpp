/*
 * Builds and runs the SQL for one level's score table. The reads order rows by score; storing and
 * taking back each run in a transaction. StoreResult returns the new row's id together with the
 * rows it removed, and TakeBack needs exactly that record to undo the step.
 */
#include "scores/ScoreQueries.h"

namespace icefloe::ScoreQueries {

namespace {
// A table name cannot be a bound parameter in SQLite, so it is joined into the statement: level 3
// gives "Level3".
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

StoredResult StoreResult(DatabaseConnection& db, int level, const std::string& name, const std::string& email,
                         int score) {
    const std::vector<DatabaseValue> values{name, email, int64_t{score}};
    const std::string equal = " where player_name = ? and player_email = ? and score = ?";
    StoredResult stored;
    db.Transaction([&] {
        // Must be read before the delete, which leaves nothing to hand to TakeBack.
        stored.replaced = db.Query("select * from " + Table(level) + equal, values);
        db.Execute("Delete from " + Table(level) + equal, values);
        db.Execute("Insert into " + Table(level) + " (player_name, player_email, score) values(?, ?, ?)",
                   values);
        // Asked straight after the insert, before another insert on this connection can change the
        // answer.
        const auto added = db.Query("select last_insert_rowid() as id");
        if (!added.empty()) stored.id = added.front().id;
    });
    return stored;
}

void TakeBack(DatabaseConnection& db, int level, const StoredResult& stored) {
    db.Transaction([&] {
        // The added row goes first, as it may hold the id of a row about to return.
        db.Execute("Delete from " + Table(level) + " where id = ?", {stored.id});
        for (const PlayerInfo& row : stored.replaced)
            db.Execute(
                "Insert into " + Table(level) + " (id, player_name, player_email, score) values(?, ?, ?, ?)",
                {int64_t{row.id}, row.player_name, row.player_email, int64_t{row.score}});
    });
}

std::vector<PlayerInfo> AllRows(DatabaseConnection& db, int level) {
    return db.Query("select * from " + Table(level) + " order by score desc");
}

}  // namespace icefloe::ScoreQueries
