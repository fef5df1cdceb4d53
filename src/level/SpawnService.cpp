/*
 * Start collects the item prefabs, the spawn points and the camera's framing list; after that each
 * SpawnRandomItem event places one item. The point of the last spawn is remembered between events,
 * so that the next draw can avoid it. Prefabs and points are needed for a spawn, the camera is
 * not: without it items still appear and just the framing is left alone.
 */
#include "level/SpawnService.h"

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Names.h"
#include "engine/Random.h"
#include "walrus/MultiCamera.h"

namespace icefloe {

using engine::GameObject;

GameObject* DrawSpawnPoint(const std::vector<engine::Ref<GameObject>>& points,
                           const engine::Ref<GameObject>& previous) {
    // Points that are gone are dropped before the draw, so that the index range and the redraw
    // below count existing objects. The points must be distinct, because the redraw takes two
    // entries to mean two places to go.
    std::vector<GameObject*> live;
    for (const auto& p : points)
        if (GameObject* o = p.get()) live.push_back(o);
    if (live.empty()) return nullptr;
    const int count = static_cast<int>(live.size());
    // The upper bound is exclusive: three live points give the indexes 0 to 2.
    GameObject* drawn = live[static_cast<size_t>(engine::Random::Range(0, count))];
    // With one point there is nothing else to go to: it is used again rather than drawn forever.
    while (count > 1 && drawn == previous.get())
        drawn = live[static_cast<size_t>(engine::Random::Range(0, count))];
    return drawn;
}

TargetList TargetList::OfMainCamera() {
    TargetList list;
    if (GameObject* camera = GameObject::FindWithTag(tags::MainCamera))
        list.camera_ = camera->GetComponent<MultiCamera>();
    return list;
}

// Resolved anew on each call, because the pointer is good just as long as the camera exists; do
// not keep it between frames.
std::vector<engine::Ref<GameObject>>* TargetList::get() const {
    MultiCamera* camera = camera_.get();
    return camera ? &camera->targets : nullptr;
}

void SpawnService::Start() {
    itemPrefabs = engine::Resources::LoadAll("Prefabs/Collectibles");
    spawnlist.clear();
    for (GameObject* point : GameObject::FindGameObjectsWithTag(tags::SpawnPoint))
        spawnlist.emplace_back(point);
    // Seeded with a random point although no item stands there, so the first spawn already leaves
    // one point out when there are several.
    if (!spawnlist.empty())
        previousSpawnPoint =
            spawnlist[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spawnlist.size())))];
    targets = TargetList::OfMainCamera();
}

void SpawnService::OnEnable() {
    EventManager::StartListening(events::SpawnRandomItem, {this, &SpawnService::SpawnRandom});
}

void SpawnService::OnDisable() {
    EventManager::StopListening(events::SpawnRandomItem, {this, &SpawnService::SpawnRandom});
}

void SpawnService::SpawnRandom() {
    // Both early returns come before anything is changed, so a spawn that cannot happen leaves the
    // framing and the remembered point as they were.
    if (itemPrefabs.empty()) return;
    GameObject* point = DrawSpawnPoint(spawnlist, previousSpawnPoint);
    if (!point) return;
    const engine::Prefab* item =
        itemPrefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(itemPrefabs.size())))];
    engine::Instantiate(*item, point->transform().position(), point->transform().rotation());
    if (auto* list = targets.get()) {
        // Slot 0 is the walrus's; a list that holds only the walrus gets the point as its slot 1.
        if (list->size() >= 2)
            (*list)[1] = point;
        else if (list->size() == 1)
            list->emplace_back(point);
    }
    previousSpawnPoint = point;
}

}  // namespace icefloe
