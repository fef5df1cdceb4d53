// The administrator view's list: every stored row of every level with name, e-mail and score,
// read afresh each time the view is shown (only the password opens it).
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Resources.h"

namespace icefloe {

class AdminScoreList : public engine::Component {
  public:
    const engine::Prefab* ScorePrefab = nullptr;  // a row carrying a ScoreData
    engine::Ref<engine::GameObject> ScoreParent;
    int levelCount = 5;

    void OnEnable() override;
    void Refresh();
};

}  // namespace icefloe
