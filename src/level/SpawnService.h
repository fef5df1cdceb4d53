// Places the next collectible item after every pickup: a random item at a random spawn point other
// than the last one, and points the camera's framing at it.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Resources.h"

namespace icefloe {

class MultiCamera;

// The framing list of the level camera, shared with the camera and reached through it, so that it
// reads as absent (never dangles) once the camera is gone.
class TargetList {
  public:
    // The list of the MultiCamera on the scene object tagged "MainCamera", if there is one.
    static TargetList OfMainCamera();
    std::vector<engine::Ref<engine::GameObject>>* get() const;

  private:
    engine::Ref<MultiCamera> camera_;
};

class SpawnService : public engine::Component {
  public:
    std::vector<const engine::Prefab*> itemPrefabs;
    std::vector<engine::Ref<engine::GameObject>> spawnlist;
    engine::Ref<engine::GameObject> previousSpawnPoint;
    // The camera's framing list; slot 1 is where the current item stands.
    TargetList targets;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SpawnRandom();
};

// A spawn point drawn uniformly from `points`, drawn again while it is `previous`; with a single point
// that point. Nothing (null) for an empty list.
engine::GameObject* DrawSpawnPoint(const std::vector<engine::Ref<engine::GameObject>>& points,
                                   const engine::Ref<engine::GameObject>& previous);

}  // namespace icefloe
