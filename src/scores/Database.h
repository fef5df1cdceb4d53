// The thin layer over SQLCipher through which the game reaches its score database: open (with a key
// handed to SQLCipher right after the open), execute a statement with "?" values, query rows into
// PlayerInfo by column name, close. Every failure SQLite or SQLCipher reports is a DatabaseError
// carrying its message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scores/PlayerInfo.h"

struct sqlite3;

namespace icefloe {

class DatabaseError : public std::runtime_error {
  public:
    DatabaseError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    // SQLite's result code (SQLITE_NOTADB for a wrong key, ...).
    int code() const { return code_; }

  private:
    int code_;
};

// A value for a "?" of a statement: text is bound as text, a whole number as an integer.
using DatabaseValue = std::variant<std::string, int64_t>;

class DatabaseConnection {
  public:
    // Read/write, created if missing (SQLite's open flags 2 + 4).
    static constexpr int ReadWriteCreate = 6;
    static constexpr int ReadWrite = 2;
    // How long a statement waits for a database that another process has locked before it fails.
    static constexpr int BusyTimeoutMs = 1000;

    // Opens the file. With a key (a passphrase) SQLCipher is keyed before any statement; without one
    // the file is plain SQLite. The key SQLCipher derives from the passphrase and the file's salt is
    // kept for the run (DatabaseKeys): opening a file again reads its first page with it, not derived
    // anew. A wrong key shows at the first statement, not at the open.
    static std::shared_ptr<DatabaseConnection> Open(const std::string& path,
                                                    const std::optional<std::string>& key,
                                                    int flags = ReadWriteCreate);

    // The longest path of a database file SQLite opens (its own bound, far below the system's); a
    // relative path counts from the working folder.
    static size_t MaxPathLength();
    static bool PathFits(const std::string& path);

    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // Runs one statement to its end, binding `values` to its "?" in order.
    void Execute(std::string_view sql, const std::vector<DatabaseValue>& values = {});
    // The rows of a query in result order; columns are matched to PlayerInfo's fields by exact name
    // and the others ignored.
    std::vector<PlayerInfo> Query(std::string_view sql, const std::vector<DatabaseValue>& values = {});
    // The first column of every row, as text (for checks such as PRAGMA quick_check).
    std::vector<std::string> FirstColumn(std::string_view sql);
    // Runs a whole script of statements without values (used to build the packaged database).
    void ExecuteScript(const std::string& sql);
    // Runs `body` in one transaction: everything it changed is undone if it throws.
    void Transaction(const std::function<void()>& body);

    void Close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

  private:
    DatabaseConnection(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    [[noreturn]] void Fail(int code) const;
    sqlite3* Handle() const;

    sqlite3* db_;
    std::string path_;
};

}  // namespace icefloe
