// A horizontal carousel of the same kind as the level carousel, without a play button.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace icefloe {

class MenuSlider : public engine::Component {
  public:
    float moveAmount = 0.0f;
    float move = 0.0f;
    int element = 0;
    int elements = 0;
    engine::Ref<engine::Text> counter;

    void Update() override;
    void setMove(float m);
};

}  // namespace icefloe
