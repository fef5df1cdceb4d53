// The lock over a level button: it opens once the star total reaches the level's target.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace icefloe {

class LockController : public engine::Component {
  public:
    engine::Ref<engine::Button> button;
    int target = 0;
    int score = 0;
    int levels = 5;

    void OnEnable() override;
    void OnDisable() override;
    void Calculate();
};

}  // namespace icefloe
