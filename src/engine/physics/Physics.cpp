/*
 * Passes gravity, the trigger setting and ray casts on to the running engine's physics world and
 * keeps no state of its own, so an engine with a physics world must be running. Both kinds of cast
 * end in the same Raycast of the world.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsParts.h"

namespace engine {

Vector3 Physics::gravity() {
    return detail::PhysicsParts::Current().gravity();
}

void Physics::SetGravity(const Vector3& value) {
    detail::PhysicsParts::Current().SetGravity(value);
}

bool Physics::queriesHitTriggers() {
    return detail::PhysicsParts::Current().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value) {
    detail::PhysicsParts::Current().queriesHitTriggers = value;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      RaycastHit* hit, QueryTriggerInteraction triggers) {
    return detail::PhysicsParts::Current().Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

bool Physics::RaycastAsStepped(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                               float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // The last argument keeps the world from taking in moved transforms or pending rebuilds before
    // the cast.
    return detail::PhysicsParts::Current().Raycast(origin, direction, maxDistance, layerMask, &hit, triggers,
                                                   false);
}

}  // namespace engine
