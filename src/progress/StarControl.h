// The end-of-level stars: zero to three for the final score, played in one after another; the best
// count of each level is kept in the settings store. While a new best count waits for a save that
// failed (a full disk, a settings file that cannot be read now), `unsaved` says so; the settings
// are saved again soon, and the line goes once they are.
#pragma once

#include <string>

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
    engine::Ref<engine::Text> unsaved;
    int score = 0;

    void OnEnable() override;
    void Update() override;
    void Calculate();
    engine::Sequence Star0();
    engine::Sequence Star1();
    engine::Sequence Star2();

  private:
    void Tint(const engine::Ref<engine::Image>& star);
    void Show(const engine::Ref<engine::Image>& star);
    std::string storedKey_;  // the key of the count this end screen raised
};

}  // namespace icefloe
