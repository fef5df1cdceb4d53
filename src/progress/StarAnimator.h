// The poof and the "Collect" sound of a star popping in; called by the star's appearance animation.
#pragma once

#include "engine/Component.h"
#include "engine/Resources.h"

namespace icefloe {

class StarAnimator : public engine::Component {
  public:
    const engine::Prefab* PoofItem = nullptr;

    void SpawnPoof();
    bool OnMessage(std::string_view method) override;
};

}  // namespace icefloe
