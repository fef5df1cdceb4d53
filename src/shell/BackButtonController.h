// The back key inside a level presses the level's pause button.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class BackButtonController : public engine::Component {
public:
    void Update() override;
};

// Presses the button on the first active object of that name, as a tap would; nothing if there is none.
void PressButton(const char* objectName);

}  // namespace icefloe
