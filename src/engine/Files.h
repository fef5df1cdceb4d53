// Files in the persistent data folder and the packaged assets folder.
#pragma once

#include <optional>
#include <string>

namespace engine::files {

bool Exists(const std::string& path);

// What reading a whole file gave: its bytes, or why there are none. A file that is not there is not
// a failure to read it: callers treat the two differently (a missing settings file is a first run,
// an unreadable one must not be taken for damage and overwritten).
struct ReadResult {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Missing;
    std::string bytes;
    std::string error;  // for Failed: what went wrong ("Input/output error", ...)
    bool ok() const { return status == Status::Ok; }
};
// Reads the whole file; any error part-way through (not only at the open) is a failure.
ReadResult ReadFile(const std::string& path);
// The whole file, or nothing if it is missing or cannot be read in full.
std::optional<std::string> Read(const std::string& path);
// Replaces the file atomically: writes a temporary file beside it, flushes it to disk and renames it
// over the old one, so that a crash leaves either the old or the new file, never half of one.
// Returns false (and leaves any old file as it was) if the file cannot be written.
bool WriteAtomic(const std::string& path, const std::string& bytes);
// Writes the file in place and flushes it to disk (for a temporary file that is checked before it
// replaces another with Replace). False if it could not be written in full.
bool WriteDurably(const std::string& path, const std::string& bytes);
// Renames `from` over `to` and makes the rename durable. False (nothing changed) if it failed.
bool Replace(const std::string& from, const std::string& to);
bool Remove(const std::string& path);
// The temporary file WriteAtomic writes beside `path` in this process.
std::string TemporaryPathFor(const std::string& path);
// Removes the temporary files "<path>.tmp-<pid>" that a process killed during WriteAtomic left behind
// (those of processes that still run are theirs and stay). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);
// Renames a damaged file out of the way ("name.damaged", or "name.damaged-N" if that exists);
// returns the new path, or an empty string if it could not be moved.
std::string MoveAside(const std::string& path);
bool CreateDirectories(const std::string& path);
// "$XDG_DATA_HOME/icefloe", or "~/.local/share/icefloe" when XDG_DATA_HOME is not set.
std::string DefaultDataDir();
// The folder that holds the running program.
std::string ExecutableDir();
// The packaged assets of the running program: "<its folder>/../share/icefloe", as installed and as
// the build tree lays them out.
std::string PackagedAssetsDir();
// "<dir>/<name>".
std::string Join(const std::string& dir, const std::string& name);

}  // namespace engine::files
