// A fence on the ice: the walrus knocks it loose (once, with its breaking sound); it is gone when it
// reaches the sea floor.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class FenceController : public engine::Component {
  public:
    bool broken = false;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace icefloe
