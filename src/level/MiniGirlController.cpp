/*
 * Drives the fall by overwriting the body's velocity each physics step, and ends it on contact
 * with the sea floor or shows a poof on message.
 */
#include "level/MiniGirlController.h"

#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace icefloe {

using engine::GameObject;

void MiniGirlController::Start() {
    rb = GetComponent<engine::Rigidbody>();
}

void MiniGirlController::FixedUpdate() {
    transform().Rotate({0, 0, SpinSpeed * engine::Time::deltaTime()}, engine::Space::Self);
    // Set anew each step, so gravity cannot build up speed and a bump cannot push her sideways for
    // long.
    if (engine::Rigidbody* body = rb.get()) body->SetVelocity({0, -FallSpeed, 0});
}

void MiniGirlController::OnCollisionEnter(const engine::Collision& collision) {
    // The tag may sit on the struck object or on the collider's own object, so either one counts.
    const bool seafloor = (collision.gameObject && collision.gameObject->CompareTag(tags::Seafloor)) ||
                          (collision.collider && collision.collider->gameObject().CompareTag(tags::Seafloor));
    if (seafloor) engine::Destroy(&gameObject());
}

// Covers a sea floor whose collider is a trigger, which reports no collision.
void MiniGirlController::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag(tags::Seafloor)) engine::Destroy(&gameObject());
}

void MiniGirlController::SpawnPoof() {
    if (!PoofItem) return;
    GameObject* poof = engine::Instantiate(*PoofItem, transform().position(), engine::Quaternion::identity());
    engine::Destroy(poof, 1.0f);
}

bool MiniGirlController::OnMessage(std::string_view method) {
    if (method != messages::SpawnPoof) return false;
    SpawnPoof();
    return true;
}

}  // namespace icefloe
