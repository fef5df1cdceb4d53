/*
 * Turns the command line into Options and plays one run of the game with them. Main goes on to Run
 * only when parsing yields options. Run settles the build settings and the replay before SDL
 * starts, then builds the settings store, the window session and the engine in that order, as each
 * needs the one before. The frame loop pumps events, checks for a reason to quit, draws and paces;
 * what is saved or printed at the end comes after it. Faults end as exit codes: 2 for build
 * settings or a scene that cannot be used, 1 for other failures.
 */
#include "app/desktop/DesktopGame.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "app/Icefloe.h"
#include "app/cli/CommandLine.h"
#include "app/desktop/WindowMemory.h"
#include "backend/desktop/DesktopSession.h"
#include "backend/desktop/Screenshot.h"
#include "backend/desktop/WindowPlace.h"
#include "backend/gl/FramePacer.h"
#include "backend/gl/FrameStats.h"
#include "content/Game.h"
#include "content/Replays.h"
#include "content/Sounds.h"
#include "core/Names.h"
#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/Display.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/QuitSignals.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "shell/BackButtonController.h"

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A type of its own so that Run can answer a wrong scene number with exit code 2. It is also a
// std::exception, so its catch clause must stay ahead of the general one.
struct NoSuchScene : std::runtime_error {
    explicit NoSuchScene(int index) : std::runtime_error("no such scene"), scene(index) {}
    int scene;
};

}  // namespace

// The options below write straight into the local `options`, by reference or through lambdas,
// while Parse runs. They are handed to the caller only if the outcome says to run, so a
// half-filled set never gets out.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    Options options;
    cli::CommandLine line(
        "icefloe", "Icefloe: steer a walrus over drifting ice.",
        "Controls: the mouse (or a touch screen) taps and drags the on-screen joystick; the arrow keys,\n"
        "W A S D or a gamepad's left stick tilt; space jumps; escape goes back or pauses; on the menus\n"
        "the arrows, Tab and Enter move between the buttons and press them; F11 or Alt+Enter switches\n"
        "to full screen and back; F12 saves a picture of the screen in the pictures folder.");
    line.Flag("--windowed", options.fullscreen, false, "play in a window (the default)");
    line.Flag("--fullscreen", options.fullscreen, true,
              "play on the whole screen (F11 or Alt+Enter switches while playing)");
    line.Size(
        "--size", kMinWindowWidth, 16384,
        [&](int width, int height) {
            options.width = width;
            options.height = height;
        },
        "the window's size in screen units (default: it fits the display, or is as it was left)");
    line.Path("--data-dir", options.dataDir, "DIR",
              "where settings and scores are kept (default ~/.local/share/icefloe)");
    line.Path("--assets-dir", options.assetsDir, "DIR",
              "the packaged assets (default: beside the program, ../share/icefloe)");
    line.Path("--config", options.config, "FILE",
              "the settings of the build (default: $ICEFLOE_CONFIG, else icefloe.conf of the assets)");
    // The upper bound is that of long long, so the cast to uint64_t keeps the number as typed.
    line.Whole(
        "--seed", 0, std::numeric_limits<long long>::max(),
        [&](long long n) { options.seed = static_cast<uint64_t>(n); }, "N",
        "seed of the random source (default: a new one every run)");
    // The range only bounds what is typed. Whether the scene exists is checked in Run, once the
    // game is registered.
    line.Whole(
        "--scene", 0, 1000, [&](long long n) { options.scene = static_cast<int>(n); }, "N",
        "scene to start in (0 the menu, 1-5 the levels; default 0)");
    line.Path("--replay", options.replay, "FILE", "watch the replay FILE of a level run");
    line.Path("--screenshot", options.screenshot, "FILE", "save the frame shown at quit as a PNG picture");
    line.Number("--quit-after", options.quitAfter, 0, false, std::numeric_limits<double>::max(), "S",
                "quit after S seconds");
    line.Flag("--frame-stats", options.frameStats, true, "print frame times (percentiles) at quit");
    line.Number("--stats-after", options.statsAfter, 0, false, std::numeric_limits<double>::max(), "S",
                "leave the first S seconds out of the frame times");
    // The names keep the order of presets(), so the index the choice gives back is the one Run
    // passes to Pin.
    std::vector<std::string> presets;
    for (const auto& preset : engine::QualitySettings::presets()) presets.push_back(preset.name);
    line.Choice(
        "--quality", presets, [&](int q) { options.quality = q; }, "Q",
        "hold the graphics quality at preset Q (its number or name; default: it follows the frame rate)");
    line.Flag("--no-vsync", options.vsync, false, "do not wait for the screen's refresh");
    const cli::CommandLine::Outcome outcome = line.Parse(argc, argv);
    ParsedCommandLine result;
    result.exitCode = outcome.exitCode;
    result.message = outcome.message;
    // The value of `fullscreen` cannot tell --windowed from no flag at all, as both leave it
    // false. The arguments are therefore searched for either word.
    for (int i = 1; i < argc; ++i)
        options.fullscreenGiven = options.fullscreenGiven || std::string_view(argv[i]) == "--fullscreen" ||
                                  std::string_view(argv[i]) == "--windowed";
    if (outcome.run) result.options = options;
    return result;
}

void PauseWhenLeft(DesktopSession& session) {
    session.onLeft = [] { icefloe::PressButton(icefloe::names::PauseBtn); };
}

void TakeScreenshotsWithF12(DesktopSession& session) {
    const std::string name = app::Icefloe().name;
    // The name is captured by value because the callback outlives this function. An empty pictures
    // folder is handed on as empty, so that no path is built from the name alone.
    session.screenshots().folder = [name] {
        const std::string pictures = PicturesFolder();
        return pictures.empty() ? pictures : engine::files::Join(pictures, name);
    };
    session.screenshots().name = name;
}

void ExportToDocuments(DesktopSession& session) {
    // The documents folder is looked up each time the callback is called, and an empty one stays
    // empty here too.
    session.exports().folder = [] {
        const std::string documents = DocumentsFolder();
        return documents.empty() ? documents : engine::files::Join(documents, "Icefloe");
    };
}

int Run(const Options& options, std::ostream& out, std::ostream& err) {
    // Taken before any loading, so --quit-after, --stats-after and the time to the first frame all
    // include the start-up.
    const Clock::time_point start = Clock::now();
    // The settings of the build. A file named on the command line or in the environment must be
    // there; without the default one the game runs, but cannot store or show scores.
    const engine::AppDescription named = app::Icefloe();
    const std::string assetsDir =
        options.assetsDir.empty() ? engine::files::PackagedAssetsDir(named.folderName) : options.assetsDir;
    auto configuration = content::LoadBuildSettings("icefloe", named, options.config, assetsDir, err);
    if (!configuration) return 2;
    // A replay is checked before anything opens, so that one that cannot be played changes nothing:
    // the game opens on the menu, which says why.
    std::optional<engine::Replay> replay;
    // Set only when a replay was asked for and could not be read; it then picks the menu with an
    // explanation further down.
    std::string refused;
    if (!options.replay.empty()) {
        std::string error, why;
        replay = content::ReadReplayFile(options.replay, error, assetsDir, &why);
        if (!replay) {
            err << "icefloe: " << error << "\n";
            refused = content::RefusalText(std::filesystem::path(options.replay).filename().string(), why);
        }
    }
    // SDL reads hints when the feature concerned is used, so they are set before SDL_Init. The
    // second lets the click that focuses the window reach the game as well.
    SDL_SetHint(SDL_HINT_APP_NAME, named.name.c_str());
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        err << "icefloe: " << SDL_GetError() << "\n";
        return 1;
    }
    // Over SDL's own handlers (Ctrl+C and SIGTERM only): a closed terminal quits the same way.
    engine::QuitSignals::Install();
    int code = 0;
    // Everything that uses SDL lives inside this block, so the engine and the session are gone,
    // even after an exception, before SDL_Quit below.
    try {
        const std::string wantedDir =
            options.dataDir.empty() ? engine::files::DefaultDataDir(named.folderName) : options.dataDir;
        // Read from and written to only where no other user can plant files.
        const std::string dataDir = engine::files::PrepareDataFolder(wantedDir);
        // The settings are read before the window opens: it opens where the player left it.
        auto settings = std::make_shared<engine::SettingsStore>(engine::SettingsStore::PathIn(dataDir));
        settings->Load();
        WindowOptions windowOptions;
        windowOptions.title = named.name;
        windowOptions.icon = named.icon;
        windowOptions.fullscreen = options.fullscreen;
        windowOptions.vsync = options.vsync;
        windowOptions.width = options.width;
        windowOptions.height = options.height;
        // Must follow the width and height above, which tell it whether the command line gave a
        // size, and precede the session, which opens the window from these options.
        RecallWindowPlace(*settings, windowOptions);
        // Declared before the engine and so destroyed after it: the engine works on the platform
        // this session provides.
        DesktopSession session(windowOptions);
        PauseWhenLeft(session);
        RememberWindowPlace(session);
        TakeScreenshotsWithF12(session);
        ExportToDocuments(session);

        engine::EngineConfig config;
        config.dataDir = dataDir;
        config.settings = settings;
        config.assetsDir = assetsDir;
        config.configuration = std::move(*configuration);
        // The test is for a seed being given, so 0 counts as one. Otherwise the random device
        // fills the upper 32 bits and the clock is mixed in: a device value of 3 and a clock count
        // of 5 give 3 * 2^32 + 5 = 12884901893.
        config.seed = options.seed ? *options.seed
                                   : (static_cast<uint64_t>(std::random_device{}()) << 32) ^
                                         static_cast<uint64_t>(start.time_since_epoch().count());
        config.platform = session.platform();
        const bool noDataFolder = wantedDir.empty();
        engine::Engine engine(std::move(config));
        if (noDataFolder)
            engine::Log::Warning(
                "No home folder is known (HOME is not set and the user's entry names none): nothing is "
                "saved in this run");
        content::RegisterGame();
        if (!engine.scenes().Has(options.scene)) throw NoSuchScene(options.scene);
        if (options.quality >= 0) engine::QualitySettings::Pin(options.quality);
        // What the command line says of the display wins over the stored settings for this run.
        if (options.fullscreenGiven) engine::Display::Hold(engine::DisplayOption::FullScreen);
        // Only --no-vsync holds the option; without it the stored setting stays in force.
        if (!options.vsync) engine::Display::Hold(engine::DisplayOption::VSync);
        if (replay) {
            // A replay without a name goes by its file's name: "runs/best.dat" shows as "best".
            // The scene comes from the replay, not from --scene.
            const std::string name = replay->Info("name");
            content::WatchReplay(engine, *replay,
                                 name.empty() ? std::filesystem::path(options.replay).stem().string() : name,
                                 false);
            content::StartGame(engine, replay->scene);
        } else if (!refused.empty()) {
            content::RefuseReplay(refused);
            content::StartGame(engine, 0);
        } else {
            content::StartGame(engine, options.scene);
        }

        // The sounds are synthesised once the first frame is shown, beside the frames that follow; a
        // sound asked for sooner starts when it is made.
        std::jthread sounds;
        FrameStats stats;
        double firstFrame = 0;
        FramePacer pacer;
        // The zero time point means that no frame has run yet.
        Clock::time_point previous{};
        int64_t framesRun = 0;
        for (;;) {
            const Clock::time_point frameStart = Clock::now();
            session.PumpEvents(engine);
            if (engine::QuitSignals::Received()) engine.RequestQuit();
            if (engine.quitRequested()) break;
            // At least one frame runs even if loading alone took longer than the limit.
            if (options.quitAfter >= 0 && framesRun > 0 && Seconds(frameStart - start) >= options.quitAfter)
                break;

            const int rate = engine::Application::targetFrameRate();
            // A rate of 0 or less means 60, and more than 1000 is cut to 1000: 120 gives a period
            // of about 8.3 ms, 5000 gives 1 ms. A minimised window runs at 15 frames a second.
            const int target = rate > 0 ? std::min(rate, 1000) : 60;
            const double period = session.window().minimized() ? 1.0 / 15.0 : 1.0 / target;
            // The first frame has no predecessor and counts as one period. Later ones are capped,
            // so after a stall of 5 s the game moves on by 1 s only.
            const double delta =
                previous == Clock::time_point{} ? period : std::min(Seconds(frameStart - previous), 1.0);
            const PresentTiming timing =
                session.Frame(engine, static_cast<float>(delta),
                              pacer.PresentAt(frameStart, period, session.window().vsync()));
            const Clock::time_point done = Clock::now();
            const bool drawn = session.renderer().drawn();
            if (framesRun++ == 0) {
                firstFrame = Seconds(done - start);
                // Leaving the block joins this thread, so a quit soon after the start waits until
                // the sounds are made.
                sounds = std::jthread([] { content::MakeSounds(); });
            }
            // Needs the start of the frame before, so it comes ahead of the update of `previous`.
            // Frames earlier than --stats-after are passed with false.
            stats.Record(previous, frameStart, done, timing.waited, drawn,
                         Seconds(frameStart - start) >= options.statsAfter);
            previous = frameStart;
            if (engine.quitRequested()) break;

            // Comes before the sleep, which reads the due time from the pacer.
            pacer.Done(drawn, timing.waited, timing.swap, done);
            // Nothing new to show: the frame still takes its period.
            if (!drawn) std::this_thread::sleep_until(pacer.due());
        }

        // Done while the engine still runs, because the callback from RememberWindowPlace writes
        // to the running game's settings.
        session.SettlePlace();
        if (!options.screenshot.empty()) {
            std::string why;
            // A failed save changes the exit code but not the way out: the shutdown and the
            // statistics still follow.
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
                << session.renderer().SamplesFor(preset.antiAliasing) << " samples, the 3D scene at "
                << session.renderer().target().width() << "x" << session.renderer().target().height()
                << ", the widgets at " << session.painter().record().width << "x"
                << session.painter().record().height << ")\n"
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
    // Reached after a normal end and after either catch; the early returns above come before SDL
    // has started.
    SDL_Quit();
    return code;
}

int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    // No options with exit code 0 is a request for help, which goes to `out`; a fault goes to
    // `err`.
    if (!parsed.options) {
        (parsed.exitCode == 0 ? out : err) << parsed.message;
        return parsed.exitCode;
    }
    return Run(*parsed.options, out, err);
}

}  // namespace desktop
