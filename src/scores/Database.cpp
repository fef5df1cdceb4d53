/*
 * Wraps SQLite and SQLCipher so that callers deal in strings, integers and PlayerInfo rows, and
 * failures reach them as DatabaseError. Open checks the path, opens and keys the handle, and hands
 * it to a shared DatabaseConnection, whose destructor closes it. Execute, Query and FirstColumn
 * each build a local Statement, which prepares, binds and steps, and is finalised before they
 * return. These methods and ExecuteScript get the handle through Handle, so after Close they throw
 * instead of passing a null handle to SQLite. Transaction puts BEGIN and COMMIT around a caller's
 * function through the same Execute.
 */
#include "scores/Database.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "scores/DatabaseKeys.h"

namespace icefloe {

namespace {
// A statement prepared with its values bound; finalised whatever happens (a failed bind included).
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql, const std::vector<DatabaseValue>& values) : db_(db) {
        sqlite3_stmt* stmt = nullptr;
        // Only the first statement of the text is compiled, since the tail pointer is null;
        // several statements at once go through ExecuteScript.
        const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
        // The pointer is owned before anything can throw. When Bind throws, ~Statement does not
        // run, but the finished member stmt_ is still destroyed and finalises the statement.
        stmt_.reset(stmt);
        if (rc != SQLITE_OK) throw DatabaseError(rc, sqlite3_errmsg(db));
        Bind(values);
    }
    sqlite3_stmt* get() const { return stmt_.get(); }
    // Steps once: true for a row, false when done.
    bool Step() {
        const int rc = sqlite3_step(get());
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw DatabaseError(rc, sqlite3_errmsg(db_));
        return false;
    }

  private:
    struct Finalizer {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };
    // The count must match exactly: two "?" with one value throws SQLITE_RANGE before anything is
    // bound, where SQLite itself would take the unbound one as NULL.
    void Bind(const std::vector<DatabaseValue>& values) {
        const int wanted = sqlite3_bind_parameter_count(get());
        if (wanted != static_cast<int>(values.size()))
            throw DatabaseError(SQLITE_RANGE, "the statement takes " + std::to_string(wanted) +
                                                  " values, not " + std::to_string(values.size()));
        for (int i = 0; i < wanted; ++i) {
            const DatabaseValue& v = values[static_cast<size_t>(i)];
            const std::string* text = std::get_if<std::string>(&v);
            // SQLite numbers parameters from 1, so values[0] goes to parameter 1. SQLITE_TRANSIENT
            // makes SQLite copy the text, so the caller's string need not outlive the call.
            const int rc = text ? sqlite3_bind_text(get(), i + 1, text->data(),
                                                    static_cast<int>(text->size()), SQLITE_TRANSIENT)
                                : sqlite3_bind_int64(get(), i + 1, std::get<int64_t>(v));
            if (rc != SQLITE_OK) throw DatabaseError(rc, sqlite3_errmsg(db_));
        }
    }
    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

// A NULL column becomes an empty string. The text is fetched before its byte count, because
// fetching may convert the value and change its size; the count also keeps zero bytes inside the
// text.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}
}  // namespace

size_t DatabaseConnection::MaxPathLength() {
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    // Within its bound SQLite keeps room for the journal's "-journal".
    return static_cast<size_t>(vfs ? vfs->mxPathname : 512) - 8;
}

// An absolute path counts as it stands. A relative one adds the working folder and a slash:
// "scores.db" in "/home/u" counts 9 + 7 + 1 = 17. If the folder cannot be read, its part counts as
// empty.
bool DatabaseConnection::PathFits(const std::string& path) {
    size_t length = path.size();
    if (path.empty() || path[0] != '/') {
        std::error_code ec;
        length += std::filesystem::current_path(ec).string().size() + 1;
    }
    return length <= MaxPathLength();
}

std::shared_ptr<DatabaseConnection> DatabaseConnection::Open(const std::string& path,
                                                             const std::optional<std::string>& key,
                                                             int flags) {
    if (!PathFits(path))
        throw DatabaseError(SQLITE_CANTOPEN, "the path " + path + " is longer than the " +
                                                 std::to_string(MaxPathLength()) +
                                                 " characters the database library takes (" +
                                                 std::strerror(ENAMETOOLONG) + ")");
    // Opens one handle, and keys it if a text is given. A failure closes the handle before
    // throwing, so no caller has to clean up after it.
    auto openKeyed = [&](const std::string* keyText) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite usually hands out a handle even when the open fails, and that handle holds
            // the message, so the text is copied before the close. Without a handle the general
            // text for the code is used.
            const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            sqlite3_close(db);
            throw DatabaseError(rc, message + " (" + path + ")");
        }
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        if (keyText) {
            // The same call takes a passphrase or the x'...' raw form; SQLCipher tells them apart
            // by the text.
            const int keyed = sqlite3_key(db, keyText->data(), static_cast<int>(keyText->size()));
            if (keyed != SQLITE_OK) {
                const std::string message = sqlite3_errmsg(db);
                sqlite3_close(db);
                throw DatabaseError(keyed, message + " (" + path + ")");
            }
        }
        return db;
    };
    // The constructor is private, so std::make_shared could not reach it; hence the plain new here
    // and below.
    if (!key) return std::shared_ptr<DatabaseConnection>(new DatabaseConnection(openKeyed(nullptr), path));
    std::optional<std::string> raw;
    try {
        raw = DatabaseKeys::RawKeyFor(path, *key);
    } catch (const std::exception&) {
        // SQLCipher derives the key itself, as it would without the kept one.
    }
    if (raw) {
        sqlite3* db = openKeyed(&*raw);
        // A file the kept key does not open (another key, damage) gets SQLCipher's own derivation
        // from the passphrase, so that what it reports is what the passphrase finds.
        const int probe = sqlite3_exec(db, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr);
        // Only SQLITE_NOTADB speaks against the key. With another result, such as a lock that
        // outlasted the busy timeout, the connection is returned and the caller's own statements
        // meet the condition.
        if (probe != SQLITE_NOTADB)
            return std::shared_ptr<DatabaseConnection>(new DatabaseConnection(db, path));
        sqlite3_close(db);
        // Dropped from the store, so that the next open does not try the same failing key first.
        DatabaseKeys::Forget(path, *key);
    }
    return std::shared_ptr<DatabaseConnection>(new DatabaseConnection(openKeyed(&*key), path));
}

DatabaseConnection::~DatabaseConnection() {
    // Unlike sqlite3_close in Close, this form does not refuse while statements are open; it puts
    // the release off until they are finalised. A destructor has no way to report a refusal.
    if (db_) sqlite3_close_v2(db_);
}

sqlite3* DatabaseConnection::Handle() const {
    if (!db_) throw DatabaseError(SQLITE_MISUSE, "the score database connection is closed");
    return db_;
}

void DatabaseConnection::Fail(int code) const {
    throw DatabaseError(code, sqlite3_errmsg(db_));
}

// Rows the statement yields are dropped, but stepping goes on to the end, because a statement left
// halfway has not finished its work.
void DatabaseConnection::Execute(std::string_view sql, const std::vector<DatabaseValue>& values) {
    Statement stmt(Handle(), sql, values);
    while (stmt.Step()) {
    }
}

std::vector<PlayerInfo> DatabaseConnection::Query(std::string_view sql,
                                                  const std::vector<DatabaseValue>& values) {
    Statement stmt(Handle(), sql, values);
    // Which field each result column fills, by exact (case-sensitive) name.
    enum class Field { None, Id, Name, Email, Score };
    std::vector<Field> fields;
    const int columns = sqlite3_column_count(stmt.get());
    for (int c = 0; c < columns; ++c) {
        // Names are resolved once, before the rows. For "select player_name, score" the list is
        // Name, Score, and each row's id and e-mail stay as PlayerInfo creates them.
        const std::string_view name = sqlite3_column_name(stmt.get(), c);
        fields.push_back(name == "id"             ? Field::Id
                         : name == "player_name"  ? Field::Name
                         : name == "player_email" ? Field::Email
                         : name == "score"        ? Field::Score
                                                  : Field::None);
    }
    std::vector<PlayerInfo> rows;
    while (stmt.Step()) {
        PlayerInfo& row = rows.emplace_back();
        for (int c = 0; c < columns; ++c) {
            switch (fields[static_cast<size_t>(c)]) {
                case Field::Id:
                    row.id = sqlite3_column_int(stmt.get(), c);
                    break;
                case Field::Name:
                    row.player_name = ColumnText(stmt.get(), c);
                    break;
                case Field::Email:
                    row.player_email = ColumnText(stmt.get(), c);
                    break;
                case Field::Score:
                    row.score = sqlite3_column_int(stmt.get(), c);
                    break;
                case Field::None:
                    break;
            }
        }
    }
    return rows;
}

std::vector<std::string> DatabaseConnection::FirstColumn(std::string_view sql) {
    // No values are bound, so a "?" in the text makes this throw.
    Statement stmt(Handle(), sql, {});
    std::vector<std::string> texts;
    while (stmt.Step()) texts.push_back(ColumnText(stmt.get(), 0));
    return texts;
}

// Runs the statements in order and stops at the first failure. Those before it keep their effect,
// unless the script or the caller opened a transaction.
void DatabaseConnection::ExecuteScript(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(Handle(), sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message is allocated by SQLite, so it is copied and then released before the throw.
        const std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw DatabaseError(rc, text);
    }
}

void DatabaseConnection::Transaction(const std::function<void()>& body) {
    // Outside the try: SQLite does not nest BEGIN, so a Transaction inside a body fails here, and
    // the exception makes the outer one roll back.
    Execute("BEGIN");
    try {
        body();
        // A COMMIT that fails, for instance on a lock, can leave the transaction open; the handler
        // below then rolls it back.
        Execute("COMMIT");
    } catch (...) {
        // A failed statement may already have ended the transaction; undo whatever is left of it.
        if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void DatabaseConnection::Close() {
    if (!db_) return;
    // Refused while a statement is still open. The handle is then kept, so the connection stays
    // usable and Close can be called again; after a success a second call does nothing.
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) Fail(rc);
    db_ = nullptr;
}

}  // namespace icefloe
