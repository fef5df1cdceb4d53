// The physics world as its components and the Physics queries see it: they tell it when they come, go
// and change, and ask it about gravity and rays. Apart from the world's own header, so that the
// components need neither the world nor Bullet's world classes.
#pragma once

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/PhysicsSystem.h"

namespace engine {

class Cloth;
class Collider;
class Joint;
class Rigidbody;
struct RaycastHit;
enum class QueryTriggerInteraction;

namespace detail {

class PhysicsParts : public PhysicsSystem {
  public:
    // The running engine's world.
    static PhysicsParts& Current() { return static_cast<PhysicsParts&>(*Engine::Current().physics()); }

    virtual void Add(Rigidbody& rb) = 0;
    virtual void Remove(Rigidbody& rb) = 0;
    virtual void BodySettingsChanged(Rigidbody& rb) = 0;  // mass, drag, gravity, freeze flags
    virtual void BodyKindChanged(Rigidbody& rb) = 0;      // kinematic or not
    virtual void Add(Collider& c) = 0;
    virtual void Remove(Collider& c) = 0;
    virtual void ColliderChanged(Collider& c) = 0;
    virtual void Add(Joint& j) = 0;
    virtual void Remove(Joint& j) = 0;
    virtual void JointChanged(Joint& j) = 0;
    virtual void Add(Cloth& c) = 0;
    virtual void Remove(Cloth& c) = 0;

    virtual Vector3 gravity() const = 0;
    virtual void SetGravity(const Vector3& g) = 0;
    bool queriesHitTriggers = false;
    // With `bringInMoved` clear, the world is cast against as the last step left it.
    virtual bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                         RaycastHit* hit, QueryTriggerInteraction triggers, bool bringInMoved = true) = 0;
};

}  // namespace detail
}  // namespace engine
