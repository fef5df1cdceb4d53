// One row of the administrator view: name, e-mail and score.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace icefloe {

class ScoreData : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Name;
    engine::Ref<engine::GameObject> Email;
    engine::Ref<engine::GameObject> Score;

    void SetScore(const std::string& name, const std::string& email, const std::string& score);
};

}  // namespace icefloe
