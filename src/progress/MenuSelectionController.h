// Opens the menu directly on the level selection once, after coming back from a level that asked for it.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace icefloe {

class MenuSelectionController : public engine::Component {
  public:
    engine::Ref<engine::GameObject> selection;
    engine::Ref<engine::GameObject> sub;

    void Start() override;
};

}  // namespace icefloe
