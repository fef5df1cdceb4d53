// A rock (or a meteor): gone once it reaches the sea floor.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class RockController : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace icefloe
