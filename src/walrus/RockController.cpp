/*
 * The sea floor is tested before the impact speed, so landing on it destroys the rock however hard
 * it hits. Once the colliders are triggers, the floor is noticed through OnTriggerEnter instead.
 */
#include "walrus/RockController.h"

#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace icefloe {

void RockController::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag(tags::Seafloor)) {
        engine::Destroy(&gameObject());
        return;
    }
    // crashed lets the speed cut happen only once.
    if (crashed || collision.relativeVelocity.magnitude() < crashSpeed) return;
    crashed = true;
    for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true))
        c->SetIsTrigger(true);
    // An impact at 40 units a second leaves 12 with the default speedKept.
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->SetVelocity(collision.relativeVelocity * speedKept);
}

void RockController::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag(tags::Seafloor)) engine::Destroy(&gameObject());
}

}  // namespace icefloe
