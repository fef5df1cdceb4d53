// The level carousel: steps up and down through the levels, shows "n/elements", tells the loading
// screen which level to load, and lets play be pressed once the star total reaches the level's target.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace icefloe {

class LoadingService;

// The level number shown for an element index of a carousel with `elements` elements.
int SelectedLevel(int element, int elements);
// One frame of a carousel's step along its axis: `coordinate` moves by `d` (down for a positive step,
// up for a negative one); on the frame the step ends it has covered exactly the step's distance,
// `move` is 0 and the result is true.
bool AdvanceStep(float& move, float& coordinate, float d);

class MenuSliderVertical : public engine::Component {
  public:
    float moveAmount = 0.0f;
    float move = 0.0f;
    int element = 0;
    int elements = 0;
    engine::Ref<engine::Text> counter;
    engine::Ref<LoadingService> loadingService;
    engine::Ref<engine::Button> play;
    int score = 0;
    std::vector<int> target{0, 2, 4, 6, 9};

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void setMove(float m);
};

}  // namespace icefloe
