// The loading screen: loads a level asynchronously behind a progress bar and a percentage.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/UI.h"

namespace icefloe {

class LoadingService : public engine::Component {
  public:
    engine::Ref<engine::Text> LoadingTxt;
    engine::Ref<engine::Slider> LoadingSlider;
    int sceneIndex = 0;
    engine::Ref<engine::GameObject> InstructionPanel;

    void changeIndex(int i) { sceneIndex = i; }
    void LoadLevel();
    engine::Sequence LoadAsync(int sceneIndex);
};

// The percentage text of a load's progress (0 to 1): rounded to two places, ties to even, "57%".
std::string LoadingPercent(float progress);

}  // namespace icefloe
