/*
 * Reacts to collisions in two stages: the first hit by a walrus plays the sound and lifts the
 * body's constraints so that physics can move it freely, and touching the seafloor destroys the
 * object.
 */
#include "walrus/FenceController.h"

#include "core/Names.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace icefloe {

void FenceController::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject) return;
    engine::GameObject& other = *collision.gameObject;
    if (other.CompareTag(tags::Walrus) && !broken) {
        if (auto* sound = GetComponent<engine::AudioSource>()) sound->Play();
        if (auto* body = GetComponent<engine::Rigidbody>())
            body->SetConstraints(engine::RigidbodyConstraints::None);
        // Keeps later walrus hits from playing the sound again.
        broken = true;
    } else if (other.CompareTag(tags::Seafloor)) {
        engine::Destroy(&gameObject());
    }
}

}  // namespace icefloe
