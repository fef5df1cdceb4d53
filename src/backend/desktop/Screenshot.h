// Writes a frame as a PNG picture, and finds where the player's pictures go.
#pragma once

#include <ctime>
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
