// The star total on the level selection.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class StarCounter : public engine::Component {
  public:
    int score = 0;
    int levels = 5;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace icefloe
