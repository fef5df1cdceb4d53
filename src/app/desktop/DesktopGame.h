// The desktop game: its command line and its frame loop on SDL2, OpenGL, Dear ImGui and OpenAL.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace desktop {

struct Options {
    std::string dataDir;    // empty: the player's data folder
    std::string assetsDir;  // empty: the packaged assets beside the program
    std::string config;     // the settings of the build; empty: $ICEFLOE_CONFIG, else beside the assets
    bool fullscreen = false;
    int width = 0, height = 0;     // the window's size; 0: it fits the display, or opens as it was left
    bool fullscreenGiven = false;  // --fullscreen or --windowed was given: the stored setting waits a run
    bool vsync = true;
    std::optional<uint64_t> seed;  // none: a new seed every run
    std::string screenshot;        // where to save the frame drawn at quit (PNG)
    double quitAfter = -1;         // real seconds; below 0: until the player quits
    bool frameStats = false;
    double statsAfter = 0;  // real seconds after start before frames count for the statistics
    int quality = -1;       // a quality preset held for the whole run; below 0: the game adapts it
    int scene = 0;
    std::string replay;  // a replay file to watch instead of starting in `scene`
};

struct ParsedCommandLine {
    std::optional<Options> options;  // none: stop with `exitCode` after printing `message`
    int exitCode = 0;
    std::string message;  // the usage text for --help, the fault otherwise
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

class DesktopSession;

// A game left alone (its window loses the focus or is minimised) pauses, as the back key would: where
// its pause button shows and can be pressed.
void PauseWhenLeft(DesktopSession& session);
// F12 saves a picture of the screen in the player's pictures folder, in a folder "Icefloe" of its own.
void TakeScreenshotsWithF12(DesktopSession& session);
// Exported files (a replay to share) go to the player's documents folder, in a folder "Icefloe".
void ExportToDocuments(DesktopSession& session);

// Plays the game until the player quits (or --quit-after runs out); returns the exit code.
int Run(const Options& options, std::ostream& out, std::ostream& err);

// The command line and the run.
int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace desktop
