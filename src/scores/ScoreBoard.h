// One row of a top-five board: rank, name and score.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace icefloe {

class ScoreBoard : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Rank;
    engine::Ref<engine::GameObject> Name;
    engine::Ref<engine::GameObject> Score;

    void SetScore(const std::string& rank, const std::string& name, const std::string& score);
};

// "#" followed by the rank.
std::string RankText(int rank);

// Sets the UI text on `object`, if it has one.
void SetTextOf(const engine::Ref<engine::GameObject>& object, const std::string& text);

}  // namespace icefloe
