/*
 * Turns the item a little on each fixed step and, when asked, leaves a poof at its place. The poof
 * is an instance of its own, timed separately from the item.
 */
#include "walrus/ItemController.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace icefloe {

void SpawnPoofAt(const engine::Prefab* poof, const engine::Vector3& position) {
    if (!poof) return;
    engine::GameObject* instance = engine::Instantiate(*poof, position, engine::Quaternion::identity());
    engine::Destroy(instance, 1.0f);
}

void ItemController::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    transform().Rotate(engine::Vector3{15.0f * dt, 30.0f * dt, 45.0f * dt});
}

void ItemController::SpawnPoof() {
    SpawnPoofAt(PoofItem, transform().position());
}

}  // namespace icefloe
