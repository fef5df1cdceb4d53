// The one shared connection to the score database "SHS.db" in the persistent data folder. Opened
// anew at every menu start, used by every score read and write, closed by the sound registry at quit.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "scores/Database.h"

namespace icefloe {

class SQLiteHelper {
  public:
    SQLiteHelper() = delete;

    static std::shared_ptr<DatabaseConnection> connection;

    // Opens a new connection to "SHS.db" with the database key; the one held before is released
    // (and closes once nothing uses it any more).
    static void Create();
    // Closes the shared connection if it is open (a failure to close is logged).
    static void Close();
    // The shared connection; a DatabaseError when it is not open. An opening put off till later
    // (OpenLater) is done first, so that whoever reads the scores sooner finds them.
    static DatabaseConnection& Shared();
    // Puts off the opening of the board (`open`: the whole start-up of the database) until the first
    // call of Shared() or OpenNow(), whichever comes first; a later call replaces one still waiting.
    static void OpenLater(std::function<void()> open);
    // Does the opening put off, if one is still waiting; true if there was one.
    static bool OpenNow();
    static bool OpeningWaits();

    // "<persistent data folder>/<file>"; throws when the game has no data folder (settings in memory).
    static std::string DataPath(const std::string& file);
    // The database key of the configuration: 6 letters and digits. Throws when it is missing or
    // malformed; the message names the file and the setting, never the value.
    static std::string DatabaseKey();
    static bool IsValidKey(const std::string& key);
};

}  // namespace icefloe
