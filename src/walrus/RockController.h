// A rock (or a meteor): a solid body wherever it lands, on the ice or on the walrus, until it reaches
// the sea floor, where it is gone (by touching the floor or by entering the trigger above it). The
// meteors' speed does not carry them through the ice: their bodies are swept along their path.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class RockController : public engine::Component {
  public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace icefloe
