// icefloe-sim: runs the game headless at a fixed frame time, driven by a script, and prints a trace.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct Options {
    int scene = 0;
    double seconds = 10.0;
    double frameTime = 1.0 / 60.0;
    unsigned long long seed = 1;
    std::string dataDir;  // empty: a fresh temporary folder, removed afterwards
    std::string assetsDir;  // empty: the packaged assets beside the program
    std::string script;
    bool traceUi = false;
    bool traceSpawns = false;
};

struct Command {
    double at = 0;
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

// Parses a script; on a bad line returns nothing and sets `error` to a message naming the line.
std::optional<std::vector<Command>> ParseScript(const std::string& text, const std::string& fileName,
                                                std::string& error);

// Runs the game; the trace goes to `out`, messages to `err`. Returns the exit code.
int Run(const Options& options, std::ostream& out, std::ostream& err);

// The command line: parses the options and runs.
int Main(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace sim
