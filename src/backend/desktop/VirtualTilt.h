// An accelerometer for machines without one: the arrow keys (or W, A, S, D) and a gamepad's left
// stick tilt a virtual device, which eases towards the pose they ask for, the way a hand tilts a
// phone. The reading is the one a phone held that way would give, in units of standard gravity:
// flat, screen up, (0, 0, -1); tilted right, x grows; tilted away from the player, y grows.
#pragma once

#include "engine/Math.h"

namespace desktop {

class VirtualTilt {
  public:
    enum Direction { Left, Right, Up, Down };

    // The tilt of a fully pressed key or a stick pushed to its edge, degrees.
    static constexpr float MaxDegrees = 30.0f;
    // Seconds to go from level to the full tilt (and back).
    static constexpr float EaseSeconds = 0.2f;

    void SetKey(Direction direction, bool held);
    // Stick axes from -1 to 1, x to the right and y towards the top of the screen.
    void SetStick(float x, float y);
    void ReleaseAll();
    // Moves the pose towards what the keys and the stick ask for.
    void Advance(float seconds);
    // True while the virtual device is tilted or being tilted.
    bool active() const;
    engine::Vector3 Reading() const;

  private:
    bool keys_[4] = {false, false, false, false};
    engine::Vector2 stick_;
    engine::Vector2 tilt_;  // current pose: fractions of the full tilt about each axis
};

}  // namespace desktop
