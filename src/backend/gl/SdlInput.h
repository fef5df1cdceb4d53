// The player's input from SDL, in the engine's terms: the left mouse button is the first touch and
// the fingers of a touch screen the others, space and escape are the jump and back keys, and the
// accelerometer is a real sensor where there is one, except while the virtual tilt of the arrow keys,
// W, A, S, D and a gamepad's left stick steers (a stand-in reading, which no calibration takes). Presses on
// usable widgets and keys typed into text fields belong to the widgets and are no game input.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "backend/gl/VirtualTilt.h"
#include "engine/Input.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace desktop {

class Window;

class SdlInput final : public engine::InputSource {
  public:
    struct Gate {
        // True if a press at this pixel (origin bottom-left) belongs to a widget.
        std::function<bool(engine::Vector2)> capturesPoint;
        // True while the widgets want the keys.
        std::function<bool()> wantsKeyboard;
        // True while the arrows, W A S D, space and the gamepad's stick and A button move a focus
        // between the widgets of a menu screen instead of steering and jumping.
        std::function<bool()> navigating;
    };

    SdlInput(Window& window, Gate gate);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Every window event goes through here.
    void ProcessEvent(const SDL_Event& event);
    void Poll(std::vector<engine::InputEvent>& out) override;
    void SetSteeringSensitivity(float sensitivity) override { tilt_.SetSensitivity(sensitivity); }
    // Lets go of every key, touch and tilt (the window lost the focus).
    void ReleaseAll();

    const VirtualTilt& tilt() const { return tilt_; }
    bool hasSensor() const { return sensor_ != nullptr; }

  private:
    engine::Vector2 MousePixel(int x, int y) const;
    engine::Vector2 FingerPixel(float x, float y) const;
    int FreeFinger() const;
    void Key(engine::KeyCode key, bool down);
    void Touch(engine::InputEvent::Kind kind, int finger, engine::Vector2 at);

    Window& window_;
    Gate gate_;
    VirtualTilt tilt_;
    std::vector<engine::InputEvent> queued_;
    bool mouseTouching_ = false;
    bool mouseCaptured_ = false;
    int mouseFinger_ = 0;
    std::map<int64_t, int> fingers_;          // touch-screen finger to game finger; -1 where a widget has it
    std::map<int, engine::Vector2> touchAt_;  // game fingers that are down, where they are
    bool keyHeld_[2] = {false, false};
    std::vector<_SDL_GameController*> pads_;
    _SDL_Sensor* sensor_ = nullptr;
    engine::Vector3 lastReading_{0, 0, -1};  // the last stand-in reading sent
    engine::Vector3 lastSensor_{0, 0, -1};
    bool sentReading_ = false;
    bool sentSensor_ = false;
    bool lastStandIn_ = false;  // what steers now is the stand-in reading
    uint64_t lastPoll_ = 0;
};

}  // namespace desktop
