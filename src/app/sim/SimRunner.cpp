/*
 * Runs the game without a screen, frame by frame, and prints what happens as trace lines.
 * ParseScript turns a script into checked commands sorted by time, and ApplyCommand carries each
 * one out on the running game. Run checks the options, script, settings and replay first, then
 * builds the game and drives it from a replay or from script and autopilot. Meanwhile a
 * TracePrinter, set as the trace observer, writes the lines. The game must be gone before that
 * observer and a temporary data folder are removed, which the inner block in Run sees to.
 */
#include "app/sim/SimRunner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "app/Icefloe.h"
#include "app/sim/Autopilot.h"
#include "backend/headless/Headless.h"
#include "content/Game.h"
#include "content/Replays.h"
#include "core/EventManager.h"
#include "engine/Configuration.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/QuitSignals.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "level/ScoreService.h"

namespace sim {

namespace {

// Accepts the text only if strtod uses all of it: "12abc" leaves end at the "a" and fails. Empty
// text needs its own test, because there end already points at the closing zero. Overflow such as
// "1e999" becomes infinity, which isfinite refuses along with "nan".
bool ParseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// A number too big for long long comes back from strtoll as the nearest limit and still counts as
// parsed, so callers must check the range themselves, as CheckArgs does for the finger.
bool ParseInt(const std::string& s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0';
}

// The argument counts leave out the time and the command's name. A touch takes 3 or 4, since the
// finger may be left out.
struct CommandSpec {
    const char* name;
    size_t minArgs;
    size_t maxArgs;  // SIZE_MAX: the rest of the line
};
const CommandSpec kCommands[] = {
    {"tilt", 3, 3},  {"touch", 3, 4},       {"key", 1, 1},       {"event", 1, 1},
    {"click", 1, 1}, {"type", 1, SIZE_MAX}, {"timescale", 1, 1}, {"quit", 0, 0},
};

// The ranges of the values a script gives, as the command line checks its own: each is turned into
// the game's float or int, which a value beyond them would not fit.
constexpr double kMaxTilt = 16;       // units of gravity: more than a phone's accelerometer reads
constexpr double kMaxPixel = 100000;  // beyond any screen
constexpr long long kMaxFinger = 99;
constexpr double kMaxTimeScale = 100;  // the game itself uses 0 and 1

bool InRange(const std::string& s, double low, double high) {
    double d = 0;
    return ParseDouble(s, d) && d >= low && d <= high;
}

// Returns the reason for refusing the arguments, or an empty string if they will do. It indexes
// args without looking at their number, so ParseScript must compare the count with kCommands
// first. Commands without a branch here have no value to check.
std::string CheckArgs(const Command& c) {
    long long n = 0;
    if (c.name == "tilt") {
        for (const auto& a : c.args)
            if (!InRange(a, -kMaxTilt, kMaxTilt)) return "tilt needs three numbers from -16 to 16";
    } else if (c.name == "touch") {
        if (c.args[0] != "begin" && c.args[0] != "move" && c.args[0] != "end")
            return "touch begin|move|end X Y [FINGER]";
        if (!InRange(c.args[1], -kMaxPixel, kMaxPixel) || !InRange(c.args[2], -kMaxPixel, kMaxPixel))
            return "touch needs pixel coordinates from -100000 to 100000";
        // ParseInt has to come first, since it sets the n that the two comparisons read.
        if (c.args.size() == 4 && (!ParseInt(c.args[3], n) || n < 0 || n > kMaxFinger))
            return "the finger is a whole number from 0 to 99";
    } else if (c.name == "key") {
        if (c.args[0] != "space" && c.args[0] != "escape") return "key space|escape";
    } else if (c.name == "timescale") {
        if (!InRange(c.args[0], 0, kMaxTimeScale)) return "timescale needs a number from 0 to 100";
    }
    return {};
}

}  // namespace

// Log lines are printed whatever the trace switches say, unlike the UI and spawn lines.
void TracePrinter::OnLog(engine::LogLevel level, std::string_view text) {
    Line(std::string("log ") + engine::ToString(level), text);
}
void TracePrinter::OnText(std::string_view object, std::string_view text) {
    if (traceUi_) Line("text", std::string(object) + " " + std::string(text));
}
void TracePrinter::OnActive(std::string_view object, bool active) {
    if (traceUi_) Line("active", std::string(object) + (active ? " 1" : " 0"));
}
void TracePrinter::OnImage(std::string_view object, std::string_view sprite) {
    if (traceUi_) Line("image", std::string(object) + " " + std::string(sprite));
}

void TracePrinter::OnSpawn(std::string_view object, const engine::Vector3& p) {
    if (!traceSpawns_) return;
    std::ostringstream where;
    where << std::fixed << std::setprecision(3) << object << ' ' << p.x << ' ' << p.y << ' ' << p.z;
    Line("spawn", where.str());
}

void TracePrinter::Line(std::string_view kind, std::string_view detail) {
    // The frame number and both times come from the current engine, so a line that arrives while
    // there is none is dropped.
    if (!engine::Engine::HasCurrent()) return;
    std::string clean(detail);
    // Each trace entry must stay on one line for whoever reads the output by lines, so a text
    // "a\nb" is printed as "a b".
    for (char& c : clean)
        if (c == '\n' || c == '\r') c = ' ';
    out_ << engine::Time::frameCount() << ' ' << std::fixed << std::setprecision(3)
         << engine::Time::realtimeSinceStartup() << ' ' << engine::Time::timeSinceLevelLoad() << ' ' << kind
         << ' ' << clean << '\n';
}

// Gives the commands in order of time, or nothing at the first bad line, with error set to file,
// line number, reason and the line itself. One mistake refuses the whole script, so no half-valid
// script is ever played. Blank lines and comment lines are skipped but still counted, which keeps
// the reported numbers right.
std::optional<std::vector<Command>> ParseScript(const std::string& text, const std::string& fileName,
                                                std::string& error) {
    std::vector<Command> commands;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) {
            // Only a # at the start of a word opens a comment; "a#b" stays one word. The search
            // for a comment in a type command follows the same rule.
            if (w[0] == '#') break;  // a comment runs to the end of the line
            tokens.push_back(w);
        }
        if (tokens.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = fileName + ":" + std::to_string(number) + ": " + why + ": " + line;
            return std::nullopt;
        };
        Command c;
        c.line = number;
        if (!ParseDouble(tokens[0], c.at) || c.at < 0) return fail("a line starts with its time in seconds");
        if (tokens.size() < 2) return fail("a command is missing");
        c.name = tokens[1];
        c.args.assign(tokens.begin() + 2, tokens.end());
        const CommandSpec* known = nullptr;
        for (const auto& s : kCommands)
            if (c.name == s.name) known = &s;
        if (!known) return fail("unknown command \"" + c.name + "\"");
        if (c.args.size() < known->minArgs || c.args.size() > known->maxArgs)
            return fail("wrong number of arguments for " + c.name);
        if (std::string why = CheckArgs(c); !why.empty()) return fail(why);
        if (c.name == "type") {
            // The text is the rest of the line after the object's name, spaces kept, up to a comment.
            std::string code = line;
            for (size_t hash = code.find('#'); hash != std::string::npos; hash = code.find('#', hash + 1))
                if (hash == 0 || code[hash - 1] == ' ' || code[hash - 1] == '\t') {
                    code.resize(hash);
                    break;
                }
            // The search starts after the word "type" so that an earlier match cannot mislead it:
            // in "2 type 2 x" the object is the second 2, not the time. For "2 type Name Big  Bear
            // # x" the comment has been cut already, the rest after Name is " Big  Bear ", and
            // trimming both ends leaves "Big  Bear" with its two inner spaces.
            const size_t objectAt = code.find(c.args[0], code.find("type") + 4);
            std::string rest = objectAt == std::string::npos ? "" : code.substr(objectAt + c.args[0].size());
            const size_t start = rest.find_first_not_of(" \t");
            rest = start == std::string::npos ? "" : rest.substr(start);
            while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
                rest.pop_back();
            // From here a type command has exactly two arguments, the second perhaps empty, and
            // ApplyCommand relies on that when it reads args[1].
            c.args = {c.args[0], rest};
        }
        commands.push_back(std::move(c));
    }
    // Run walks the commands once from front to back, so they must be in time order. The sort is
    // stable so that commands of the same time, such as a touch's begin and end, keep their order
    // in the script.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.at < b.at; });
    return commands;
}

void ApplyCommand(const Command& c, headless::HeadlessGame& game) {
    ApplyCommand(c, game.input());
}

// Expects a command that ParseScript has accepted: the arguments are converted and indexed here
// without further checks. The event and quit commands also need a current engine. A click or type
// whose object cannot be found, or lacks the right component, only logs a warning, and the run
// goes on.
void ApplyCommand(const Command& c, headless::ScriptedInput& input) {
    using engine::GameObject;
    auto number = [](const std::string& s) { return static_cast<float>(std::strtod(s.c_str(), nullptr)); };
    if (c.name == "tilt") {
        input.SetAcceleration({number(c.args[0]), number(c.args[1]), number(c.args[2])});
    } else if (c.name == "touch") {
        const engine::Vector2 p{number(c.args[1]), number(c.args[2])};
        const int finger = c.args.size() == 4 ? std::atoi(c.args[3].c_str()) : 0;
        if (c.args[0] == "begin")
            input.TouchBegin(finger, p);
        else if (c.args[0] == "move")
            input.TouchMove(finger, p);
        else
            input.TouchEnd(finger, p);
    } else if (c.name == "key") {
        input.PressKey(c.args[0] == "space" ? engine::KeyCode::Space : engine::KeyCode::Escape);
    } else if (c.name == "event") {
        // The event is noted as a replay action as well as triggered, because it does not come in
        // through the scripted input.
        engine::Engine::Current().NoteAction({engine::ReplayAction::Kind::Event, c.args[0]});
        icefloe::EventManager::TriggerEvent(icefloe::EventName(c.args[0]));
    } else if (c.name == "click") {
        GameObject* o = GameObject::Find(c.args[0]);
        auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
        if (button)
            button->Click();
        else
            engine::Log::Warning("click: no active object \"" + c.args[0] + "\" with a button");
    } else if (c.name == "type") {
        GameObject* o = GameObject::Find(c.args[0]);
        auto* field = o ? o->GetComponent<engine::InputField>() : nullptr;
        if (field) {
            // EndEdit follows SetText, as when a person types the text and then leaves the field.
            field->SetText(c.args[1]);
            field->EndEdit();
        } else {
            engine::Log::Warning("type: no active object \"" + c.args[0] + "\" with an input field");
        }
    } else if (c.name == "timescale") {
        engine::Time::SetTimeScale(number(c.args[0]));
    } else if (c.name == "quit") {
        engine::Engine::Current().RequestQuit();
    }
}

namespace {

// The level's score as the run left it, for the last line of a recorded or replayed run.
void NoteScore(TracePrinter& printer) {
    // The service is looked up among the live objects, so this has to be called before the engine
    // shuts down, as both callers do.
    const auto* service = engine::FindObjectOfType<icefloe::ScoreService>();
    printer.Note("run", service ? "end score " + std::to_string(service->score) : "end no level");
}

}  // namespace

// Returns 0 for a completed run, 2 when an option, the script, the settings, the replay or the
// scene is refused, and 1 when the temporary folder cannot be made or the recording cannot be
// delivered.
int Run(const Options& options, std::ostream& out, std::ostream& err) {
    std::vector<Command> commands;
    if (!options.replay.empty() && (options.autopilot || !options.script.empty())) {
        err << "icefloe-sim: a replay plays its own input: no --script or --autopilot beside --replay\n";
        return 2;
    }
    if (!options.script.empty()) {
        const engine::files::ReadResult text = engine::files::ReadFile(options.script, MaxScriptBytes);
        if (!text.ok()) {
            err << "icefloe-sim: cannot read the script " << options.script
                << (text.error.empty() ? "" : " (" + text.error + ")") << "\n";
            return 2;
        }
        std::string error;
        auto parsed = ParseScript(text.bytes, options.script, error);
        if (!parsed) {
            err << "icefloe-sim: " << error << "\n";
            return 2;
        }
        commands = std::move(*parsed);
    }

    // The settings of the build. A file named on the command line or in the environment must be
    // there; without the default one the game runs, but without its score database.
    const engine::AppDescription named = app::Icefloe();
    const std::string assetsDir =
        options.assetsDir.empty() ? engine::files::PackagedAssetsDir(named.folderName) : options.assetsDir;
    auto configuration = content::LoadBuildSettings("icefloe-sim", named, options.config, assetsDir, err);
    if (!configuration) return 2;

    // A replay is checked before anything of the game starts, so that a refused one changes nothing.
    std::optional<engine::Replay> replay;
    if (!options.replay.empty()) {
        std::string error;
        replay = content::ReadReplayFile(options.replay, error, assetsDir);
        if (!replay) {
            err << "icefloe-sim: " << error << "\n";
            return 2;
        }
    }

    std::string dataDir = options.dataDir;
    std::string tempDir;
    if (dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "icefloe-sim-XXXXXX").string();
        // mkdtemp writes the final name over the XXXXXX in pattern itself, so pattern holds the
        // real path afterwards. Only a folder made here is put in tempDir, and only tempDir is
        // deleted at the end; a folder given by the user stays.
        if (!mkdtemp(pattern.data())) {
            err << "icefloe-sim: cannot create a temporary data folder\n";
            return 1;
        }
        dataDir = tempDir = pattern;
    }

    TracePrinter printer(out, options.traceUi, options.traceSpawns);
    engine::trace::SetObserver(&printer);
    // Failures inside the block below set this code instead of returning, so that the observer is
    // still taken down and the temporary folder still removed.
    int code = 0;
    {
        headless::HeadlessGame::Options gameOptions;
        gameOptions.dataDir = dataDir;
        gameOptions.assetsDir = assetsDir;
        gameOptions.configuration = std::move(*configuration);
        gameOptions.seed = options.seed;
        gameOptions.logToStderr = false;
        // The replay's own seed, screen and tilt sensor replace the options, since its input was
        // made under those conditions.
        if (replay) {
            gameOptions.seed = replay->seed;
            gameOptions.width = replay->start.screenWidth;
            gameOptions.height = replay->start.screenHeight;
            gameOptions.density = replay->start.screenDensity;
            gameOptions.tiltSensor = replay->start.tiltSensor;
        }
        headless::HeadlessGame game(gameOptions);
        content::RegisterGame();
        if (replay) {
            content::PlayReplay(game.engine(), *replay);
            content::StartGame(game.engine(), replay->scene);
            // The length of a replay comes from the replay itself; the --seconds option plays no
            // part here.
            while (game.engine().replayPlaying() && !game.engine().quitRequested())
                game.engine().Frame(static_cast<float>(options.frameTime));
            NoteScore(printer);
            game.engine().Shutdown();
        } else if (!game.engine().scenes().Has(options.scene)) {
            err << "icefloe-sim: there is no scene " << options.scene << "\n";
            code = 2;
        } else {
            content::StartGame(game.engine(), options.scene);
            // Rounding rather than cutting off keeps the count right when the division lands just
            // below a whole number: 10 seconds at 1/60 gives 600 frames, not 599.
            const auto frames = static_cast<long long>(std::llround(options.seconds / options.frameTime));
            size_t next = 0;
            Autopilot autopilot([&printer](const std::string& line) { printer.Note("autopilot", line); });
            if (options.autopilot)
                printer.hearEvent = [&autopilot](std::string_view event) { autopilot.Hear(event); };
            for (long long frame = 0; frame < frames && !game.engine().quitRequested(); ++frame) {
                // The time is worked out from the frame number rather than summed up, so rounding
                // errors do not pile up over a long run.
                const double now = static_cast<double>(frame) * options.frameTime;
                // All commands that are due are applied before the frame, not just one. The small
                // tolerance lets a command at 0.05 run in frame 3 at 1/60 even if the product
                // comes out a hair below 0.05.
                while (next < commands.size() && commands[next].at <= now + 1e-9)
                    ApplyCommand(commands[next++], game);
                if (options.autopilot) {
                    autopilot.Drive(game.input(), static_cast<float>(now));
                    if (autopilot.finished()) break;
                }
                if (engine::QuitSignals::Received()) game.engine().RequestQuit();
                // A quit from the script or a signal takes effect before another frame is played.
                if (game.engine().quitRequested()) break;
                game.engine().Frame(static_cast<float>(options.frameTime));
            }
            if (options.autopilot) autopilot.Finish();
            if (!options.record.empty()) {
                NoteScore(printer);
                // The recording is reached through the engine, so it is encoded and written before
                // Shutdown.
                const engine::Replay* recorded = game.engine().recording();
                if (!recorded) {
                    err << "icefloe-sim: no level was played: no replay to write to " << options.record
                        << "\n";
                    code = 1;
                } else if (!engine::files::WriteAtomic(options.record, engine::EncodeReplay(*recorded))) {
                    err << "icefloe-sim: cannot write the replay " << options.record << "\n";
                    code = 1;
                }
            }
            game.engine().Shutdown();
            // The printer outlives the autopilot, and this callback holds a reference to it, so it
            // is cleared before the autopilot goes out of scope.
            printer.hearEvent = nullptr;
        }
    }
    // The observer points at the local printer, so it must be unset before Run returns.
    engine::trace::SetObserver(nullptr);
    out.flush();
    if (!tempDir.empty()) {
        // With an error code remove_all reports trouble instead of throwing, and a folder that
        // cannot be deleted does not change the result of the run.
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }
    return code;
}

}  // namespace sim
