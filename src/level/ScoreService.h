// The score the player sees: every point event adds one and rewrites every score text of the HUD and
// the end screens (which read the score back from the text named "ScoreTxt").
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace icefloe {

class ScoreService : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Text>> scoreTexts;
    int score = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void AddScore();
    void DisplayScore();
};

}  // namespace icefloe
