// An accelerometer for machines without one: the arrow keys (or W, A, S, D) and a gamepad's left
// stick tilt a virtual device, which follows the pose they ask for within a tenth of a second, the
// way a quick hand tilts a phone. The reading is the one a phone held that way would give, in units
// of standard gravity: flat, screen up, (0, 0, -1); tilted right, x grows; tilted away from the
// player, y grows.
#pragma once

#include "engine/Input.h"
#include "engine/Math.h"

namespace desktop {

class VirtualTilt {
  public:
    enum Direction { Left, Right, Up, Down };

    // The tilt of a fully pressed key or a stick pushed to its edge at sensitivity 1, degrees.
    static constexpr float MaxDegrees = 30.0f;
    // Time constant of the pose following the keys and the stick: after 0.1 s it has come more than
    // 99 % of the way, from wherever it was, and is there.
    static constexpr float FollowSeconds = 0.02f;

    void SetKey(Direction direction, bool held);
    // Stick axes from -1 to 1, x to the right and y towards the top of the screen.
    void SetStick(float x, float y);
    void ReleaseAll();
    // The player's steering sensitivity (engine::SteeringSensitivity): the keys and the stick tilt the
    // device by up to MaxDegrees times it. Values outside its range are taken as the nearest end, one
    // that is not a number as the standard.
    void SetSensitivity(float sensitivity);
    float sensitivity() const { return sensitivity_; }
    // Moves the pose towards what the keys and the stick ask for.
    void Advance(float seconds);
    // True while the virtual device is tilted or being tilted.
    bool active() const;
    engine::Vector3 Reading() const;

  private:
    bool keys_[4] = {false, false, false, false};
    engine::Vector2 stick_;
    engine::Vector2 tilt_;  // current pose: fractions of the full tilt about each axis
    float sensitivity_ = engine::SteeringSensitivity::standard;
};

}  // namespace desktop
