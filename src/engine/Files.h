// Files in the persistent data folder and the packaged assets folder.
#pragma once

#include <optional>
#include <string>

namespace engine::files {

bool Exists(const std::string& path);
// The whole file, or nothing if it cannot be read.
std::optional<std::string> Read(const std::string& path);
// Replaces the file atomically: writes a temporary file beside it, flushes it to disk and renames it
// over the old one, so that a crash leaves either the old or the new file, never half of one.
// Returns false (and leaves any old file as it was) if the file cannot be written.
bool WriteAtomic(const std::string& path, const std::string& bytes);
bool Remove(const std::string& path);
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
