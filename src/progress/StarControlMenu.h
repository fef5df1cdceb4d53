// One level's best stars on the level selection.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace icefloe {

class StarControlMenu : public engine::Component {
  public:
    engine::Ref<engine::Image> star1;
    engine::Ref<engine::Image> star2;
    engine::Ref<engine::Image> star3;
    int level = 0;
    int score = 0;

    void OnEnable() override;
    void Calculate();
};

}  // namespace icefloe
