// A rigid body: the object (and the colliders on it and below it) moves under gravity, forces and
// contacts, and the engine writes its pose back to the object's transform after every physics step.
// A body with one convex collider that moves further than about its own radius in a step is swept
// along its path (continuous collision detection): it stops at the first solid collider in its way
// instead of passing through it, and the contact begins in that step. Triggers are not swept for.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

namespace detail {
struct BodyState;
class PhysicsWorld;
}  // namespace detail

// Per-axis freeze flags (world axes). Frozen axes hold exactly: neither gravity, forces, contacts nor
// joints move or turn the body along them; code may still move the object.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                             static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) != 0;
}

enum class ForceMode {
    Force,           // continuous: acceleration force / mass over the step
    Acceleration,    // continuous, ignoring mass
    Impulse,         // instantaneous: velocity changes by impulse / mass
    VelocityChange,  // instantaneous, ignoring mass
};

class Rigidbody final : public Component {
  public:
    static constexpr float MinimumMass = 1e-7f;

    ~Rigidbody() override;

    // Kilograms; values below MinimumMass are taken as MinimumMass, values that are not numbers are
    // ignored.
    float mass() const { return mass_; }
    void SetMass(float value);
    // Damping rates per second: each step the velocity is multiplied by 1 / (1 + drag * step).
    // Values below 0 (or not numbers) are taken as 0.
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    // A kinematic body is moved only by its transform (code, animation) and pushes dynamic bodies
    // out of its way with the velocity of that motion. It has no contacts with static colliders or
    // other kinematic bodies.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints value);

    // World units per second; frozen axes always read 0.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    // Radians per second about the world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    // Applies to the next physics step (continuous modes) or at once (instantaneous modes); wakes
    // the body. Nothing happens while the body is not in the world (inactive object). Velocities,
    // forces and torques that are not numbers are ignored.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Bodies at rest for a while stop being simulated until something touches or moves them.
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class detail::PhysicsWorld;
    detail::BodyState* state_ = nullptr;  // while the body is in the world
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vector3 velocity_;  // given while out of the world; the body starts with it
    Vector3 angularVelocity_;
};

}  // namespace engine
