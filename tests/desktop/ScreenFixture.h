// The whole game in a real window on the virtual display (SDL2, OpenGL on Mesa), with the packaged
// assets and settings of the build, a fresh data folder, no sound card, and the painter recording what
// it draws. Input arrives as window events, the way a player's hands give it.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScreenChecks.h"
#include "backend/desktop/DesktopSession.h"
#include "engine/Engine.h"
#include "support/Fixture.h"

namespace desktop_testing {

// The administrator password as the build's source settings hold it (the packaged file keeps only
// its hash).
std::string SourceAdminPassword();

class GameWindowTest : public ::testing::Test {
  protected:
    // Opens the game at `width` x `height` with these settings already stored (a JSON document, or
    // empty), and starts it in `scene` (0: the menu).
    void Open(int width, int height, const std::string& settingsJson = "", int scene = 0);
    // Opens the game as a player starts it, on a display of `width` x `height` of its own: the window
    // fits the display, or opens where the stored settings say it was left.
    void OpenOnDisplay(int width, int height, const std::string& settingsJson = "", int scene = 0);
    void TearDown() override;
    // Whether the whole window, its frame included (from SDL's place and size of it), lies on the
    // usable area of its display; a test failure for each edge that does not.
    void ExpectWindowOnDisplay();

    engine::Engine& engine() { return *engine_; }
    desktop::DesktopSession& session() { return *session_; }
    const desktop::FrameRecord& record() { return session_->painter().record(); }

    // Frames of `seconds` real time each.
    void Frames(int count, float seconds = 1.0f / 60.0f);
    // Frames until `done` holds (at most `limit` frames); false if it never did.
    bool FramesUntil(const std::function<bool()>& done, int limit = 600, float seconds = 1.0f / 60.0f);

    // Where the renderer drew the meshes of `object` and everything under it in the last frame, all
    // together (window pixels, origin top-left); empty when none is in view. Meshes whose path holds
    // `except` are left out.
    engine::Rect Seen(const engine::GameObject& object, const std::string& except = "");
    // Opens the game at 1280x720 (no welcome) straight into `level`, held at quality preset `preset`,
    // the renderer keeping its record of what it draws, and plays until the level's pause button shows.
    void OpenLevel(int level, int preset);
    // The window's pixels after the frame is drawn once more, RGBA, top row first.
    std::vector<unsigned char> Picture();
    // Saves a picture of the window (RGBA, top row first) as "<name>.png" where $ICEFLOE_SCREENSHOTS says.
    void KeepPicture(const std::vector<unsigned char>& rgba, const std::string& name);
    // The last drawn widget of that object name, or null.
    const desktop::DrawnWidget* Drawn(const std::string& object);
    // Whether an object of that name is active in the loaded scenes.
    static bool Active(const std::string& object);

    // The player's hands: window coordinates, origin top-left.
    void MoveTo(float x, float y);
    void Press(float x, float y, bool down);
    void ClickAt(float x, float y);
    // Clicks the middle of the drawn widget of that name (fails the test if none is drawn).
    void Click(const std::string& object);
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE);
    void PadButton(SDL_GameControllerButton button);
    void Type(const std::string& text);

    // Checks the frame as it stands and saves it (when $ICEFLOE_SCREENSHOTS names a folder) as
    // "<width>x<height>-<name>.png"; adds a test failure for every fault found.
    void CheckScreen(const std::string& name);

    // Set before Open: the game's input comes from here rather than from the window (a player's hands
    // played by code), and the game's frames are drawn only while `drawing_` says so.
    engine::InputSource* input_ = nullptr;
    bool drawing_ = true;

    testing_support::TempDir dir_;
    std::unique_ptr<desktop::DesktopSession> session_;
    std::unique_ptr<engine::Engine> engine_;
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> lastShown_;

  private:
    // Opens the window, then the game in it, as DesktopGame's Run does.
    void Start(desktop::WindowOptions options, const std::string& settingsJson, int scene);
    // The session's renderer, drawing only while `drawing_` holds.
    class Drawing final : public engine::Renderer {
      public:
        Drawing(engine::Renderer& inner, const bool& on) : inner_(inner), on_(on) {}
        void DrawFrame(engine::Engine& engine) override {
            if (on_) inner_.DrawFrame(engine);
        }
        void SetQuality(const engine::QualityPreset& preset, bool applyExpensiveChanges) override {
            inner_.SetQuality(preset, applyExpensiveChanges);
        }

      private:
        engine::Renderer& inner_;
        const bool& on_;
    };
    std::unique_ptr<Drawing> drawingGate_;
};

}  // namespace desktop_testing
