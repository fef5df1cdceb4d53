#include "walrus/RockController.h"

#include "engine/GameObject.h"
#include "engine/physics/Physics.h"

namespace icefloe {

void RockController::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Seafloor")) engine::Destroy(&gameObject());
}

}  // namespace icefloe
