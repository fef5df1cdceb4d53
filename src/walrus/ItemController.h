// A collectible item on the ice: spins, and makes its poof when the walrus takes it.
#pragma once

#include "engine/Component.h"
#include "engine/Resources.h"

namespace icefloe {

class ItemController : public engine::Component {
  public:
    const engine::Prefab* PoofItem = nullptr;

    void FixedUpdate() override;
    void SpawnPoof();
};

// A poof: an instance of `poof` at `position` with no rotation, gone 1 s of game time later. Nothing
// when there is no template.
void SpawnPoofAt(const engine::Prefab* poof, const engine::Vector3& position);

}  // namespace icefloe
