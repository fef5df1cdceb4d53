// The first-run panel hides itself for good once the player has turned it off in the settings.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class FirstRunController : public engine::Component {
  public:
    void OnEnable() override;
};

}  // namespace icefloe
