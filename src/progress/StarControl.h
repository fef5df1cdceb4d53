// The end-of-level stars: zero to three for the final score, played in one after another; the best
// count of each level is kept in the settings store.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/UI.h"

namespace icefloe {

class StarControl : public engine::Component {
  public:
    engine::Ref<engine::Image> star1;
    engine::Ref<engine::Image> star2;
    engine::Ref<engine::Image> star3;
    engine::Ref<engine::Text> perfect;
    int score = 0;

    void OnEnable() override;
    void Calculate();
    engine::Sequence Star0();
    engine::Sequence Star1();
    engine::Sequence Star2();

  private:
    void Tint(const engine::Ref<engine::Image>& star);
    void Show(const engine::Ref<engine::Image>& star);
};

}  // namespace icefloe
