// Device input: the accelerometer, touches with phase and position, and the back and space keys.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // pixels, origin bottom-left
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode { Space, Escape };

class Input {
  public:
    // The raw accelerometer reading in units of standard gravity (flat, screen up: (0, 0, -1)): what
    // tilts the walrus now, the device's motion sensor or the stand-in tilt of keys or a stick.
    static Vector3 acceleration();
    // True while acceleration() is the stand-in tilt of keys or a gamepad's stick: a tilt away from
    // level, no pose of the device, so nothing to calibrate against.
    static bool accelerationIsStandIn();
    // The motion sensor's last reading (flat, screen up, until it has read one): the pose a tilt
    // calibration takes as its reference, whatever the keys do meanwhile.
    static Vector3 sensorAcceleration();
    // True where a motion sensor tilts the walrus (the platform says so, or the sensor has read): where
    // only keys, a stick or the on-screen joystick steer, there is no pose to recalibrate.
    static bool tiltSensor();
    // Touches on the screen this frame, in the order they began; an ended touch stays one frame.
    static int touchCount();
    static Touch GetTouch(int index);
    // True on the frame in which the key went down.
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    // True where the player must allow the game to read the motion sensor first (a browser on iOS);
    // the platform asks when the player presses the button named "MotionBtn".
    static bool motionNeedsPermission();
    // True where the player plays with a finger on the screen (a phone or tablet), not with keys and
    // a mouse: what the game tells the player to do says so.
    static bool touchScreen();
    // The steering sensitivity in force (SteeringSensitivity), and its change: pushed to the
    // platform's input at once, held to the range; the same value again does nothing.
    static float steeringSensitivity();
    static void SetSteeringSensitivity(float sensitivity);
};

// The player's steering sensitivity, a float in the settings store: how far the keys and a gamepad's
// stick tilt the stand-in for a tilt sensor on machines without one, as a factor of their usual tilt
// (1 unless chosen). The settings screen's slider, the store's check of a stored value and the
// engine's push to the platform all take its range from here.
struct SteeringSensitivity {
    static constexpr const char* key = "SteeringSensitivity";
    static constexpr float standard = 1.0f;
    static constexpr float lowest = 0.5f;
    static constexpr float highest = 2.0f;
    // Held to the range; not a finite number: the standard.
    static float Clamp(float sensitivity) {
        return std::isfinite(sensitivity) ? std::clamp(sensitivity, lowest, highest) : standard;
    }
};

// What a platform hands the engine when input is sampled, in the order it happened.
struct InputEvent {
    enum class Kind { TouchBegin, TouchMove, TouchEnd, KeyDown, KeyUp, Acceleration };
    Kind kind = Kind::TouchBegin;
    int finger = 0;
    Vector2 position;  // touches
    KeyCode key = KeyCode::Space;
    Vector3 acceleration;
    // The acceleration is the keys' or a stick's stand-in tilt, not the motion sensor's reading.
    bool standIn = false;
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Appends everything that happened since the last call.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
    // The player's steering sensitivity (SteeringSensitivity, within its range), pushed by the engine
    // when it starts and when it changes; a source without a stand-in tilt has nothing to scale.
    virtual void SetSteeringSensitivity(float) {}
};

}  // namespace engine
