// The game in a web page: the desktop's window, renderer, widget painter, input and sound on the
// page's canvas (WebGL 2) and Web Audio (OpenAL on Emscripten), the tilt from the device's motion
// sensor, and the data folder in the browser's IndexedDB. The page (web/shell.html) turns its address
// into the command line: ?scene=1&seed=5&trace-ui&script=... (the script's text, in the format of
// icefloe-sim, whose trace then goes to the browser's console).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Icefloe.h"
#include "app/sim/SimRunner.h"
#include "backend/gl/FrameRecord.h"
#include "backend/gl/FrameStats.h"
#include "backend/gl/Session.h"
#include "backend/web/DomTextEntry.h"
#include "backend/web/MotionReading.h"
#include "backend/web/WebPlatform.h"
#include "content/Game.h"
#include "content/Replays.h"
#include "content/Sounds.h"
#include "core/Names.h"
#include "core/SettingsKeys.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "engine/physics/Rigidbody.h"
#include "shell/BackButtonController.h"
#include "walrus/WalrusController.h"

namespace {

// Where the page keeps things in the browser's file system (web/shell.html mounts and fills them).
constexpr const char* kDataDir = "/icefloe/data";     // on IndexedDB
constexpr const char* kAssetsDir = "/icefloe/share";  // the packaged assets, preloaded

struct Options {
    int scene = 0;
    std::optional<uint64_t> seed;
    std::string script;  // a file in the page's memory
    bool trace = false, traceUi = false, traceSpawns = false;
    bool motionPermission = false;  // the browser asks the player before the motion sensor reads
    bool touch = false;             // a phone or tablet: the player's finger on the screen
    int framesPerDraw = 1;          // a scripted run may go faster than the screen (drawing its last frame)
    int quality = -1;               // a graphics quality preset to hold (the desktop's --quality)
};

// Draws only when told to: a scripted run that plays several frames between two of the screen's
// draws the last of them.
class DrawWhenAsked final : public engine::Renderer {
  public:
    explicit DrawWhenAsked(engine::Renderer& inner) : inner_(inner) {}
    void DrawFrame(engine::Engine& engine) override {
        if (!draw) return;
        const double start = emscripten_get_now();
        inner_.DrawFrame(engine);
        drawMs.push_back(emscripten_get_now() - start);
    }
    void SetQuality(const engine::QualityPreset& preset, bool applyExpensiveChanges) override {
        inner_.SetQuality(preset, applyExpensiveChanges);
    }
    bool draw = true;
    std::vector<double> drawMs;  // what each drawing took (the rest of a frame is the game's)

  private:
    engine::Renderer& inner_;
};

struct Game {
    Options options;
    std::unique_ptr<desktop::Session> session;
    std::unique_ptr<web::WebInput> input;
    web::DomTextEntry textEntry;
    std::unique_ptr<DrawWhenAsked> drawing;
    web::WebShell shell;
    std::unique_ptr<sim::TracePrinter> printer;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<web::StorageSync> storage;
    std::vector<sim::Command> commands;
    size_t nextCommand = 0;
    double scriptClock = 0;
    double lastNow = -1;
    bool ended = false;
    // The phone is held upright: the game waits (paused where it can be) until it is turned back.
    bool upright = false, waitingUpright = false;
    desktop::FrameStats stats;  // what the page's frames cost (the browser test reads it)
    double start = 0, firstFrame = 0;
    bool soundsMade = false;
    double soundsMs = 0;
};

Game* g_game = nullptr;

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](long long& out, long long low, long long high) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            out = std::strtoll(argv[++i], &end, 10);
            return end && *end == '\0' && out >= low && out <= high;
        };
        long long n = 0;
        if (arg == "--scene" && value(n, 0, 1000))
            options.scene = static_cast<int>(n);
        else if (arg == "--seed" && value(n, 0, INT64_MAX))
            options.seed = static_cast<uint64_t>(n);
        else if (arg == "--speed" && value(n, 1, 64))
            options.framesPerDraw = static_cast<int>(n);
        else if (arg == "--quality" &&
                 value(n, 0, static_cast<long long>(engine::QualitySettings::presets().size()) - 1))
            options.quality = static_cast<int>(n);
        else if (arg == "--script" && i + 1 < argc)
            options.script = argv[++i];
        else if (arg == "--trace")
            options.trace = true;
        else if (arg == "--motion-permission")
            options.motionPermission = true;
        else if (arg == "--touch")
            options.touch = true;
        else if (arg == "--trace-ui")
            options.trace = options.traceUi = true;
        else if (arg == "--trace-spawns")
            options.trace = options.traceSpawns = true;
        else {
            error = "unknown or incomplete page parameter " + arg;
            return false;
        }
    }
    return true;
}

void End(Game& game, const std::string& why) {
    if (game.ended) return;
    game.ended = true;
    emscripten_cancel_main_loop();
    if (game.engine) {
        game.engine->Shutdown();
        game.storage->Check();
    }
    engine::trace::SetObserver(nullptr);
    std::cout.flush();
    EM_ASM(
        {
            if (Module.icefloeEnded) Module.icefloeEnded(UTF8ToString($0));
        },
        why.c_str());
}

void Frame() {
    Game& game = *g_game;
    if (game.ended) return;
    const double now = emscripten_get_now() / 1000.0;
    const bool scripted = !game.options.script.empty();
    // A scripted run keeps the icefloe-sim's clock: frames of 1/60 s whatever the screen does, so
    // that its trace is the runner's.
    const double delta = scripted           ? 1.0 / 60.0
                         : game.lastNow < 0 ? 1.0 / 60.0
                                            : std::min(now - game.lastNow, 1.0);
    const double interval = game.lastNow < 0 ? 0.0 : now - game.lastNow;
    game.lastNow = now;
    desktop::Session& session = *game.session;
    session.PumpEvents(*game.engine);
    if (game.upright && !scripted) {
        // The first such frame presses Pause (in a level) and is played; after it nothing moves, and
        // the frame after the phone is turned back takes no time from the wait.
        if (game.waitingUpright) {
            game.lastNow = -1;
            return;
        }
        game.waitingUpright = true;
        session.painter().QueueAction([] { icefloe::PressButton(icefloe::names::PauseBtn); });
    } else {
        game.waitingUpright = false;
    }
    const int frames = scripted ? game.options.framesPerDraw : 1;
    for (int i = 0; i < frames && !game.engine->quitRequested(); ++i) {
        if (scripted) {
            while (game.nextCommand < game.commands.size() &&
                   game.commands[game.nextCommand].at <= game.scriptClock + 1e-9)
                sim::ApplyCommand(game.commands[game.nextCommand++], game.input->script());
            if (game.engine->quitRequested()) break;
            game.scriptClock += delta;
        }
        game.drawing->draw = i == frames - 1;
        // A page can be closed at any moment without a word (a phone's browser drops a tab it does
        // not show): the engine saves changed settings soon after the change, and the copy follows.
        session.Frame(*game.engine, static_cast<float>(delta));
        game.storage->Check();
    }
    // No threads on the page (it runs without the cross-origin isolation that they need): after the
    // first frame, each frame makes one of the sounds, the music first.
    if (game.stats.count() > 0 && !game.soundsMade) {
        const double begin = emscripten_get_now();
        game.soundsMade = !content::MakeNextSound();
        game.soundsMs += emscripten_get_now() - begin;
        if (game.soundsMade)
            std::cerr << "icefloe: sounds made in " << static_cast<int>(game.soundsMs)
                      << " ms, one a frame after the first\n";
    }
    const double done = emscripten_get_now() / 1000.0;
    if (game.stats.count() == 0) game.firstFrame = done - game.start;
    game.stats.Add(done - now, interval);
    if (game.engine->quitRequested()) End(game, "quit");
}

}  // namespace

extern "C" {
// From the page: a devicemotion reading (accelerationIncludingGravity, m/s²) and the screen's angle.
EMSCRIPTEN_KEEPALIVE void icefloe_motion(double x, double y, double z, double angle) {
    engine::Vector3 reading;
    if (g_game && g_game->input && web::MotionReading(x, y, z, angle, reading))
        g_game->input->Motion(reading);
}
// From the page: the player did not allow the motion sensor. The on-screen joystick steers from now on
// (the settings' choice, which the player can change back), and the page says so.
EMSCRIPTEN_KEEPALIVE void icefloe_motion_denied() {
    if (!g_game || !g_game->engine || g_game->ended) return;
    icefloe::settings::RememberJoy.Set(1);
    g_game->engine->settings().Save();
}
// From the page: it is hidden or goes (a reload, a tab closed or dropped by the phone's browser).
// Changed settings waiting for their save are saved now, and the copy to IndexedDB starts at once:
// the page may have no frame left.
EMSCRIPTEN_KEEPALIVE void icefloe_page_leaving() {
    if (!g_game || !g_game->engine || !g_game->storage) return;
    if (g_game->engine->settings().dirty()) g_game->engine->settings().Save();
    g_game->storage->Check();
}
// From the page: the phone is held upright (1), where the game cannot be played, or sideways again (0).
EMSCRIPTEN_KEEPALIVE void icefloe_set_upright(int upright) {
    if (g_game) g_game->upright = upright != 0;
}
// From the page: the browser's back gesture is the back key where the screen has a back or pause
// button for it to press (1). A level's screen without one (its start countdown, its end screen with
// the score not yet saved) ignores it (2): the page never leaves a level. Elsewhere (the main menu)
// the page goes back as any page would (0).
EMSCRIPTEN_KEEPALIVE int icefloe_back() {
    if (!g_game || !g_game->input || g_game->ended) return 0;
    if (icefloe::BackKeyHasAButton()) {
        g_game->input->Back();
        return 1;
    }
    return engine::Scenes::ActiveIndex() >= 1 ? 2 : 0;
}
// From the page, inside a press (where a phone lets it open the keyboard): the text field that a
// press at this pixel (from the bottom-left corner) starts typing into, described for the page's input
// element (DomTextEntry.h); "" where there is none.
EMSCRIPTEN_KEEPALIVE const char* icefloe_field_at(double x, double y) {
    static std::string text;
    text.clear();
    if (!g_game || !g_game->session || g_game->ended) return "";
    desktop::UiPainter& painter = g_game->session->painter();
    if (const engine::InputField* field = painter.FieldAt({static_cast<float>(x), static_cast<float>(y)}))
        text = web::DescribeForPage(painter.DescribeField(*field));
    return text.c_str();
}
// From the page's input element: what it holds for the field `id`, and the caret (code points before
// it, -1 at the end).
EMSCRIPTEN_KEEPALIVE void icefloe_entry_typed(const char* id, const char* text, int caret) {
    if (g_game && id && text) g_game->textEntry.Typed(std::strtoull(id, nullptr, 10), text, caret);
}
// From the page's input element: the player ended the typing (0 left it, 1 Enter, 2 Tab, 3 Shift+Tab).
EMSCRIPTEN_KEEPALIVE void icefloe_entry_end(const char* id, int how) {
    using End = desktop::SystemTextEntry::End;
    if (!g_game || !id) return;
    const End end = how == 1 ? End::Done : how == 2 ? End::Next : how == 3 ? End::Previous : End::Left;
    g_game->textEntry.Ended(std::strtoull(id, nullptr, 10), end);
}
// For the browser test: the text the active object `name` shows; "" if none.
EMSCRIPTEN_KEEPALIVE const char* icefloe_text(const char* name) {
    static std::string text;
    text.clear();
    if (!g_game || !g_game->engine || g_game->ended || !name) return "";
    if (const engine::GameObject* o = engine::GameObject::Find(name))
        if (const auto* t = o->GetComponent<engine::Text>()) text = t->text();
    return text.c_str();
}
// For the browser test: the frame times since the last call (the desktop's --frame-stats report).
EMSCRIPTEN_KEEPALIVE const char* icefloe_frame_report() {
    static std::string report;
    if (!g_game) return "";
    report = g_game->stats.Report(g_game->firstFrame);
    if (g_game->drawing) {
        std::vector<double>& ms = g_game->drawing->drawMs;
        char line[160];
        std::snprintf(line, sizeof line, "of which drawing ms: p50 %.2f  p90 %.2f  p99 %.2f\n",
                      desktop::FrameStats::Percentile(ms, 50), desktop::FrameStats::Percentile(ms, 90),
                      desktop::FrameStats::Percentile(ms, 99));
        report += line;
        ms.clear();
    }
    g_game->stats = {};
    return report.c_str();
}
// For the browser checks of the frame rate: what the pictures are drawn with, "preset NAME buffer WxH
// scene WxH units WxH" (the canvas's drawing buffer, the 3D scene's image last drawn inside it, the
// canvas in CSS pixels).
EMSCRIPTEN_KEEPALIVE const char* icefloe_drawing_report() {
    static std::string report;
    if (!g_game || !g_game->session) return "";
    const desktop::Window& window = g_game->session->window();
    const desktop::RenderTarget& scene = g_game->session->renderer().target();
    report = "preset " + engine::QualitySettings::current().name + " buffer " +
             std::to_string(window.drawableWidth()) + "x" + std::to_string(window.drawableHeight()) +
             " scene " + std::to_string(scene.width()) + "x" + std::to_string(scene.height()) + " units " +
             std::to_string(window.width()) + "x" + std::to_string(window.height());
    return report.c_str();
}
// For the browser test, which presses widgets as a finger would: where the active object `name` is
// on the canvas, "x y width height" in pixels from the bottom-left corner; "" if it is not shown.
EMSCRIPTEN_KEEPALIVE const char* icefloe_widget_rect(const char* name) {
    static std::string text;
    text.clear();
    if (!g_game || !g_game->engine || g_game->ended) return "";
    if (const engine::GameObject* o = engine::GameObject::Find(name))
        if (const auto* rect = o->GetComponent<engine::RectTransform>()) {
            const engine::Rect r = rect->ScreenRect();
            text = std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
                   std::to_string(r.height);
        }
    return text.c_str();
}
// For the browser test, which steers the walrus as a player would (looking at the screen): where the
// walrus is and how fast it slides, and where the item it should fetch is. JSON, world units; {} before
// the walrus is released.
EMSCRIPTEN_KEEPALIVE const char* icefloe_walrus_view() {
    static std::string text;
    text = "{}";
    if (!g_game || !g_game->engine || g_game->ended) return text.c_str();
    const auto* walrus = engine::FindObjectOfType<icefloe::WalrusController>();
    if (!walrus || !walrus->started || !walrus->walrusparent) return text.c_str();
    const engine::Vector3 p = walrus->walrusparent->transform().position();
    const auto* body = walrus->walrusparent->GetComponent<engine::Rigidbody>();
    const engine::Vector3 v = body ? body->velocity() : engine::Vector3{};
    nlohmann::json j = {{"walrus", {p.x, p.y, p.z}}, {"velocity", {v.x, v.y, v.z}}};
    for (const char* tag : {icefloe::tags::FatItem, icefloe::tags::SpeedItem, icefloe::tags::LongItem})
        if (const engine::GameObject* item = engine::GameObject::FindWithTag(tag)) {
            const engine::Vector3 at = item->transform().position();
            j["item"] = {at.x, at.y, at.z};
            break;
        }
    text = j.dump();
    return text.c_str();
}
// For the browser tests, which measure what the player sees: the painter's record of the last frame
// drawn (backend/gl/FrameRecord.h) as JSON, in drawable pixels with the window's size in CSS
// pixels beside them. The first call starts the recording: "" until a frame has been drawn since.
EMSCRIPTEN_KEEPALIVE const char* icefloe_frame_record() {
    static std::string json;
    json.clear();
    if (!g_game || !g_game->session || g_game->ended) return "";
    desktop::UiPainter& painter = g_game->session->painter();
    if (!painter.recording()) {
        painter.SetRecording(true);
        return "";
    }
    if (painter.record().width > 0) json = desktop::FrameRecordJson(painter.record());
    return json.c_str();
}
// From the page: the file the player chose with the file picker (WebShell::OpenFilePicker), copied to
// `path` in the page's memory, `name` being what the player's file is called: a replay, watched or
// refused with its reason.
EMSCRIPTEN_KEEPALIVE void icefloe_open_file(const char* path, const char* name) {
    if (!g_game || !g_game->engine || g_game->ended || !path) return;
    engine::Log::Info(std::string("Opening ") + (name ? name : path));
    content::OpenReplayFile(*g_game->engine, path, name ? name : "");
}
// From the page, in the handler of a press (where a browser lets it ask the player for the motion
// sensor): whether this press should ask. It should on the first-run panel's "MotionBtn", and on any
// press where the panel is not shown (the player turned it off), since then nothing else asks.
EMSCRIPTEN_KEEPALIVE int icefloe_press_asks_motion(double x, double y) {
    if (!g_game || !g_game->engine || g_game->ended) return 0;
    if (const engine::GameObject* button = engine::GameObject::Find(icefloe::names::MotionBtn))
        if (const auto* rect = button->GetComponent<engine::RectTransform>())
            return rect->ScreenRect().Contains({static_cast<float>(x), static_cast<float>(y)}) ? 1 : 0;
    return engine::GameObject::Find(icefloe::names::FirstRunPanel) ? 0 : 1;
}
}

int main(int argc, char** argv) {
    static Game game;
    g_game = &game;
    game.start = emscripten_get_now() / 1000.0;
    std::string error;
    if (!ParseOptions(argc, argv, game.options, error)) {
        std::cerr << "icefloe: " << error << "\n";
        End(game, error);
        return 2;
    }
    if (!game.options.script.empty()) {
        const auto text = engine::files::Read(game.options.script, sim::MaxScriptBytes);
        auto parsed = text ? sim::ParseScript(*text, "script", error) : std::nullopt;
        if (!parsed) {
            std::cerr << "icefloe: " << (text ? error : "the script cannot be read") << "\n";
            End(game, "bad script");
            return 2;
        }
        game.commands = std::move(*parsed);
    }
    const engine::AppDescription named = app::Icefloe();
    auto configuration = content::LoadBuildSettings("icefloe", named, "", kAssetsDir, std::cerr);
    if (!configuration) {
        End(game, "no settings of the build");
        return 2;
    }

    SDL_SetHint(SDL_HINT_APP_NAME, named.name.c_str());
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::cerr << "icefloe: " << SDL_GetError() << "\n";
        End(game, "no SDL");
        return 1;
    }
    try {
        // The page's title; a page has no window icon of its own.
        desktop::WindowOptions window;
        window.title = named.name;
        game.session = std::make_unique<desktop::Session>(window);
        game.session->onLeft = [] { icefloe::PressButton(icefloe::names::PauseBtn); };
        game.session->painter().SetSystemTextEntry(&game.textEntry);
        desktop::SdlInput& sdl = game.session->input();
        game.input = std::make_unique<web::WebInput>(sdl, [&sdl] { return sdl.tilt().active(); });
        game.drawing = std::make_unique<DrawWhenAsked>(game.session->renderer());
        if (game.options.trace) {
            game.printer = std::make_unique<sim::TracePrinter>(std::cout, game.options.traceUi,
                                                               game.options.traceSpawns);
            engine::trace::SetObserver(game.printer.get());
        }
        engine::EngineConfig config;
        config.dataDir = kDataDir;
        config.assetsDir = kAssetsDir;
        config.configuration = std::move(*configuration);
        config.seed = game.options.seed
                          ? *game.options.seed
                          : static_cast<uint64_t>(emscripten_get_now() * 1000.0) ^
                                (static_cast<uint64_t>(emscripten_random() * 4294967296.0) << 20);
        config.platform = game.session->platform();
        config.platform.input = game.input.get();
        config.platform.renderer = game.drawing.get();
        config.platform.shell = &game.shell;
        config.platform.motionNeedsPermission = game.options.motionPermission;
        config.platform.touchScreen = game.options.touch;
        // A phone or tablet has the motion sensor; elsewhere it shows only once it has read (a desktop
        // browser may offer to ask for a sensor it does not have).
        config.platform.tiltSensor = game.options.touch;
        config.logToStderr = !game.options.trace;
        game.storage = std::make_unique<web::StorageSync>(kDataDir);
        config.platform.keeper = game.storage.get();
        game.engine = std::make_unique<engine::Engine>(std::move(config));
        content::RegisterGame();
        if (!game.engine->scenes().Has(game.options.scene)) {
            std::cerr << "icefloe: there is no scene " << game.options.scene << "\n";
            End(game, "no such scene");
            return 2;
        }
        if (game.options.quality >= 0) engine::QualitySettings::Pin(game.options.quality);
        content::StartGame(*game.engine, game.options.scene);
        game.storage->Check();
        // Beside the trace, not in it: a scripted run's trace stays the runner's.
        std::cerr << "icefloe: drawing with " << game.session->renderer().deviceName() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "icefloe: " << e.what() << "\n";
        End(game, e.what());
        return 1;
    }
    EM_ASM({
        if (Module.icefloeStarted) Module.icefloeStarted();
    });
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
