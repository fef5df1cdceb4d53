/*
 * Holds the shared score connection and an optional start-up step that is put off until the scores
 * are first needed. OpenLater stores that step, and Shared runs it through OpenNow before handing
 * out the connection. Create builds the path and key first, and either can throw before a database
 * is touched.
 */
#include "scores/SQLiteHelper.h"

#include <stdexcept>
#include <utility>

#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/Log.h"
#include "engine/ResetOnShutdown.h"

namespace icefloe {

std::shared_ptr<DatabaseConnection> SQLiteHelper::connection;

namespace {
std::function<void()> waitingOpen;
// Empties both statics at engine shutdown, so neither a connection nor a waiting step outlives it.
engine::ResetOnShutdown resetConnection{[] {
    SQLiteHelper::connection.reset();
    waitingOpen = nullptr;
}};

constexpr const char* kKeySetting = "database_key";
constexpr size_t kKeyLength = 6;
}  // namespace

std::string SQLiteHelper::DataPath(const std::string& file) {
    const std::string& folder = engine::Application::persistentDataPath();
    // Without a data folder the path would name a file at the top of the file system.
    if (folder.empty()) throw std::runtime_error("no persistent data folder is set");
    return folder + "/" + file;
}

std::string SQLiteHelper::DatabaseKey() {
    const engine::Configuration& config = engine::Configuration::Current();
    const auto key = config.Get(kKeySetting);
    if (!key || key->empty())
        throw std::runtime_error(std::string("the setting ") + kKeySetting + " is missing from " +
                                 config.Describe());
    if (!IsValidKey(*key))
        throw std::runtime_error(std::string("the setting ") + kKeySetting + " in " + config.Describe() +
                                 " must be 6 letters and digits");
    return *key;
}

// Compares plain ASCII ranges, so the locale plays no part and accented letters fail.
bool SQLiteHelper::IsValidKey(const std::string& key) {
    bool valid = key.size() == kKeyLength;
    for (char c : key)
        valid = valid && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    return valid;
}

void SQLiteHelper::Create() {
    // The assignment comes last: if the path, key or opening throws, the previous connection stays
    // in place.
    connection = DatabaseConnection::Open(DataPath("SHS.db"), DatabaseKey());
}

void SQLiteHelper::Close() {
    // The shared pointer is emptied before closing, so a failed close still leaves no connection
    // for Shared to hand out.
    const std::shared_ptr<DatabaseConnection> closing = std::exchange(connection, nullptr);
    if (!closing) return;
    try {
        closing->Close();
    } catch (const DatabaseError& e) {
        engine::Log::Error(std::string("The score database could not be closed: ") + e.what());
    }
}

void SQLiteHelper::OpenLater(std::function<void()> open) {
    waitingOpen = std::move(open);
}

bool SQLiteHelper::OpenNow() {
    if (!waitingOpen) return false;
    // Taken first: the opening reads the board itself.
    const std::function<void()> open = std::exchange(waitingOpen, nullptr);
    // If this throws, the step is already gone: later calls do not retry it, and Shared then
    // reports any connection that is not open.
    open();
    return true;
}

bool SQLiteHelper::OpeningWaits() {
    return static_cast<bool>(waitingOpen);
}

DatabaseConnection& SQLiteHelper::Shared() {
    // When the waiting step itself calls Shared, this finds nothing left to run and goes on to the
    // connection that step has made.
    OpenNow();
    if (!connection || !connection->isOpen())
        throw DatabaseError(21 /* SQLITE_MISUSE */, "the score database is not open");
    return *connection;
}

}  // namespace icefloe
