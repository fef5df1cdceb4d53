// The control instructions: the ones for the chosen steering at once, the other hints 2 s later.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace icefloe {

class InstructionController : public engine::Component {
  public:
    // Shown while "RememberJoy" is not 1.
    engine::Ref<engine::GameObject> joystick;
    // Shown while "RememberJoy" is 1.
    engine::Ref<engine::GameObject> accelerometer;
    std::vector<engine::Ref<engine::GameObject>> Items;

    static constexpr float ItemsDelay = 2.0f;

    void OnEnable() override;
    void DisplayInstructionText();
};

}  // namespace icefloe
