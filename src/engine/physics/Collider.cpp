/*
 * Holds the shape settings of the colliders and tells the physics world when they change while the
 * collider is in it. The world builds the Bullet shape later from the stored values, so a change
 * made outside the world waits for the next OnEnable.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/physics/PhysicsParts.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    if (state_ && Engine::HasCurrent()) detail::PhysicsParts::Current().Remove(*this);
}

void Collider::OnEnable() {
    detail::PhysicsParts::Current().Add(*this);
}

void Collider::OnDisable() {
    detail::PhysicsParts::Current().Remove(*this);
}

void Collider::ShapeChanged() {
    if (state_) detail::PhysicsParts::Current().ColliderChanged(*this);
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& value) {
    if (center_ == value) return;
    center_ = value;
    ShapeChanged();
}

// Climbs from the collider's own object to the root, so the nearest enabled body wins and a
// disabled one is passed over.
Rigidbody* Collider::attachedRigidbody() const {
    if (!state_) return nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void SphereCollider::SetRadius(float value) {
    // The negated comparison turns away NaN as well as negative radii; zero passes.
    if (!(value >= 0.0f) || value == radius_) return;
    radius_ = value;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z) || value == size_)
        return;
    size_ = value;
    ShapeChanged();
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
    if (convex_ == value) return;
    convex_ = value;
    ShapeChanged();
}

}  // namespace engine
