/*
 * Runs the real game in an SDL window and drives it frame by frame for a test. Open and
 * OpenOnDisplay choose the display and the window's options; Start then stores the settings, opens
 * the session, builds the engine on it and starts the game. The input helpers hand events straight
 * to the session and draw frames so that the game can answer, and the readers look at what the
 * painter and the renderer recorded. CheckScreen feeds ScreenChecks with one moment drawn twice.
 * TearDown ends the engine before the window it draws in, and SDL last.
 */
#include "ScreenFixture.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "VirtualDisplay.h"
#include "WindowEvents.h"
#include "app/Icefloe.h"
#include "app/desktop/DesktopGame.h"
#include "app/desktop/WindowMemory.h"
#include "backend/desktop/Screenshot.h"
#include "content/Game.h"
#include "core/Names.h"
#include "engine/Audio.h"
#include "engine/Configuration.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace desktop_testing {

// A file that does not load and a missing key both give an empty string; the error text is
// dropped.
std::string SourceAdminPassword() {
    std::string error;
    const auto source =
        engine::Configuration::Load(std::string(ICEFLOE_SOURCE_DIR) + "/config/icefloe.conf", error);
    return source ? source->Get("admin_password").value_or("") : std::string();
}

// A skip or a failed assertion in here does not end the test that called it, so a test has to look
// at IsSkipped() and HasFatalFailure() before it goes on.
void GameWindowTest::Open(int width, int height, const std::string& settingsJson, int scene) {
    if (const std::string why = UseVirtualDisplay(); !why.empty()) SKIP_TEST_BECAUSE(why);
    desktop::WindowOptions options;
    options.width = width;
    options.height = height;
    Start(options, settingsJson, scene);
}

// Width and height are those of the display here. The window's own are left at 0, which also makes
// Start pass over its check of the opened size.
void GameWindowTest::OpenOnDisplay(int width, int height, const std::string& settingsJson, int scene) {
    if (const std::string why = UseVirtualDisplay(width, height); !why.empty()) SKIP_TEST_BECAUSE(why);
    desktop::WindowOptions options;
    options.width = options.height = 0;
    Start(options, settingsJson, scene);
}

void GameWindowTest::Start(desktop::WindowOptions options, const std::string& settingsJson, int scene) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const std::string data = dir_.file("data");
    std::filesystem::create_directories(data);
    // Written before the store loads, so that the window and the game both start from it. With an
    // empty string no file is written, and one already in the data folder is used as it is.
    if (!settingsJson.empty()) {
        ASSERT_TRUE(engine::files::WriteAtomic(data + "/settings.json", settingsJson));
    }
    auto settings = std::make_shared<engine::SettingsStore>(engine::SettingsStore::PathIn(data));
    settings->Load();
    options.title = "Icefloe test";
    options.vsync = false;
    // Has to come before the session, which is built from the options as they then stand.
    desktop::RecallWindowPlace(*settings, options);
    session_ = std::make_unique<desktop::DesktopSession>(options, desktop::RendererOptions{},
                                                         std::make_unique<engine::SilentAudioDevice>());
    desktop::RememberWindowPlace(*session_);
    desktop::TakeScreenshotsWithF12(*session_);
    desktop::ExportToDocuments(*session_);
    width_ = session_->window().drawableWidth();
    height_ = session_->window().drawableHeight();
    // The window opens at the size asked for (the stored graphics settings may then put it on the
    // whole screen as the game starts).
    if (options.width > 0) {
        // Compared in drawn pixels, so a display that scales the window fails here and not later
        // in checks of positions.
        ASSERT_EQ(width_, options.width);
        ASSERT_EQ(height_, options.height);
    }

    const std::string assets = std::string(ICEFLOE_BINARY_DIR) + "/share/icefloe";
    std::ostringstream messages;
    auto configuration =
        content::LoadBuildSettings("test", app::Icefloe(), assets + "/icefloe.conf", assets, messages);
    ASSERT_TRUE(configuration) << messages.str();
    engine::EngineConfig config;
    config.dataDir = data;
    config.assetsDir = assets;
    config.configuration = std::move(*configuration);
    config.seed = 11;
    config.platform = session_->platform();
    // A test that sets input_ before opening puts its own input in place of the platform's.
    if (input_) config.platform.input = input_;
    // The engine gets a bare pointer to this gate, so the gate has to live as long as the engine
    // draws.
    drawingGate_ = std::make_unique<Drawing>(session_->renderer(), drawing_);
    config.platform.renderer = drawingGate_.get();
    config.logToStderr = false;
    config.settings = settings;
    engine_ = std::make_unique<engine::Engine>(std::move(config));
    content::RegisterGame();
    // Whatever the window system sent while the window opened is not part of a test.
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    // Switched on before the first frame, because Drawn and CheckScreen read the painter's record.
    session_->painter().SetRecording(true);
    content::StartGame(*engine_, scene);
    Frames(3);
}

void GameWindowTest::ExpectWindowOnDisplay() {
    SDL_Window* window = session_->window().handle();
    int x = 0, y = 0, width = 0, height = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    // Where the window system does not tell the borders, they count as 0 and only the window's
    // inside is held to the display.
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    SDL_Rect display{};
    // SDL answers with a negative index when it cannot tell the display; the first one is taken
    // then.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display), 0)
        << SDL_GetError();
    SCOPED_TRACE("the window at " + std::to_string(x) + "," + std::to_string(y) + ", " +
                 std::to_string(width) + "x" + std::to_string(height) + " on a display's usable " +
                 std::to_string(display.w) + "x" + std::to_string(display.h));
    EXPECT_GE(x - left, display.x) << "its left edge";
    EXPECT_GE(y - top, display.y) << "its top edge";
    EXPECT_LE(x + width + right, display.x + display.w) << "its right edge";
    EXPECT_LE(y + height + bottom, display.y + display.h) << "its bottom edge";
}

void GameWindowTest::TearDown() {
    if (engine_) {
        // The time scale and the pinned quality are set through static calls, so what one test
        // changed could otherwise reach the next.
        engine::Time::SetTimeScale(1);
        engine::QualitySettings::Pin(-1);
        // The engine goes while the session still stands, since its configuration points at the
        // session's platform and, through the gate, at its renderer.
        engine_->Shutdown();
    }
    engine_.reset();
    session_.reset();
    SDL_Quit();
}

// `seconds` is the step handed to each frame; nothing here waits for the clock. Once the game asks
// to quit no more frames run, so fewer than `count` may pass.
void GameWindowTest::Frames(int count, float seconds) {
    for (int i = 0; i < count && !engine_->quitRequested(); ++i) {
        session_->PumpEvents(*engine_);
        session_->Frame(*engine_, seconds);
    }
}

// The condition is asked before each frame and once after the last: one that already holds draws
// nothing, and a limit of 0 is a single look.
bool GameWindowTest::FramesUntil(const std::function<bool()>& done, int limit, float seconds) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        Frames(1, seconds);
    }
    return done();
}

void GameWindowTest::OpenLevel(int level, int preset) {
    Open(1280, 720, R"({"ints": {"FirstRun": 1}})");
    if (IsSkipped() || HasFatalFailure()) return;
    engine::QualitySettings::Pin(preset);
    // Seen reads the renderer's last recorded frame, so recording starts before the level loads.
    session_->renderer().RecordFrames(true);
    engine_->scenes().LoadScene(level);
    // 300 frames of 1/20 s give the level up to 15 seconds of game time.
    ASSERT_TRUE(FramesUntil([] { return Active(icefloe::names::PauseBtn); }, 300, 1.0f / 20))
        << "level " << level << " never shows its pause button";
}

// Invalidate comes first so that the frame is drawn anew. Unlike CheckScreen, this moves the game
// on by a frame.
std::vector<unsigned char> GameWindowTest::Picture() {
    session_->renderer().Invalidate();
    Frames(1);
    int w = 0, h = 0;
    return session_->renderer().ReadPixels(w, h);
}

// Does nothing unless ICEFLOE_SCREENSHOTS names a folder. The pixels must have the window's
// drawable size, as that is what the file is written with.
void GameWindowTest::KeepPicture(const std::vector<unsigned char>& rgba, const std::string& name) {
    const char* folder = std::getenv("ICEFLOE_SCREENSHOTS");
    if (!folder || !*folder) return;
    std::filesystem::create_directories(folder);
    std::string error;
    EXPECT_TRUE(desktop::WritePng(std::string(folder) + "/" + name + ".png", rgba,
                                  session_->window().drawableWidth(), session_->window().drawableHeight(),
                                  error))
        << error;
}

// The smallest rectangle round the object and everything below it that is in view: parts spanning
// x 10 to 30 and 25 to 60 give x = 10 and a width of 50. An object is left out when `except`
// occurs anywhere in its path.
engine::Rect GameWindowTest::Seen(const engine::GameObject& object, const std::string& except) {
    const std::string path = object.path();
    // The bounds start inside out, so the first part found sets all four. If none is found x1
    // stays below x0 and the result is an empty rectangle.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const desktop::DrawnObject& o : session_->renderer().lastFrame().objects) {
        if (!o.inView() || (o.path != path && o.path.rfind(path + "/", 0) != 0)) continue;
        if (!except.empty() && o.path.find(except) != std::string::npos) continue;
        x0 = std::min(x0, o.screen.x);
        y0 = std::min(y0, o.screen.y);
        x1 = std::max(x1, o.screen.x + o.screen.width);
        y1 = std::max(y1, o.screen.y + o.screen.height);
    }
    return x1 > x0 ? engine::Rect{x0, y0, x1 - x0, y1 - y0} : engine::Rect{};
}

// Where several widgets carry the name, the last in the record is returned. The pointer leads into
// that record, so look it up again after drawing more frames.
const desktop::DrawnWidget* GameWindowTest::Drawn(const std::string& object) {
    const desktop::DrawnWidget* found = nullptr;
    for (const auto& w : record().widgets)
        if (w.object == object && w.rect.width >= 1 && w.rect.height >= 1) found = &w;
    return found;
}

// Says only that the object can be found, not that it is drawn or uncovered; Drawn tells whether
// it has a widget in the frame.
bool GameWindowTest::Active(const std::string& object) {
    return engine::GameObject::Find(object) != nullptr;
}

// The event goes straight to the session, not through SDL's queue, so it is handled before the
// next frame. Fractions are cut off: 99.5 becomes 99.
void GameWindowTest::MoveTo(float x, float y) {
    session_->HandleEvent(MouseMotion(session_->window().handle(), static_cast<int>(x), static_cast<int>(y)),
                          *engine_);
}

void GameWindowTest::Press(float x, float y, bool down) {
    session_->HandleEvent(
        MouseButton(session_->window().handle(), static_cast<int>(x), static_cast<int>(y), down), *engine_);
}

// The move, the press and the release each get a frame of their own, so the game meets the pointer
// over the widget before the button goes down and sees it held. The second frame after the release
// lets the outcome be drawn. A click thus moves the game on by four frames.
void GameWindowTest::ClickAt(float x, float y) {
    MoveTo(x, y);
    Frames(1);
    Press(x, y, true);
    Frames(1);
    Press(x, y, false);
    Frames(2);
}

// Presses the middle of the drawn rectangle. If the object is not drawn, the assertion leaves only
// this method, and the test runs on with its failure noted.
void GameWindowTest::Click(const std::string& object) {
    const desktop::DrawnWidget* w = Drawn(object);
    ASSERT_NE(w, nullptr) << object << " is not drawn";
    ClickAt(w->rect.x + w->rect.width * 0.5f, w->rect.y + w->rect.height * 0.5f);
}

// Down and up are handled in separate frames, and one more follows for the answer, three in all.
void GameWindowTest::Key(SDL_Keycode key, Uint16 mod) {
    for (bool down : {true, false}) {
        session_->HandleEvent(
            KeyEvent(session_->window().handle(), key, SDL_GetScancodeFromKey(key), down, mod), *engine_);
        Frames(1);
    }
    Frames(1);
}

void GameWindowTest::PadButton(SDL_GameControllerButton button) {
    for (bool down : {true, false}) {
        session_->HandleEvent(PadButtonEvent(button, down), *engine_);
        Frames(1);
    }
    Frames(1);
}

// The whole text arrives as one text event without key presses, so a field must already be taking
// input.
void GameWindowTest::Type(const std::string& text) {
    session_->HandleEvent(TextInput(session_->window().handle(), text), *engine_);
    Frames(2);
}

void GameWindowTest::CheckScreen(const std::string& name) {
    SCOPED_TRACE(std::to_string(width_) + "x" + std::to_string(height_) + " " + name);
    desktop::GlRenderer& renderer = session_->renderer();
    desktop::UiPainter& painter = session_->painter();
    // The same frame twice, without its texts and with them: what lies behind each text, and what the
    // player sees.
    Pixels behind;
    // DrawFrame is called directly, with no step of the game between the two pictures, so the ink
    // rectangles fit the pixels behind them. The picture with texts comes second because record()
    // must hold the texts when CheckFrame reads it.
    painter.SetTextsHidden(true);
    renderer.Invalidate();
    renderer.DrawFrame(*engine_);
    behind.rgba = renderer.ReadPixels(behind.width, behind.height);
    painter.SetTextsHidden(false);
    renderer.Invalidate();
    renderer.DrawFrame(*engine_);
    Pixels shown;
    shown.rgba = renderer.ReadPixels(shown.width, shown.height);

    // One pixel with a colour channel above 8 of 255 is enough, and alpha is ignored.
    bool lit = false;
    for (size_t i = 0; i < shown.rgba.size() && !lit; i += 4)
        lit = shown.rgba[i] > 8 || shown.rgba[i + 1] > 8 || shown.rgba[i + 2] > 8;
    EXPECT_TRUE(lit) << "the window is black";
    // Every screen checked is another one: the picture must have changed since the last.
    EXPECT_NE(shown.rgba, lastShown_) << "the picture is the same as the last screen's";
    // Kept even when the comparison failed, so the next screen is compared with this one.
    lastShown_ = shown.rgba;
    for (const std::string& fault : CheckFrame(record(), behind)) ADD_FAILURE() << fault;
    // Where the window is a phone's held sideways (under 500 units tall), a finger and an eye must
    // manage with every control and text.
    if (session_->window().height() < 500)
        for (const std::string& fault : CheckSizes(record())) ADD_FAILURE() << fault;

    // Saved whether or not faults were found. The size leads the name, as in
    // 844x390-replay-watch.png, so one screen checked at two sizes gives two files.
    if (const char* folder = std::getenv("ICEFLOE_SCREENSHOTS"); folder && *folder) {
        std::filesystem::create_directories(folder);
        std::string error;
        const std::string path = std::string(folder) + "/" + std::to_string(width_) + "x" +
                                 std::to_string(height_) + "-" + name + ".png";
        EXPECT_TRUE(desktop::WritePng(path, shown.rgba, shown.width, shown.height, error)) << error;
    }
}

}  // namespace desktop_testing
