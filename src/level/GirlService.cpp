/*
 * Spawns and removes the girl on events, keeping the camera's target list in step. Start gathers
 * the tagged points and the list; SpawnRandom then adds the drawn point, and RemoveGirl uses
 * previousSpawnPoint to find it again.
 */
#include "level/GirlService.h"

#include <algorithm>

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Names.h"
#include "engine/Random.h"

namespace icefloe {

using engine::GameObject;

void GirlService::Start() {
    item = engine::Resources::Load("Prefabs/Girl/girlwalrus");
    spawnlist.clear();
    for (GameObject* point : GameObject::FindGameObjectsWithTag(tags::GirlWalrusSpawn))
        spawnlist.emplace_back(point);
    // Seeds the previous point at random, so the first draw already has a point to avoid. The size
    // is the exclusive upper bound, and an empty list must not be indexed.
    if (!spawnlist.empty())
        previousSpawnPoint =
            spawnlist[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spawnlist.size())))];
    targets = TargetList::OfMainCamera();
}

void GirlService::OnEnable() {
    EventManager::StartListening(events::SpawnRandomGirl, {this, &GirlService::SpawnRandom});
    EventManager::StartListening(events::RemoveGirl, {this, &GirlService::RemoveGirl});
}

void GirlService::OnDisable() {
    EventManager::StopListening(events::SpawnRandomGirl, {this, &GirlService::SpawnRandom});
    EventManager::StopListening(events::RemoveGirl, {this, &GirlService::RemoveGirl});
}

void GirlService::SpawnRandom() {
    if (!item) return;
    GameObject* point = DrawSpawnPoint(spawnlist, previousSpawnPoint);
    if (!point) return;
    girl = engine::Instantiate(*item, point);
    if (auto* list = targets.get()) list->emplace_back(point);
    previousSpawnPoint = point;
}

void GirlService::RemoveGirl() {
    if (auto* list = targets.get(); list && previousSpawnPoint) {
        auto it = std::find(list->begin(), list->end(), previousSpawnPoint);
        // Erases one match only, so another entry for the same point stays.
        if (it != list->end()) list->erase(it);
    }
    // The reference is empty if she is already gone, and then nothing is destroyed.
    if (GameObject* g = girl.get()) engine::Destroy(g);
}

}  // namespace icefloe
