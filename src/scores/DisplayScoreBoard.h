// A level's top-five board in the menu, filled once when it is first shown.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "scores/PlayerInfo.h"

namespace icefloe {

class DisplayScoreBoard : public engine::Component {
  public:
    const engine::Prefab* ScorePrefab = nullptr;  // a row carrying a ScoreBoard
    engine::Ref<engine::GameObject> ScoreParent;
    int level = 0;
    std::vector<PlayerInfo> playerInfos;

    void Start() override;
    void LoadHighScore();
    void ShowHighScores();
};

}  // namespace icefloe
