// The back key inside a level presses the level's pause button, or, in the pause menu, its resume
// button: whichever of them the player can see.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class BackButtonController : public engine::Component {
  public:
    void Update() override;
};

// Presses the button on an active object of that name that the player can see and reach (shown, and
// not under a panel or popup), as a tap would; false, and nothing happens, if there is none.
bool PressButton(const char* objectName);
// Whether the back key would press something now: a back, cancel, pause or resume button the player
// can see and reach.
bool BackKeyHasAButton();

}  // namespace icefloe
