// Listens for "OnFlagIsland", which nothing sends; reaching the island is handled by the pickups.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class OnFlagIsland : public engine::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void ReachIsland();
};

}  // namespace icefloe
