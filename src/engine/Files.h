// Files in the persistent data folder and the packaged assets folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine::files {

// A regular file (links followed) is there.
bool Exists(const std::string& path);

// What is at a path, links followed. A link whose target cannot be reached right now (a drive that is
// away, a folder that cannot be searched, an I/O error) is not a missing file: the player's file may
// be there again later, so nothing may take its place.
struct FileInfo {
    enum class Kind {
        Missing,      // nothing of that name
        Regular,      // a regular file
        Folder,       // a folder
        Other,        // a FIFO, a device, a socket: nothing the game reads or writes
        Unreachable,  // it, its folder or its link's target cannot be looked at now
    };
    Kind kind = Kind::Missing;
    bool link = false;   // the path is a link (or a chain of them)
    std::string target;  // where the data is: the path itself, or the file its links lead to
    std::string error;   // Unreachable: why ("Permission denied", ...); Other: what it is ("a FIFO")
};
FileInfo Inspect(const std::string& path);
// For a log line: what stands in the way at a path that is not a regular file.
std::string Describe(const FileInfo& info);

// The largest file of any kind the game reads when no smaller bound is given.
inline constexpr size_t DefaultMaxBytes = size_t{256} << 20;

// What reading a whole file gave: its bytes, or why there are none. A file that is not there is not
// a failure to read it: callers treat the two differently (a missing settings file is a first run,
// an unreadable one must not be taken for damage and overwritten).
struct ReadResult {
    enum class Status {
        Ok,
        Missing,
        Failed,  // there, or perhaps there, but it cannot be read now: never to be replaced
        Unfit,   // there, but no file the game could have written: not a regular file, or too large
    };
    Status status = Status::Missing;
    std::string bytes;
    std::string error;  // for Failed and Unfit: what went wrong ("Input/output error", "a FIFO", ...)
    bool ok() const { return status == Status::Ok; }
};
// Reads the whole file; any error part-way through (not only at the open) is a failure. Only regular
// files are read (never opened in a way that waits, so a FIFO cannot hang the game), and only up to
// `maxBytes`: a larger file is Unfit, found out before it is read.
ReadResult ReadFile(const std::string& path, size_t maxBytes = DefaultMaxBytes);
// The whole file, or nothing if it is missing or cannot be read in full.
std::optional<std::string> Read(const std::string& path, size_t maxBytes = DefaultMaxBytes);
// Replaces the file atomically: writes a temporary file beside it, flushes it to disk and renames it
// over the old one, so that a crash leaves either the old or the new file, never half of one. A link
// to a regular file stays a link: the file it leads to is replaced, beside itself. Returns false (and
// leaves any old file as it was; `error`, if given, says why) if the file cannot be written, also
// when a link's target cannot be reached or the path holds no regular file.
bool WriteAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);
// Creates the file and writes it in full, flushed to disk (for a temporary file that is checked before
// it replaces another with Replace). Whatever had the name before is removed first, a link never
// followed. False if it could not be written in full.
bool WriteDurably(const std::string& path, const std::string& bytes, std::string* error = nullptr);
// Renames `from` over `to` and makes the rename durable. False (nothing changed) if it failed.
bool Replace(const std::string& from, const std::string& to, std::string* error = nullptr);
bool Remove(const std::string& path);
// The temporary file WriteAtomic writes beside `path` in this process.
std::string TemporaryPathFor(const std::string& path);
// Removes the temporary files "<path>.tmp-<pid>" that a process killed during WriteAtomic left behind
// (those of processes that still run are theirs and stay), beside the path and beside the file its
// link leads to. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);
// Renames a damaged file out of the way, under the first free name of "name.damaged",
// "name.damaged-1", "name.damaged-2", ...; a copy kept earlier is never overwritten. A link is moved
// itself, never the file it leads to. Returns the new path, or an empty string if it could not be moved.
std::string MoveAside(const std::string& path);
bool CreateDirectories(const std::string& path, std::string* error = nullptr);
// Why the game must not keep its data in `dir`, or an empty string when it may: a folder other users
// can write (unless it is sticky and ours) would let them plant links and files under the names the
// game writes.
std::string DataFolderProblem(const std::string& dir);
// The data folder, made if it is missing (a folder that cannot be made is logged). Empty (nothing is read
// or kept there in this run) when DataFolderProblem finds one, which is logged.
std::string PrepareDataFolder(const std::string& dir);
// A program's data folder (`folderName` is AppDescription::folderName): "$XDG_DATA_HOME/<folderName>"
// when XDG_DATA_HOME is an absolute path, else "<home>/.local/share/<folderName>", home being $HOME
// when that is absolute, else the user's entry in the password database. Empty when there is no home
// either.
std::string DefaultDataDir(const std::string& folderName);
// The folder that holds the running program.
std::string ExecutableDir();
// The packaged assets of the running program: "<its folder>/../share/<folderName>", as installed and
// as the build tree lays them out.
std::string PackagedAssetsDir(const std::string& folderName);
// "<dir>/<name>".
std::string Join(const std::string& dir, const std::string& name);

}  // namespace engine::files
