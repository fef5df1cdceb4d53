/*
 * Carries a rigid body's settings, velocities and forces over to Bullet. Enabling and disabling
 * register the component with the physics world and take it out again. No function here assigns
 * state_, yet nearly all of them test it: while it is null, settings and velocities stay in the
 * fields, and forces and torques are dropped. While it is set, setting changes are stored first
 * and then announced to the world, whereas velocities and forces go straight to the Bullet body
 * and wake it.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/EngineInternals.h"
#include "engine/physics/PhysicsParts.h"
#include "engine/physics/PhysicsStates.h"

namespace engine {

namespace {
// btScalar is float or double depending on how Bullet is built, hence the casts in both
// directions.
btVector3 ToBt(const Vector3& v) {
    return {static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z)};
}
Vector3 FromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Drag below 0 would speed bodies up: it is taken as 0, as a value that is not a number is.
float Damping(float value) {
    // A comparison with NaN is false, so NaN takes the 0 branch without a test of its own.
    return value > 0.0f ? value : 0.0f;
}
}  // namespace

Rigidbody::~Rigidbody() {
    // A component can outlive the engine at shutdown, so the world is only asked for while an
    // engine is current.
    if (state_ && Engine::HasCurrent()) detail::PhysicsParts::Current().Remove(*this);
}

void Rigidbody::OnEnable() {
    detail::PhysicsParts::Current().Add(*this);
}

void Rigidbody::OnDisable() {
    detail::PhysicsParts::Current().Remove(*this);
}

void Rigidbody::SetMass(float value) {
    // Without this return NaN would fail the comparison below and turn into MinimumMass; this way
    // the old mass stays.
    if (std::isnan(value)) return;
    mass_ = value > MinimumMass ? value : MinimumMass;
    if (state_) detail::PhysicsParts::Current().BodySettingsChanged(*this);
}

void Rigidbody::SetDrag(float value) {
    drag_ = Damping(value);
    if (state_) detail::PhysicsParts::Current().BodySettingsChanged(*this);
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag_ = Damping(value);
    if (state_) detail::PhysicsParts::Current().BodySettingsChanged(*this);
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity_ = value;
    if (state_) detail::PhysicsParts::Current().BodySettingsChanged(*this);
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    if (state_) detail::PhysicsParts::Current().BodyKindChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    // Drops bits that are not freeze flags: FreezeAll is 126, so a raw value of 3 is stored as 2,
    // FreezePositionX.
    constraints_ = value & RigidbodyConstraints::FreezeAll;
    if (state_) detail::PhysicsParts::Current().BodySettingsChanged(*this);
}

Vector3 Rigidbody::velocity() const {
    // The factor masks frozen axes: a velocity of (3, -2, 1) with factor (1, 0, 1) reads as (3, 0,
    // 1).
    return state_ ? FromBt(state_->body->getLinearVelocity() * state_->body->getLinearFactor()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& value) {
    if (!Finite(value)) return;
    if (!state_) {
        velocity_ = value;
        return;
    }
    btRigidBody& body = *state_->body;
    body.setLinearVelocity(ToBt(value) * body.getLinearFactor());
    // Bullet does not move a sleeping body, so without this the new velocity would have no effect
    // until something else woke it.
    body.activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return state_ ? FromBt(state_->body->getAngularVelocity() * state_->body->getAngularFactor())
                  : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (!Finite(value)) return;
    if (!state_) {
        angularVelocity_ = value;
        return;
    }
    btRigidBody& body = *state_->body;
    body.setAngularVelocity(ToBt(value) * body.getAngularFactor());
    body.activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!state_ || isKinematic_ || !Finite(force)) return;
    btRigidBody& body = *state_->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass during the step, which cancels this factor: 10 on a mass
            // of 2 becomes a force of 20 and accelerates by 10 again.
            body.applyCentralForce(f * static_cast<btScalar>(mass_));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Bullet's force and impulse calls apply the linear factor themselves;
            // setLinearVelocity does not, so frozen axes are masked here.
            body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
            break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!state_ || isKinematic_ || !Finite(torque)) return;
    btRigidBody& body = *state_->body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        // Written into the velocity directly, which leaves the inertia out: 10 with a step of 0.02
        // adds 0.2 radians per second.
        case ForceMode::Acceleration:
            // Over one step, as a continuous acceleration would act.
            body.setAngularVelocity(body.getAngularVelocity() +
                                    t * body.getAngularFactor() *
                                        static_cast<btScalar>(EngineInternals::Time().fixedDeltaTime));
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
    body.activate(true);
}

bool Rigidbody::IsSleeping() const {
    // A body outside the world counts as awake, not as sleeping.
    return state_ && !state_->body->isActive();
}

}  // namespace engine
