// The girl walrus herself: counts down from 5 above her head, one step a second, with the countdown
// kept facing the camera, and makes her poof (and the kiss) when the walrus reaches her.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/UI.h"

namespace icefloe {

class GirlController : public engine::Component {
  public:
    const engine::Prefab* PoofItem = nullptr;
    engine::Ref<engine::Text3D> timer;
    // Always shows what `timer` shows.
    engine::Ref<engine::Text3D> timer2;
    int count = 5;
    float lastCheck = 0.0f;

    void Update() override;
    void CountDown();
    void SpawnPoof();
    // "SpawnPoof": sent by the walrus that catches her.
    bool OnMessage(std::string_view method) override;
};

}  // namespace icefloe
