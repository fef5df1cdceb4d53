// The headless backend: no window, scripted input, a sound card that records what each channel does.
// Tests, icefloe-sim and the benchmarks run the game on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Display.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Platform.h"

namespace headless {

// Input fed by a script or a test; everything queued is handed over at the next sampling.
class ScriptedInput final : public engine::InputSource {
  public:
    void Poll(std::vector<engine::InputEvent>& out) override;
    // A reading of the device's motion sensor.
    void SetAcceleration(engine::Vector3 a);
    // The keys' or a stick's stand-in tilt, as the desktop's virtual device reads.
    void SetStandInTilt(engine::Vector3 a);
    void TouchBegin(int finger, engine::Vector2 position);
    void TouchMove(int finger, engine::Vector2 position);
    void TouchEnd(int finger, engine::Vector2 position);
    // Down now, up at the sampling after next, so that the key is seen going down once.
    void PressKey(engine::KeyCode key);

  private:
    std::vector<engine::InputEvent> queued_;
    std::vector<engine::KeyCode> release_;
};

// Keeps time like a sound card and records every start and stop.
class RecordingAudioDevice final : public engine::SilentAudioDevice {
  public:
    struct Record {
        enum class Kind { Start, Stop } kind;
        int voice;
        std::string clip;
        float gain;
        float pitch;
        bool loop;
    };
    void Start(int voice, const engine::AudioClip& clip, float gain, float pitch, bool loop) override;
    void Stop(int voice) override;
    const std::vector<Record>& records() const { return records_; }
    void ClearRecords() { records_.clear(); }
    float Gain(int voice) const;

  private:
    std::vector<Record> records_;
    std::vector<std::string> clipOfVoice_;
};

// Opening a web page only records the address.
class RecordingShell final : public engine::SystemShell {
  public:
    bool OpenUrl(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    std::vector<std::string> urls;
};

// The display choices, kept as a window would keep them, with every change pushed to it in order
// ("fullscreen 1", "vsync 0", "counter 1", "scale 75").
class RecordingDisplay final : public engine::DisplayDevice {
  public:
    engine::DisplayOptions InForce() const override { return state; }
    void SetFullScreen(bool on) override { Push(state.fullScreen = on, "fullscreen"); }
    void SetVSync(bool on) override { Push(state.vSync = on, "vsync"); }
    void SetFrameCounter(bool on) override { Push(state.frameCounter = on, "counter"); }
    void SetRenderScale(int percent) override { Push(state.renderScale = percent, "scale"); }
    bool offersFullScreen() const override { return offers; }
    bool offersVSync() const override { return offers; }
    engine::DisplayOptions state;
    bool offers = true;
    std::vector<std::string> pushed;

  private:
    void Push(int value, const char* what) {
        pushed.push_back(std::string(what) + " " + std::to_string(value));
    }
};

// An engine on the headless backend.
class HeadlessGame {
  public:
    struct Options {
        std::string dataDir;  // empty: settings kept in memory
        std::string assetsDir;
        engine::Configuration configuration;
        uint64_t seed = 1;
        bool logToStderr = false;
        int width = 1920;
        int height = 1080;
        float density = 1.0f;                // pixels per window unit, as a high-density screen has
        bool drawnInSoftware = false;        // as a software rasteriser would say of itself
        bool motionNeedsPermission = false;  // as a browser on iOS says
        // What keeps the data folder (a web page's, as a test plays it); none: files are kept as written.
        engine::DataKeeper* keeper = nullptr;
        bool tiltSensor = true;          // false: as a desktop without a motion sensor says
        engine::DisplayOptions display;  // the window as it opened
        bool offersDisplayChoices =
            true;  // false: as a browser's page, which has no full screen or vsync to choose
    };
    HeadlessGame();
    explicit HeadlessGame(Options options);
    ~HeadlessGame();

    engine::Engine& engine() { return *engine_; }
    ScriptedInput& input() { return input_; }
    RecordingAudioDevice& audio() { return audio_; }
    RecordingShell& shell() { return shell_; }
    RecordingDisplay& display() { return display_; }

    // Runs `frames` frames of `frameTime` real seconds each.
    void Step(int frames = 1, float frameTime = 1.0f / 60.0f);
    // Runs frames of `frameTime` until `seconds` of real time have passed.
    void RunFor(float seconds, float frameTime = 1.0f / 60.0f);

  private:
    ScriptedInput input_;
    RecordingAudioDevice audio_;
    RecordingShell shell_;
    RecordingDisplay display_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace headless
