// icefloe-sim: runs the game headless at a fixed frame time, driven by a script, and prints a trace.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Trace.h"

namespace headless {
class HeadlessGame;
class ScriptedInput;
}  // namespace headless

namespace sim {

struct Options {
    int scene = 0;
    double seconds = 10.0;
    double frameTime = 1.0 / 60.0;
    unsigned long long seed = 1;
    std::string dataDir;    // empty: a fresh temporary folder, removed afterwards
    std::string assetsDir;  // empty: the packaged assets beside the program
    std::string script;
    // The configuration file; empty: $ICEFLOE_CONFIG, else icefloe.conf beside the packaged assets.
    std::string config;
    bool traceUi = false;
    bool traceSpawns = false;
    // The autopilot plays the level (Autopilot.h); the run ends a moment after the level does.
    bool autopilot = false;
    // Where to write the replay of the run's last level run (empty: none).
    std::string record;
    // A replay to play instead of a script or the autopilot: its level, seed, screen and input.
    std::string replay;
};

struct Command {
    double at = 0;
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

// The largest script read.
inline constexpr size_t MaxScriptBytes = size_t{4} << 20;

// Parses a script; on a bad line returns nothing and sets `error` to a message naming the line. Every
// value must lie in its command's range (a time scale from 0 to 100, a tilt from -16 to 16 g, ...).
std::optional<std::vector<Command>> ParseScript(const std::string& text, const std::string& fileName,
                                                std::string& error);

// Prints one trace line per happening: <frame> <real-seconds> <level-seconds> <kind> <detail>.
class TracePrinter final : public engine::TraceObserver {
  public:
    TracePrinter(std::ostream& out, bool traceUi, bool traceSpawns = false)
        : out_(out), traceUi_(traceUi), traceSpawns_(traceSpawns) {}
    void OnEvent(std::string_view name) override {
        Line("event", name);
        if (hearEvent) hearEvent(name);
    }
    void OnSoundPlay(std::string_view name) override { Line("sound play", name); }
    void OnSoundStop(std::string_view name) override { Line("sound stop", name); }
    void OnLog(engine::LogLevel level, std::string_view text) override;
    void OnSceneLoaded(int index) override { Line("scene", std::to_string(index)); }
    void OnText(std::string_view object, std::string_view text) override;
    void OnActive(std::string_view object, bool active) override;
    void OnImage(std::string_view object, std::string_view sprite) override;
    void OnSpawn(std::string_view object, const engine::Vector3& position) override;
    // Told every event too (the autopilot hears the warnings a player would).
    std::function<void(std::string_view)> hearEvent;
    // A line of the runner's own: the autopilot's.
    void Note(std::string_view kind, std::string_view detail) { Line(kind, detail); }

  private:
    void Line(std::string_view kind, std::string_view detail);
    std::ostream& out_;
    bool traceUi_;
    bool traceSpawns_;
};

// Carries out one script command on the running game, its input commands through `input`.
void ApplyCommand(const Command& command, headless::ScriptedInput& input);
void ApplyCommand(const Command& command, headless::HeadlessGame& game);

// Runs the game; the trace goes to `out`, messages to `err`. Returns the exit code.
int Run(const Options& options, std::ostream& out, std::ostream& err);

// The command line: parses the options and runs.
int Main(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace sim
