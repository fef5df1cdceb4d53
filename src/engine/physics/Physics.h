// The physics world as game code sees it: gravity, ray casts by layer mask, and what contact and
// trigger callbacks are told. Bodies, colliders, joints and cloth are components (Rigidbody.h,
// Collider.h, Joint.h, Cloth.h); the world behind them is Bullet, kept inside the engine.
#pragma once

#include <array>
#include <limits>
#include <span>

#include "engine/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vector3 point;
    // From the other collider towards this one.
    Vector3 normal;
    // Distance between the two surfaces at this point; negative while they overlap.
    float separation = 0;
};

// What OnCollisionEnter is told, from the point of view of the component that receives it.
struct Collision {
    static constexpr int MaxContacts = 4;

    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's rigid body; null for a static collider
    GameObject* gameObject = nullptr;  // the other rigid body's object, else the other collider's object
    Collider* thisCollider = nullptr;  // the receiver's own collider that was touched
    // The receiver's velocity minus the other's, both taken just before the step in which they met.
    Vector3 relativeVelocity;

    int contactCount() const { return contactCount_; }
    const ContactPoint& GetContact(int index) const { return contacts_[static_cast<size_t>(index)]; }
    std::span<const ContactPoint> contacts() const {
        return {contacts_.data(), static_cast<size_t>(contactCount_)};
    }
    void AddContact(const ContactPoint& contact) {
        if (contactCount_ < MaxContacts) contacts_[static_cast<size_t>(contactCount_++)] = contact;
    }

  private:
    std::array<ContactPoint, MaxContacts> contacts_{};
    int contactCount_ = 0;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's rigid body, if any
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

// Whether one ray cast hits trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
  public:
    // Layers are 0 to 31; a layer mask has bit 1 << layer set for every layer it takes in.
    static constexpr int DefaultLayer = 0;
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    // Rays are cast at most this far, whatever distance they are given.
    static constexpr float MaxRayDistance = 100000.0f;

    // (0, -9.81, 0) until set; kept for the engine's whole run, across scene loads.
    static Vector3 gravity();
    static void SetGravity(const Vector3& value);

    // Whether ray casts hit trigger colliders when the cast does not say; off until set, so that a ray
    // finds solid ground and not an item or the sea surface.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // Casts a ray from `origin` along `direction` (any length but zero) and reports the nearest
    // collider within `maxDistance` whose object's layer is in `layerMask`. Transforms moved by code
    // since the last physics step are taken into account. The ray starts a centimetre behind its
    // origin, so that a surface the origin rests on, or has sunk into by less than that, is found at
    // distance 0. A collider the ray starts inside of is not hit: the ray leaves it (a ground test
    // from the bottom of a body's own sphere does not find that sphere).
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers, RaycastHit* hit = nullptr,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(origin, direction, maxDistance, layerMask, &hit, triggers);
    }
    // As Raycast, against the world as the last physics step left it: what code has moved since is
    // found where it was then. For a look from outside the simulation (a mark on the ground): bringing
    // moved things into the world between steps changes the order in which the next step meets them,
    // and with it how that step rounds, so a cast of this kind leaves every later step as it would have
    // been without it.
    static bool RaycastAsStepped(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                                 float maxDistance, int layerMask = DefaultRaycastLayers,
                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
