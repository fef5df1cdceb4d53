#include "app/desktop/DesktopGame.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <stdexcept>
#include <thread>

#include "backend/desktop/DesktopSession.h"
#include "backend/desktop/FrameStats.h"
#include "content/Game.h"
#include "content/Sounds.h"
#include "engine/Configuration.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Rendering.h"

namespace desktop {

namespace {

const char* kUsage =
    "Usage: icefloe [options]\n"
    "Icefloe: steer a walrus over drifting ice.\n"
    "\n"
    "  --windowed          play in a window (the default)\n"
    "  --fullscreen        play on the whole screen (F11 or Alt+Enter switches while playing)\n"
    "  --data-dir DIR      where settings and scores are kept (default ~/.local/share/icefloe)\n"
    "  --assets-dir DIR    the packaged assets (default: beside the program, ../share/icefloe)\n"
    "  --config FILE       the settings of the build (default: $ICEFLOE_CONFIG, else icefloe.conf\n"
    "                      in the packaged assets)\n"
    "  --seed N            seed of the random source (default: a new one every run)\n"
    "  --scene N           scene to start in (0 the menu, 1-5 the levels; default 0)\n"
    "  --screenshot FILE   save the frame shown at quit as a PNG picture\n"
    "  --quit-after S      quit after S seconds\n"
    "  --frame-stats       print frame times (percentiles) at quit\n"
    "  --stats-after S     leave the first S seconds out of the frame times\n"
    "  --quality Q         hold the graphics quality at preset Q (0 Very Low to 4 Ultra, or its\n"
    "                      name); without it the game adapts the quality to the frame rate\n"
    "  --no-vsync          do not wait for the screen's refresh\n"
    "  --help              this text\n"
    "\n"
    "Controls: the mouse (or a touch screen) taps and drags the on-screen joystick; the arrow keys,\n"
    "W A S D or a gamepad's left stick tilt; space jumps; escape goes back or pauses; F11 or\n"
    "Alt+Enter switches to full screen and back.\n";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

bool ParseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

bool ParseWhole(const std::string& s, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0' && errno == 0;
}

struct NoSuchScene : std::runtime_error {
    explicit NoSuchScene(int index) : std::runtime_error("no such scene"), scene(index) {}
    int scene;
};

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    Options options;
    ParsedCommandLine result;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        auto next = [&] {
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        auto fault = [&](const std::string& why) {
            result.exitCode = 2;
            result.message = "icefloe: " + why + "\n\n" + kUsage;
            return result;
        };
        double d = 0;
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            result.message = kUsage;
            return result;
        } else if (arg == "--windowed") {
            options.fullscreen = false;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--frame-stats") {
            options.frameStats = true;
        } else if (arg == "--no-vsync") {
            options.vsync = false;
        } else if (arg == "--data-dir" || arg == "--assets-dir" || arg == "--screenshot" ||
                   arg == "--config") {
            if (!next() || value.empty()) return fault(arg + " needs a path");
            (arg == "--data-dir"     ? options.dataDir
             : arg == "--assets-dir" ? options.assetsDir
             : arg == "--config"     ? options.config
                                     : options.screenshot) = value;
        } else if (arg == "--seed") {
            if (!next() || !ParseWhole(value, n) || n < 0) return fault("--seed needs a whole number from 0");
            options.seed = static_cast<uint64_t>(n);
        } else if (arg == "--scene") {
            if (!next() || !ParseWhole(value, n) || n < 0 || n > 1000)
                return fault("--scene needs a scene number");
            options.scene = static_cast<int>(n);
        } else if (arg == "--stats-after") {
            if (!next() || !ParseNumber(value, d) || d < 0)
                return fault("--stats-after needs seconds (0 or more)");
            options.statsAfter = d;
        } else if (arg == "--quality") {
            if (!next()) return fault("--quality needs a preset");
            const auto& presets = engine::QualitySettings::presets();
            int found = -1;
            for (size_t k = 0; k < presets.size(); ++k) {
                std::string name = presets[k].name;
                std::string plain;
                for (char c : name)
                    if (c != ' ') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::string asked;
                for (char c : value)
                    if (c != ' ' && c != '-' && c != '_')
                        asked += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (asked == plain || value == std::to_string(k)) found = static_cast<int>(k);
            }
            if (found < 0)
                return fault("--quality needs a preset from 0 to " + std::to_string(presets.size() - 1) +
                             " or its name (Very Low, Low, Medium, High, Ultra)");
            options.quality = found;
        } else if (arg == "--quit-after") {
            if (!next() || !ParseNumber(value, d) || d < 0)
                return fault("--quit-after needs seconds (0 or more)");
            options.quitAfter = d;
        } else {
            return fault("unknown option " + arg);
        }
    }
    result.options = options;
    return result;
}

int Run(const Options& options, std::ostream& out, std::ostream& err) {
    const Clock::time_point start = Clock::now();
    // The settings of the build. A file named on the command line or in the environment must be
    // there; without the default one the game runs, but cannot store or show scores.
    const std::string assetsDir =
        options.assetsDir.empty() ? engine::files::PackagedAssetsDir() : options.assetsDir;
    auto configuration = content::LoadBuildSettings("icefloe", options.config, assetsDir, err);
    if (!configuration) return 2;
    // The sounds are synthesised while the window opens; the first scene waits for them.
    std::jthread sounds([] { content::GameSounds(); });
    SDL_SetHint(SDL_HINT_APP_NAME, "Icefloe");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        err << "icefloe: " << SDL_GetError() << "\n";
        return 1;
    }
    int code = 0;
    try {
        WindowOptions windowOptions;
        windowOptions.fullscreen = options.fullscreen;
        windowOptions.vsync = options.vsync;
        DesktopSession session(windowOptions);

        engine::EngineConfig config;
        config.dataDir = options.dataDir.empty() ? engine::files::DefaultDataDir() : options.dataDir;
        config.assetsDir = assetsDir;
        config.configuration = std::move(*configuration);
        config.seed = options.seed ? *options.seed
                                   : (static_cast<uint64_t>(std::random_device{}()) << 32) ^
                                         static_cast<uint64_t>(start.time_since_epoch().count());
        config.platform = session.platform();
        engine::Engine engine(std::move(config));
        content::RegisterGame();
        if (!engine.scenes().Has(options.scene)) throw NoSuchScene(options.scene);
        sounds.join();
        if (options.quality >= 0) engine::QualitySettings::Pin(options.quality);
        content::StartGame(engine, options.scene);

        FrameStats stats;
        double firstFrame = 0;
        double swapShare = 0;  // how much of a frame the swap waits: high where vsync paces the frames
        // `deadline`: when the last picture was due on the screen; the next is due a period later.
        Clock::time_point previous{}, deadline = Clock::now(), lastSwap{};
        int64_t framesRun = 0;
        for (;;) {
            const Clock::time_point frameStart = Clock::now();
            session.PumpEvents(engine);
            if (engine.quitRequested()) break;
            if (options.quitAfter >= 0 && framesRun > 0 && Seconds(frameStart - start) >= options.quitAfter)
                break;

            const int target = engine.targetFrameRate > 0 ? std::min(engine.targetFrameRate, 1000) : 60;
            const double period = session.window().minimized() ? 1.0 / 15.0 : 1.0 / target;
            const double delta =
                previous == Clock::time_point{} ? period : std::min(Seconds(frameStart - previous), 1.0);
            const auto step =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
            // Frames are shown at the target rate: where the swap waits for the screen's refresh,
            // that paces them; elsewhere each picture waits for its time, so that the pictures come
            // evenly and a quiet menu does not keep a core busy. A late picture is shown at once.
            const bool refreshPaced = session.window().vsync() && swapShare > 0.3;
            const Clock::time_point due = std::max(deadline + step, frameStart);
            const DesktopSession::FrameTiming timing =
                session.Frame(engine, static_cast<float>(delta), refreshPaced ? Clock::time_point{} : due);
            const Clock::time_point done = Clock::now();
            const bool drawn = session.renderer().drawn();
            if (framesRun++ == 0) firstFrame = Seconds(done - start);
            const bool counted = Seconds(frameStart - start) >= options.statsAfter;
            if (counted)
                stats.Add(Seconds(done - frameStart) - timing.waited,
                          previous == Clock::time_point{} ? 0.0 : Seconds(frameStart - previous));
            if (drawn) {
                if (counted && lastSwap != Clock::time_point{}) stats.AddPresented(Seconds(done - lastSwap));
                lastSwap = done;
            }
            previous = frameStart;
            if (engine.quitRequested()) break;

            swapShare = swapShare * 0.9 + 0.1 * (timing.swap / period);
            const auto swapped =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timing.swap));
            deadline = std::max(due, done - swapped);
            // Nothing new to show: the frame still takes its period.
            if (!drawn) std::this_thread::sleep_until(due);
        }

        if (!options.screenshot.empty()) {
            std::string why;
            if (!session.SaveScreenshot(engine, options.screenshot, why)) {
                err << "icefloe: the screenshot " << options.screenshot << " was not saved: " << why << "\n";
                code = 1;
            }
        }
        engine.Shutdown();
        if (options.frameStats) {
            const engine::QualityPreset& preset = engine::QualitySettings::current();
            out << "renderer: " << session.renderer().deviceName() << ", " << session.window().drawableWidth()
                << "x" << session.window().drawableHeight() << ", quality " << preset.name << " ("
                << session.renderer().SamplesFor(preset.antiAliasing) << " samples, render scale "
                << preset.renderScale << ")\n"
                << stats.Report(firstFrame);
            out.flush();
        }
    } catch (const NoSuchScene& e) {
        err << "icefloe: there is no scene " << e.scene << "\n";
        code = 2;
    } catch (const std::exception& e) {
        err << "icefloe: " << e.what() << "\n";
        code = 1;
    }
    SDL_Quit();
    return code;
}

int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? out : err) << parsed.message;
        return parsed.exitCode;
    }
    return Run(*parsed.options, out, err);
}

}  // namespace desktop
