// The flag island: when the walrus reaches it the island poofs away and its flag unfurls in the wind.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Resources.h"

namespace engine {
class Cloth;
}  // namespace engine

namespace icefloe {

class FlagIslandController : public engine::Component {
  public:
    // The flag: a cloth on its own object (not a child of the island), with an animator that has the
    // state "flagAnimation".
    engine::Ref<engine::Cloth> Flag;
    const engine::Prefab* PoofItem = nullptr;

    void SpawnPoof();
};

}  // namespace icefloe
