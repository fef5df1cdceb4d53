/*
 * Destroys the rock on touching the sea floor's tag, by collision or by trigger; other contacts
 * leave it alone.
 */
#include "walrus/RockController.h"

#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace icefloe {

void RockController::OnCollisionEnter(const engine::Collision& collision) {
    // A collision may carry no object, so the pointer is checked first.
    if (collision.gameObject && collision.gameObject->CompareTag(tags::Seafloor))
        engine::Destroy(&gameObject());
}

void RockController::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag(tags::Seafloor)) engine::Destroy(&gameObject());
}

}  // namespace icefloe
