#include "scores/ScoreDatabase.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/FolderLock.h"
#include "engine/Log.h"
#include "scores/Database.h"
#include "scores/SQLiteHelper.h"

namespace icefloe::ScoreDatabase {

namespace files = engine::files;
namespace fs = std::filesystem;

namespace {
void RemoveOrThrow(const std::string& path) {
    if (!files::Remove(path)) throw std::runtime_error("the file " + path + " could not be removed");
}
}  // namespace

bool Export(const std::string& plainPath, const std::string& encryptedPath, const std::string& key) {
    auto plain = DatabaseConnection::Open(plainPath, std::nullopt);
    DatabaseConnection::Open(encryptedPath, key)->Close();
    // Path and key travel as values: neither is ever part of the statement's text.
    plain->Execute("ATTACH DATABASE ? AS encrypted KEY ?", {encryptedPath, key});
    bool exported = true;
    try {
        // One transaction: a failed export leaves the encrypted file as it was, not half filled.
        plain->Transaction([&] { plain->Execute("SELECT sqlcipher_export('encrypted');"); });
    } catch (const DatabaseError& e) {
        engine::Log::Error("??????");
        engine::Log::Warning("The plain score database " + plainPath +
                             " was kept for the next start: " + e.what());
        exported = false;
    }
    plain->Execute("DETACH DATABASE encrypted;");
    plain->Close();
    return exported;
}

Health Check(DatabaseConnection& db) {
    try {
        const auto result = db.FirstColumn("PRAGMA quick_check;");
        if (result.empty() || result.front() != "ok")
            return {Health::State::Damaged, result.empty() ? "no answer to the check" : result.front()};
        for (int level = 1; level <= LevelTables; ++level)
            db.Execute("select id, player_name, player_email, score from Level" + std::to_string(level) +
                       " limit 0");
        return {};
    } catch (const DatabaseError& e) {
        switch (e.code() & 0xFF) {
            case 26 /* SQLITE_NOTADB */:
            case 11 /* SQLITE_CORRUPT */:
            case 1 /* SQLITE_ERROR: no such table or column */:
                return {Health::State::Damaged, e.what()};
            default:
                return {Health::State::Unreadable, e.what()};
        }
    }
}

Health CheckFile(const std::string& path, const std::string& key) {
    try {
        // Read/write (never created): a save killed part-way left a journal that opening rolls back.
        auto db = DatabaseConnection::Open(path, key, DatabaseConnection::ReadWrite);
        Health health = Check(*db);
        db->Close();
        return health;
    } catch (const DatabaseError& e) {
        return {Health::State::Unreadable, e.what()};
    }
}

void Install(const std::string& packagedPath, const std::string& encryptedPath, const std::string& key) {
    const files::ReadResult packaged = files::ReadFile(packagedPath);
    if (!packaged.ok())
        throw std::runtime_error("the packaged score database " + packagedPath + " cannot be read" +
                                 (packaged.error.empty() ? std::string() : " (" + packaged.error + ")"));
    // Only a checked copy takes the place of SHS.db: a half-written file would look installed.
    const std::string temp = files::TemporaryPathFor(encryptedPath);
    if (std::string why; !files::WriteDurably(temp, packaged.bytes, &why)) {
        files::Remove(temp);
        throw std::runtime_error("the score database " + encryptedPath + " cannot be written (" + why + ")");
    }
    const Health health = CheckFile(temp, key);
    if (!health.sound()) {
        files::Remove(temp);
        throw std::runtime_error("the packaged score database " + packagedPath +
                                 " does not pass its check: " + health.reason);
    }
    if (std::string why; !files::Replace(temp, encryptedPath, &why)) {
        files::Remove(temp);
        throw std::runtime_error("the score database " + encryptedPath + " cannot be written (" + why + ")");
    }
}

void Migrate(const std::string& plainPath, const std::string& encryptedPath, const std::string& key) {
    // Deleting the plain file after a failed export would lose its rows.
    if (Export(plainPath, encryptedPath, key)) RemoveOrThrow(plainPath);
}

void ConvertDevelopmentFolder(const std::string& folder, const std::string& key) {
    const std::string plain = folder + "/" + PlainFile;
    const std::string encrypted = folder + "/" + EncryptedFile;
    if (!files::Exists(plain)) return;
    if (files::Exists(encrypted)) RemoveOrThrow(encrypted);
    if (Export(plain, encrypted, key)) RemoveOrThrow(plain);
}

namespace {
std::string PackagedCopy() {
    const std::string& assets = engine::Application::packagedAssetsPath();
    if (assets.empty()) throw std::runtime_error("no packaged assets folder is set");
    return files::Join(assets, EncryptedFile);
}
void SetAside(const std::string& path, const Health& health) {
    const std::string aside = files::MoveAside(path);
    if (aside.empty())
        throw std::runtime_error("the score database " + path + " is damaged (" + health.reason +
                                 ") and could not be moved aside");
    engine::Log::Warning("The score database " + path + " is damaged (" + health.reason +
                         "); it was kept as " + aside + " and a new one takes its place");
}

// SQLite opens paths up to a bound of its own: past it every open fails, and would look like a fault
// of whichever file was opened first (the packaged copy's check).
void CheckPathLength(const std::string& encryptedPath) {
    // The temporary copy of an install has the longest name (a process id has up to seven digits).
    const std::string longest = encryptedPath + ".tmp-0000000";
    if (DatabaseConnection::PathFits(longest)) return;
    throw std::runtime_error("the score database cannot be kept in the data folder " +
                             fs::path(encryptedPath).parent_path().string() + ": its path is too long (" +
                             std::strerror(ENAMETOOLONG) + "); the paths of its files must fit in " +
                             std::to_string(DatabaseConnection::MaxPathLength()) + " characters");
}
}  // namespace

void ConnectionDB() {
    const std::string plainPath = SQLiteHelper::DataPath(PlainFile);
    const std::string linkPath = SQLiteHelper::DataPath(EncryptedFile);
    const std::string key = SQLiteHelper::DatabaseKey();
    // Another game starting on the same folder would install its own copy over the one this game
    // opened (which then refuses every write): installs, migrations and moves aside take turns.
    const engine::FolderLock lock(std::filesystem::path(linkPath).parent_path().string(), InstallWait);
    if (!lock.held())
        engine::Log::Warning("Another game kept the data folder locked for " +
                             std::to_string(int(InstallWait)) +
                             " s; the score database is opened without waiting longer");
    const files::FileInfo found = files::Inspect(linkPath);
    // Scores that may be back later (a drive plugged in again, a folder opened up) are not replaced by
    // a fresh copy that would hide them.
    if (found.kind == files::FileInfo::Kind::Unreachable || found.kind == files::FileInfo::Kind::Folder)
        throw std::runtime_error("the score database " + linkPath + " cannot be read now (" +
                                 files::Describe(found) + "); it is left as it is and no score is saved");
    // Through a link, the file it leads to is checked, replaced and kept aside, beside itself.
    const std::string encryptedPath = found.kind == files::FileInfo::Kind::Regular ? found.target : linkPath;
    CheckPathLength(linkPath);
    CheckPathLength(encryptedPath);
    files::RemoveStaleTemporaries(linkPath);
    // Nothing but a regular file holds scores: a FIFO would hang the reader, a device feed it forever.
    if (found.kind == files::FileInfo::Kind::Other)
        SetAside(linkPath, {Health::State::Damaged, files::Describe(found)});
    const files::FileInfo plain = files::Inspect(plainPath);
    if (plain.kind == files::FileInfo::Kind::Unreachable)
        engine::Log::Warning("The plain score database " + plainPath + " cannot be read now (" +
                             files::Describe(plain) + "); it is left as it is");
    const bool hasPlain = plain.kind == files::FileInfo::Kind::Regular;
    // A damaged database would make the export into it fail at every start: it goes first.
    if (hasPlain && files::Exists(encryptedPath)) {
        const Health health = CheckFile(encryptedPath, key);
        if (health.state == Health::State::Damaged) SetAside(encryptedPath, health);
    }
    // A database that is not there now is made at this start, from the packaged copy or the plain one.
    const bool madeNow = files::Inspect(encryptedPath).kind == files::FileInfo::Kind::Missing;
    if (!hasPlain && madeNow) {
        Install(PackagedCopy(), encryptedPath, key);
    } else if (hasPlain) {
        Migrate(plainPath, encryptedPath, key);
    }
    SQLiteHelper::Create();
    const Health health = Check(SQLiteHelper::Shared());
    if (health.state == Health::State::Unreadable) {
        engine::Log::Error("The score database " + encryptedPath + " cannot be read now (" + health.reason +
                           "); it is left as it is");
    } else if (health.state == Health::State::Damaged) {
        SQLiteHelper::Close();
        // One made at this start (by an export that failed: the plain file, still there, holds every
        // row) holds nothing to keep; a copy of it at every start would only fill the folder.
        if (madeNow)
            RemoveOrThrow(encryptedPath);
        else
            SetAside(encryptedPath, health);
        // A plain database still waiting for its migration fills the new one; otherwise the packaged
        // copy is installed.
        if (files::Exists(plainPath)) {
            Migrate(plainPath, encryptedPath, key);
            // An export that brought no tables made a file that holds nothing of the player's.
            if (!CheckFile(encryptedPath, key).sound()) RemoveOrThrow(encryptedPath);
        }
        if (!files::Exists(encryptedPath)) Install(PackagedCopy(), encryptedPath, key);
        SQLiteHelper::Create();
    }
    if (files::Exists(std::string(DevelopmentAssetsFolder) + "/" + PlainFile))
        ConvertDevelopmentFolder(DevelopmentAssetsFolder, key);
}

}  // namespace icefloe::ScoreDatabase
