// The player's choices for the picture that the platform carries out: the window on the whole screen,
// waiting for the screen's refresh, a frame counter over the game, and how large the 3D scene is drawn
// (its render scale). The engine holds what is in force and pushes each change to the platform's
// display (the window, the renderer, the painter) as it is made; nobody reads them from the settings
// store in a frame.
#pragma once

#include <functional>

namespace engine {

struct DisplayOptions {
    bool fullScreen = false;
    bool vSync = true;
    bool frameCounter = false;
    // Percent of the drawing buffer the 3D scene is drawn at on each side; 0: automatic (the quality
    // preset's, held to what the platform draws at a good rate: RenderResolution::Automatic).
    int renderScale = 0;
    bool operator==(const DisplayOptions&) const = default;
};

// The platform's side: it carries out each choice the moment it is made.
class DisplayDevice {
  public:
    virtual ~DisplayDevice() = default;
    // What is in force when the engine starts (the window as it was opened).
    virtual DisplayOptions InForce() const = 0;
    virtual void SetFullScreen(bool on) = 0;
    virtual void SetVSync(bool on) = 0;
    virtual void SetFrameCounter(bool on) = 0;
    virtual void SetRenderScale(int percent) = 0;
    // Whether the player can choose these here at all: a browser's page goes full screen with the
    // player's own touch and shows its frames when the browser does.
    virtual bool offersFullScreen() const { return true; }
    virtual bool offersVSync() const { return true; }
};

enum class DisplayOption { FullScreen, VSync, FrameCounter, RenderScale };

class Display {
  public:
    // The render scales a player can choose besides the automatic one, in percent.
    static constexpr int renderScales[] = {50, 75, 100};

    static const DisplayOptions& options();
    static bool offersFullScreen();
    static bool offersVSync();
    // Each pushes a change to the platform's display and tells the listeners; the same value again
    // does nothing.
    static void SetFullScreen(bool on);
    static void SetVSync(bool on);
    static void SetFrameCounter(bool on);
    // 0 or one of renderScales; anything else counts as 0.
    static void SetRenderScale(int percent);
    // The platform switched full screen itself (its own key for it): what is in force follows, and the
    // listeners hear it; nothing is pushed back.
    static void FullScreenChanged(bool on);
    // Marks an option as set for this run by the one who started it (a command line): what the game
    // stored for it is not put in force at its start.
    static void Hold(DisplayOption option);
    static bool held(DisplayOption option);
    // Called after every change from now on, whoever made it (the settings screen, the platform's own
    // full-screen key), until the engine shuts down.
    static void OnChanged(std::function<void(const DisplayOptions&)> listener);
};

}  // namespace engine
