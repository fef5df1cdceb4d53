// Start-up of the score database: installing the packaged copy on the first run, migrating a plain
// "HS.db" into the encrypted "SHS.db", opening the shared connection, and the development-time
// conversion that encrypts the database that gets packaged.
#pragma once

#include <string>

#include "scores/Database.h"

namespace icefloe::ScoreDatabase {

inline constexpr const char* PlainFile = "HS.db";
inline constexpr const char* EncryptedFile = "SHS.db";
// A development checkout's source folder of the packaged score database, relative to the working
// directory (the repository root when the game is run from there). Only a plain "HS.db" placed there
// is ever converted; nothing committed is named "HS.db" or "SHS.db", and the build converts in a copy
// of this folder inside the build tree.
inline constexpr const char* DevelopmentAssetsFolder = "assets/db";

// The whole start-up, in order: install (no file yet) or migrate (a plain file present), open the
// shared connection and check it, convert the development folder. A database that does not open with
// the key or lacks the score tables is kept aside ("SHS.db.damaged", or "-N") and replaced by the
// packaged copy (or by a new export of a plain file that is there); a database that merely cannot be
// read now (an I/O error, locked by another process) is left as it is. A failure ends the start-up
// where it happens and is raised to the caller; a failed export is logged and keeps the plain file
// for the next start. Games on one data folder take turns at this (the folder's lock).
void ConnectionDB();
// Seconds the start-up waits for another game's turn before it goes on regardless.
inline constexpr double InstallWait = 10.0;

// The levels whose score tables every database must hold (Level1 to Level5).
inline constexpr int LevelTables = 5;

// What a check of a score database found.
struct Health {
    enum class State { Sound, Damaged, Unreadable };
    State state = State::Sound;
    std::string reason;  // SQLite's message, for the log
    bool sound() const { return state == State::Sound; }
};
// Reads every page (SQLCipher checks each one against the key) and looks for the five score tables
// with their columns. A wrong key, garbage, a truncated file or missing tables is damage; an I/O
// error or a lock held elsewhere is not (the file may be fine, and is left alone).
Health Check(DatabaseConnection& db);
Health CheckFile(const std::string& path, const std::string& key);

// Copies the schema and rows of the plain database into the encrypted one (created if missing),
// in one transaction. Returns false, with "??????" in the log, when the export failed; the plain
// file is never touched here.
bool Export(const std::string& plainPath, const std::string& encryptedPath, const std::string& key);

// Installs the packaged copy "<assets>/SHS.db" byte for byte at `encryptedPath`: copied to a temporary
// file beside it, checked (it opens with the key and holds the tables), then renamed into place. Throws,
// leaving no file behind, when the copy cannot be read in full, written or does not pass the check.
void Install(const std::string& packagedPath, const std::string& encryptedPath, const std::string& key);

// Migrates a plain database into the encrypted one and removes the plain file once its rows are
// there.
void Migrate(const std::string& plainPath, const std::string& encryptedPath, const std::string& key);

// The development-time conversion of `folder`: if it holds a plain "HS.db", its "SHS.db" is made
// anew from it with the key and the plain file removed. Nothing happens without a plain file.
void ConvertDevelopmentFolder(const std::string& folder, const std::string& key);

}  // namespace icefloe::ScoreDatabase
