// icefloe-sim's command line.
#include <limits>
#include <ostream>

#include "app/cli/CommandLine.h"
#include "app/sim/SimRunner.h"

namespace sim {

// Fills an Options value from the program's arguments and hands it to Run, whose result becomes
// the exit code. Each option is first declared with its target, its range and its help text. Parse
// then reads argv, writing plain values straight into options and passing whole numbers through
// the small lambdas that cast them to the field's type. Nothing of the game starts here. Rules
// that join several options, such as a replay beside a script, are left to Run.
int Main(int argc, char** argv, std::ostream& out, std::ostream& err) {
    Options options;
    cli::CommandLine line(
        "icefloe-sim", "Runs Icefloe headless at a fixed frame time and prints a trace of what happens.",
        "Script commands: tilt X Y Z | touch begin|move|end X Y [FINGER] | key space|escape |\n"
        "  event NAME | click OBJECT | type OBJECT TEXT... | timescale V | quit\n"
        "Trace lines: <frame> <real-seconds> <level-seconds> <kind> <detail>");
    line.Whole(
        "--scene", 0, 1000, [&](long long n) { options.scene = static_cast<int>(n); }, "N",
        "scene to start in (0 the menu, 1-5 the levels; default 0)");
    line.Number("--seconds", options.seconds, 0, false, std::numeric_limits<double>::max(), "S",
                "real seconds to run (default 10)");
    // Run divides the seconds by this value to count its frames, so it has to stay above zero.
    line.Number("--frame-time", options.frameTime, 0, true, 1, "D", "seconds per frame (default 1/60)");
    // The lower bound of 0 keeps the cast to unsigned from wrapping a negative number into a huge
    // seed.
    line.Whole(
        "--seed", 0, std::numeric_limits<long long>::max(),
        [&](long long n) { options.seed = static_cast<unsigned long long>(n); }, "K",
        "seed of the random source (default 1)");
    line.Path("--data-dir", options.dataDir, "DIR",
              "persistent data folder (default: a fresh temporary folder)");
    line.Path("--assets-dir", options.assetsDir, "DIR", "the packaged assets (default: beside the program)");
    line.Path("--script", options.script, "FILE",
              "input script, one command a line: <seconds> <command> [arguments]");
    line.Path("--config", options.config, "FILE",
              "settings of the build (default: $ICEFLOE_CONFIG, else icefloe.conf of the assets)");
    line.Flag("--trace-ui", options.traceUi, true, "also trace UI texts and shown/hidden objects");
    line.Flag("--trace-spawns", options.traceSpawns, true,
              "also trace objects made from templates during play (spawn NAME X Y Z)");
    line.Flag("--autopilot", options.autopilot, true,
              "the autopilot plays the level; the run ends a moment after the level does");
    line.Path("--record", options.record, "FILE", "write the replay of the level run to FILE");
    line.Path("--replay", options.replay, "FILE",
              "play the replay FILE (its level, seed and input) and print its trace and score");
    // A parse that ends the program is not always a failure: with exit code 0 its message goes to
    // out, otherwise to err.
    const cli::CommandLine::Outcome parsed = line.Parse(argc, argv);
    if (!parsed.run) {
        (parsed.exitCode == 0 ? out : err) << parsed.message;
        return parsed.exitCode;
    }
    return Run(options, out, err);
}

}  // namespace sim
