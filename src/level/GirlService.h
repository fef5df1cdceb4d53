// Places the girl walrus at a girl spawn point (never the last one used) and takes her away again;
// the camera frames her spot while she is out.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "level/SpawnService.h"

namespace icefloe {

class GirlService : public engine::Component {
  public:
    const engine::Prefab* item = nullptr;
    std::vector<engine::Ref<engine::GameObject>> spawnlist;
    engine::Ref<engine::GameObject> previousSpawnPoint;
    TargetList targets;
    engine::Ref<engine::GameObject> girl;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SpawnRandom();
    void RemoveGirl();
};

}  // namespace icefloe
