// One row of a top-five board: rank, name and score, and where the row keeps the replay of its run,
// the controls that watch and export it.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "scores/PlayerInfo.h"

namespace icefloe {

class ScoreBoard : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Rank;
    engine::Ref<engine::GameObject> Name;
    engine::Ref<engine::GameObject> Score;
    // Shown only on a row whose replay is kept.
    engine::Ref<engine::GameObject> Watch;
    engine::Ref<engine::GameObject> Export;
    // The row shown, once OfferReplay has been told of it.
    int level = 0;
    PlayerInfo row;

    void SetScore(const std::string& rank, const std::string& name, const std::string& score);
    // The row is `row` of `level`'s board: Watch and Export show when its replay is kept.
    void OfferReplay(int level, const PlayerInfo& row);
};

// "#" followed by the rank.
std::string RankText(int rank);

// Sets the UI text on `object`, if it has one.
void SetTextOf(const engine::Ref<engine::GameObject>& object, const std::string& text);

}  // namespace icefloe
