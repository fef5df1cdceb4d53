// The splash under the walrus when it drops into the sea ("SplashWater"); on level 4 the sea is hot
// and the walrus broils instead.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Sequence.h"

namespace icefloe {

class SplashWater : public engine::Component {
  public:
    const engine::Prefab* BroilSplash = nullptr;
    const engine::Prefab* WaterSplash = nullptr;
    engine::Ref<engine::GameObject> Walrus;

    // The level on which the sea broils.
    static constexpr int BroilLevel = 4;
    // Height of the splash, whatever the walrus's height.
    static constexpr float SplashHeight = -0.5f;

    void OnEnable() override;
    void OnDisable() override;

    void SpawnWaterSplash();
    engine::Sequence Spawn();
};

}  // namespace icefloe
