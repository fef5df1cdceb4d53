/*
 * Turns SDL's mouse, finger, key, controller and accelerometer input into the engine's input
 * events. ProcessEvent queues touches and key changes as they arrive, while tilt keys and the left
 * stick only change the state of tilt_. Poll then advances that tilt, writes out the acceleration
 * readings and after them the queued events. The mouse acts as one more finger, and the gate's
 * functions decide which presses go to the widgets instead of the game.
 */
#include "backend/gl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "backend/gl/Window.h"
#include "backend/gl/WindowSurface.h"
#include "engine/Engine.h"

namespace desktop {

using engine::InputEvent;
using engine::Vector2;

namespace {

// Stick movements smaller than this are the stick's own play, not the player.
constexpr float kStickDeadZone = 0.15f;

// What lies beyond the dead zone is stretched back over the full range, so the tilt starts from 0
// at its edge instead of jumping: 0.575 gives (0.575 - 0.15) / 0.85 = 0.5. The clamp is for
// -32768, which falls just below -1.
float StickAxis(Sint16 raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::abs(v) < kStickDeadZone) return 0.0f;
    return std::copysign((std::abs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

// Sets the direction only when it returns true. Scancodes name places on the keyboard, so the W,
// A, S, D block keeps its shape on other layouts.
bool TiltKey(SDL_Scancode code, VirtualTilt::Direction& direction) {
    switch (code) {
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
            direction = VirtualTilt::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
            direction = VirtualTilt::Right;
            return true;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
            direction = VirtualTilt::Up;
            return true;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
            direction = VirtualTilt::Down;
            return true;
        default:
            return false;
    }
}

}  // namespace

SdlInput::SdlInput(Window& window, Gate gate) : window_(window), gate_(std::move(gate)) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        // The first accelerometer that opens is kept; one that fails to open is passed over.
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) break;
    }
    // The first Poll measures its time step from here.
    lastPoll_ = SDL_GetPerformanceCounter();
}

SdlInput::~SdlInput() {
    // Controllers and the sensor are closed while their subsystems are still running.
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (sensor_) SDL_SensorClose(sensor_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

Vector2 SdlInput::MousePixel(int x, int y) const {
    // SDL gives the mouse in window coordinates, but fingers as shares of the window from 0 to 1,
    // hence the two conversions.
    return SurfaceOf(window_).ToPixel({static_cast<float>(x), static_cast<float>(y)});
}

Vector2 SdlInput::FingerPixel(float x, float y) const {
    return SurfaceOf(window_).ShareToPixel({x, y});
}

// The lowest number not in touchAt_: with 0 and 2 down it is 1. A number is taken only once Touch
// has recorded its TouchBegin, so that call must come before the next search.
int SdlInput::FreeFinger() const {
    int finger = 0;
    while (touchAt_.count(finger)) ++finger;
    return finger;
}

void SdlInput::Touch(InputEvent::Kind kind, int finger, Vector2 at) {
    InputEvent e;
    e.kind = kind;
    e.finger = finger;
    e.position = at;
    // Besides queueing the event, this keeps the last position of each finger that is down, which
    // ReleaseAll needs to end the touches. Erasing the entry at the end frees the number.
    queued_.push_back(e);
    if (kind == InputEvent::Kind::TouchEnd)
        touchAt_.erase(finger);
    else
        touchAt_[finger] = at;
}

void SdlInput::Key(engine::KeyCode key, bool down) {
    bool& held = keyHeld_[static_cast<int>(key)];
    // Only changes are queued. With Space held on the keyboard and A on a controller there is one
    // KeyDown, and the first of the two releases sends the KeyUp.
    if (held == down) return;
    held = down;
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = key;
    queued_.push_back(e);
}

void SdlInput::ProcessEvent(const SDL_Event& event) {
    // A gate function that is not set counts as a no.
    const bool keysToWidgets = gate_.wantsKeyboard && gate_.wantsKeyboard();
    const bool navigating = gate_.navigating && gate_.navigating();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            // A touch screen's fingers arrive as finger events; their copies as mouse events are skipped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (mouseTouching_ || mouseCaptured_) break;
            const Vector2 at = MousePixel(event.button.x, event.button.y);
            // A press the widgets take stays theirs until the button goes up: no touch begins, so
            // its motion is dropped below.
            if (gate_.capturesPoint && gate_.capturesPoint(at)) {
                mouseCaptured_ = true;
                break;
            }
            mouseTouching_ = true;
            mouseFinger_ = FreeFinger();
            Touch(InputEvent::Kind::TouchBegin, mouseFinger_, at);
            break;
        }
        case SDL_MOUSEMOTION:
            // The gate is not asked again here, so a drag begun in the game goes on over a widget.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseTouching_) break;
            Touch(InputEvent::Kind::TouchMove, mouseFinger_, MousePixel(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            mouseCaptured_ = false;
            if (!mouseTouching_) break;
            mouseTouching_ = false;
            Touch(InputEvent::Kind::TouchEnd, mouseFinger_, MousePixel(event.button.x, event.button.y));
            break;
        case SDL_FINGERDOWN: {
            const Vector2 at = FingerPixel(event.tfinger.x, event.tfinger.y);
            if (fingers_.count(event.tfinger.fingerId)) break;
            if (gate_.capturesPoint && gate_.capturesPoint(at)) {
                // -1 marks a finger the widgets took; its motion and its lifting then send nothing
                // to the game.
                fingers_[event.tfinger.fingerId] = -1;
                break;
            }
            const int finger = FreeFinger();
            fingers_[event.tfinger.fingerId] = finger;
            Touch(InputEvent::Kind::TouchBegin, finger, at);
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(event.tfinger.fingerId);
            if (it == fingers_.end() || it->second < 0) break;
            Touch(InputEvent::Kind::TouchMove, it->second, FingerPixel(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(event.tfinger.fingerId);
            if (it == fingers_.end()) break;
            const int finger = it->second;
            // Captured fingers are erased too, or a later press with the same id would be ignored
            // as already down.
            fingers_.erase(it);
            if (finger >= 0)
                Touch(InputEvent::Kind::TouchEnd, finger, FingerPixel(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_KEYDOWN: {
            if (event.key.repeat) break;
            VirtualTilt::Direction direction;
            // Shortcuts are left alone: Ctrl+A does not tilt left. Shift is not among these
            // modifiers.
            const bool combined = (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
            if (keysToWidgets || combined) break;
            // Tested before the menu's focus, so that Escape and the back key still work while
            // navigating.
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
                Key(engine::KeyCode::Escape, true);
            else if (navigating)
                break;  // the menu's focus has them
            else if (event.key.keysym.sym == SDLK_SPACE)
                Key(engine::KeyCode::Space, true);
            else if (TiltKey(event.key.keysym.scancode, direction))
                tilt_.SetKey(direction, true);
            break;
        }
        case SDL_KEYUP: {
            // Lets go even when the widgets took the keys meanwhile, so that nothing stays held.
            VirtualTilt::Direction direction;
            // Key drops the release of a key that is not held, so a press that never reached the
            // game leaves no stray KeyUp.
            if (event.key.keysym.sym == SDLK_SPACE)
                Key(engine::KeyCode::Space, false);
            else if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
                Key(engine::KeyCode::Escape, false);
            else if (TiltKey(event.key.keysym.scancode, direction))
                tilt_.SetKey(direction, false);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // SDL also sends this event for controllers connected before the start, so the
            // constructor needs no search of its own. Here `which` is a device index; on removal
            // it is an instance id.
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end(); ++it) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    pads_.erase(it);
                    // The removed controller can send no more motion to bring its tilt back to
                    // level. The loop must end here, as the erase has invalidated its iterator.
                    tilt_.SetStick(0, 0);
                    break;
                }
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.caxis.which);
                if (!pad) break;
                if (navigating) {
                    tilt_.SetStick(0, 0);  // the stick moves the menu's focus
                    break;
                }
                // The stick's y grows downwards; tilting away from the player is up on the screen.
                tilt_.SetStick(StickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)),
                               -StickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)));
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            // As with the keyboard, only presses are held back; a release goes through, so that a
            // key pressed before the widgets took over is let go.
            if (down && keysToWidgets) break;
            const auto button = static_cast<SDL_GameControllerButton>(event.cbutton.button);
            if (button == SDL_CONTROLLER_BUTTON_A && !(down && navigating)) Key(engine::KeyCode::Space, down);
            if (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_START ||
                button == SDL_CONTROLLER_BUTTON_BACK)
                Key(engine::KeyCode::Escape, down);
            break;
        }
        default:
            break;
    }
}

void SdlInput::ReleaseAll() {
    // The loop runs over a copy because Touch erases from touchAt_. The ends are queued and come
    // out with the next Poll.
    for (const auto& [finger, at] : std::map<int, Vector2>(touchAt_))
        Touch(InputEvent::Kind::TouchEnd, finger, at);
    // Fingers still resting on the screen are unknown from now on: their motion and lifting are
    // ignored until they press anew.
    fingers_.clear();
    mouseTouching_ = mouseCaptured_ = false;
    Key(engine::KeyCode::Space, false);
    Key(engine::KeyCode::Escape, false);
    tilt_.ReleaseAll();
}

void SdlInput::Poll(std::vector<InputEvent>& out) {
    const uint64_t now = SDL_GetPerformanceCounter();
    const float seconds =
        static_cast<float>(now - lastPoll_) / static_cast<float>(SDL_GetPerformanceFrequency());
    lastPoll_ = now;
    // After a long stall, say 3 seconds, the tilt moves on by a quarter of a second only, not by
    // one big jump.
    tilt_.Advance(std::min(seconds, 0.25f));
    auto send = [&out](const engine::Vector3& reading, bool standIn) {
        InputEvent e;
        e.kind = InputEvent::Kind::Acceleration;
        e.acceleration = reading;
        e.standIn = standIn;
        out.push_back(e);
    };
    // The sensor's reading goes to the engine even while the keys steer, so that a calibration then
    // takes the pose the device is in; what steers is sent after it.
    float data[3] = {0, 0, 0};
    bool sensed = false;
    if (sensor_ && SDL_SensorGetData(sensor_, data, 3) == 0) {
        // SDL gives the push that holds the device up, in metres per second squared; the game wants
        // gravity's pull in units of standard gravity.
        const engine::Vector3 reading{-data[0] / SDL_STANDARD_GRAVITY, -data[1] / SDL_STANDARD_GRAVITY,
                                      -data[2] / SDL_STANDARD_GRAVITY};
        // Sent when it is the first, when it changed, or when the keys have just stopped steering.
        // Without the last case a device lying still would leave the engine with the keys' final
        // reading.
        if (!sentSensor_ || !(reading == lastSensor_) || (lastStandIn_ && !tilt_.active())) {
            send(reading, false);
            lastSensor_ = reading;
            sentSensor_ = sensed = true;
        }
        if (!tilt_.active()) lastStandIn_ = false;
    }
    // An opened sensor that has not given a reading yet is treated like none at all.
    if (tilt_.active() || !sensor_ || !sentSensor_) {
        // Keys or a stick, or nothing that reads: level unless they tilt.
        const engine::Vector3 reading = tilt_.active() ? tilt_.Reading() : engine::Vector3{0, 0, -1};
        if (!sentReading_ || sensed || !lastStandIn_ || !(reading == lastReading_)) {
            send(reading, true);
            lastReading_ = reading;
            lastStandIn_ = sentReading_ = true;
        }
    }
    // Appended after the readings, in the order in which they were queued; what `out` already held
    // is kept.
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

}  // namespace desktop
