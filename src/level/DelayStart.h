// The start countdown overlay: plays its countdown animation and keeps the pause button away for the
// 4 s of the start freeze, then hides itself. Shown again at both switches of the minigame.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Sequence.h"

namespace icefloe {

class DelayStart : public engine::Component {
  public:
    engine::Ref<engine::GameObject> PauseButton;

    void OnEnable() override;
    bool OnMessage(std::string_view method) override;

    engine::Sequence StartInstruction();
    // The beats of the countdown animation.
    void playBoop();
    void playBoop2();
};

}  // namespace icefloe
