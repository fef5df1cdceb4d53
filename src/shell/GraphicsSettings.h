// The player's graphics settings, owned here: read from the settings store once when the game starts
// and put in force (the engine pushes each to the window, the renderer and the painter), and stored
// whenever one changes, on the settings screen or by the platform's own full-screen key. What the
// command line set for a run (engine::Display::Hold, a pinned preset) is not taken from the store at
// that start. The quality "automatic" is the quality adaption's; a preset the player holds turns the
// adaption off.
#pragma once

namespace icefloe {

class GraphicsSettings {
  public:
    // Once, before the first scene: the stored settings in force, and their changes stored from then on.
    static void Restore();

    // -1: automatic (the quality adaption's); 0 (Very Low) to 4 (Ultra): the preset held.
    static int Quality();
    static void SetQuality(int preset);
    static void SetFullScreen(bool on);
    static void SetVSync(bool on);
    static void SetFrameCounter(bool on);
    // 0 (automatic), 50, 75 or 100.
    static void SetRenderScale(int percent);
};

}  // namespace icefloe
