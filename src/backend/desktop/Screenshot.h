// Writes a frame as a PNG picture, finds where the player's pictures and documents go, and writes a
// file there under a free name.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// `pixels` are RGBA, top row first. Writes atomically (a temporary file renamed into place); false
// with `error` set if the picture could not be written.
bool WritePng(const std::string& path, const std::vector<unsigned char>& pixels, int width, int height,
              std::string& error);

// The player's pictures folder: $XDG_PICTURES_DIR, else what the user directories file
// ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs) names for it, else ~/Pictures.
// A folder that is not an absolute path counts as none.
std::string PicturesFolder();
// The pictures folder a user directories file names (its last XDG_PICTURES_DIR line, "$HOME/..." or
// "/..." in double quotes, with backslash escapes), "$HOME" read as `home`; empty where it names none.
std::string PicturesFolderIn(std::string_view userDirs, const std::string& home);
// The same for the documents folder ($XDG_DOCUMENTS_DIR, XDG_DOCUMENTS_DIR, ~/Documents).
std::string DocumentsFolder();
// The folder of any user directory `key` ("XDG_MUSIC_DIR"), as above, with `fallback` under the home
// folder where nothing names one; and what a user directories file says of it.
std::string UserFolder(const std::string& key, const std::string& fallback);
std::string UserFolderIn(std::string_view userDirs, std::string_view key, const std::string& home);

// `stem` + `extension` for n 1, then `stem`-2 + `extension`, ...
std::string NumberedName(const std::string& stem, const std::string& extension, int n);
// Writes `bytes` to a new file in `folder` (made if missing) under the first name `nameFor(n)` (n from
// 1) that no file has, never over another file. Returns the path written, or an empty string with
// `error` saying why.
std::string SaveNewFileIn(const std::string& folder, const std::string& bytes,
                          const std::function<std::string(int n)>& nameFor, std::string& error);

// The name of the `n`th picture `program` (AppDescription::name) took in the second `when` (local
// time), from 1: "Game-2027-01-03-14-05-09.png", then "Game-2027-01-03-14-05-09-2.png", ...
std::string ScreenshotName(const std::string& program, std::time_t when, int n);

// Saves the picture in `folder` (made if missing) under the first name ScreenshotName gives for
// `when` that no file has, never over another file. Returns the path written, or an empty string with
// `error` saying why.
std::string SaveScreenshotIn(const std::string& folder, const std::string& program,
                             const std::vector<unsigned char>& pixels, int width, int height,
                             std::time_t when, std::string& error);

}  // namespace desktop
