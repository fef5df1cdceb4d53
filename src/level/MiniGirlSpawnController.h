// The rain of the bonus minigame: 4 s after "Minigame", 22 mini girl walruses dropped one by one from
// above the minigame area, at least 0.75 s apart; "MinigameEnd" 4 s after the last.
#pragma once

#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/Sequence.h"

namespace icefloe {

class MiniGirlSpawnController : public engine::Component {
  public:
    const engine::Prefab* girl = nullptr;
    bool spawning = false;
    float lastSpawn = 0.0f;
    int spawned = 0;

    static constexpr int GirlsPerRain = 22;
    static constexpr float SpawnInterval = 0.75f;
    // How far from the spawner, along x, a mini girl may drop.
    static constexpr float Spread = 15.0f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void StartSpawn();
    engine::Sequence StartM();
    engine::Sequence End();
};

}  // namespace icefloe
