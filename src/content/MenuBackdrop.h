// The live scene behind the main menu: a walrus on a floe drifting on the sea of the first level,
// under its sky and sun, seen by a camera that sways slowly round him. It all moves on game time, so
// that it stands still at time scale 0 like the rest of the game, and in a few steps a second (no
// particles in the air), so that the renderer draws it again only then.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace icefloe {
class LowPolyWater;
}

namespace content {

// Rocks the floe on the swell, turns it a little, sways the camera round it and lets the walrus look
// about.
class MenuBackdrop : public engine::Component {
  public:
    engine::GameObject* floe = nullptr;
    engine::GameObject* head = nullptr;       // the walrus's head, turned as he looks about
    engine::GameObject* camera = nullptr;     // kept aimed at `focus`
    icefloe::LowPolyWater* sea = nullptr;     // its swell, when the waves are on
    engine::GameObject* shownWith = nullptr;  // it moves while this is on show (the main menu)
    engine::GameObject* heldBy = nullptr;     // and this is not (the welcome over it)
    engine::Vector3 floeAt;                   // where the floe rests
    engine::Vector3 focus;                    // what the camera looks at
    float cameraDistance = 14.0f, cameraHeight = 4.2f;
    float cameraYaw = 200.0f;  // degrees round the floe the camera starts at
    float aimAside = 17.0f;    // degrees the camera looks to the left of the floe, which shows at the right
    // How often it all moves on where the pictures are drawn in software (elsewhere every frame).
    float stepsPerSecond = 10.0f;

    void Update() override;
    // Places everything as it stands after `t` seconds of game time.
    void Pose(float t);

  private:
    double clock_ = 0;  // game seconds it has moved for
    int64_t step_ = 0;
};

// Builds the backdrop into the scene being built: its sun, sky, sea, floes and walrus, and the main
// camera (tagged "MainCamera").
MenuBackdrop& BuildMenuBackdrop();

}  // namespace content
