#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

Vector3 Physics::gravity() {
    return detail::PhysicsWorld::Current().gravity();
}

void Physics::SetGravity(const Vector3& value) {
    detail::PhysicsWorld::Current().SetGravity(value);
}

bool Physics::queriesHitTriggers() {
    return detail::PhysicsWorld::Current().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value) {
    detail::PhysicsWorld::Current().queriesHitTriggers = value;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      RaycastHit* hit, QueryTriggerInteraction triggers) {
    return detail::PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

bool Physics::RaycastAsStepped(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                               float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return detail::PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, &hit, triggers,
                                                   false);
}

}  // namespace engine
