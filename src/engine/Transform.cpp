/*
 * Keeps a tree of local placements and works out world values from them on demand. Setters write
 * the local value and call Touch, which stamps the transform from one shared counter; children
 * aren't told. A reader finds out through worldVersion, the highest stamp on the way up to the
 * root, and localToWorldMatrix rebuilds its cached matrix when that number differs. World rotation
 * and scale don't use the cache but are multiplied up the parents at each call.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/EngineInternals.h"
#include "engine/GameObject.h"
#include "engine/PhysicsSystem.h"

namespace engine {

namespace {
// One counter for all transforms, so a new stamp is higher than those given before it. With a
// counter per transform, a moved parent could stay hidden behind a child's higher number.
uint64_t g_stamp = 0;
}

void Transform::Touch() {
    version_ = ++g_stamp;
}

// With the parent stamped 7 and the child 5 this gives 7; moving the child next stamps it 8 and
// gives 8.
uint64_t Transform::worldVersion() const {
    uint64_t v = version_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    const uint64_t v = worldVersion();
    // The cached version starts with all bits set, so the first call builds the matrix. Version 0
    // means nothing up the chain was ever touched, and then the matrix is built afresh at each
    // call.
    if (v != cachedVersion_ || v == 0) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        cachedWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        cachedVersion_ = v;
    }
    return cachedWorld_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Walks up from the new parent; meeting this object there would close a loop, and the walks up
    // the parents would never end.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would put the object below itself
    // Read before parent_ changes, as all three depend on the old parents.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    // Changes the children vectors of both parents, so a loop over children() must not reparent
    // them as it goes.
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        const Quaternion parentRot = parent_ ? parent_->rotation() : Quaternion::identity();
        const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one();
        localRotation_ = Quaternion::Inverse(parentRot) * worldRot;
        // A world scale of 2 below a parent scale of 4 becomes 0.5. Where the parent's scale is 0
        // the world value is taken as it is, to avoid dividing by zero.
        localScale_ = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z};
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    }
    // Needed also when the local values were kept, since the new parent alone changes the place in
    // the world.
    Touch();
    if (PhysicsSystem* physics = Engine::Current().physics()) physics->HierarchyChanged();
    // An object moved below another scene's object belongs to that scene from now on.
    if (parent_ && &parent_->gameObject().scene() != &gameObject_->scene())
        EngineInternals::MoveSubtree(*gameObject_, parent_->gameObject().scene());
    gameObject_->RefreshActive();
}

// Takes the first child of each name and doesn't go back to try a namesake. An empty path gives
// this object itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->gameObject().name() == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    siblings.push_back(this);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    Touch();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch();
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    const Matrix4x4& m = localToWorldMatrix();
    return {m(0, 3), m(1, 3), m(2, 3)};
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

// Parents multiply from the left, giving root * ... * parent * local.
Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(const Quaternion& q) {
    const Quaternion parentRot = parent_ ? parent_->rotation() : Quaternion::identity();
    localRotation_ = (Quaternion::Inverse(parentRot) * q).normalized();
    Touch();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion r = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    const Quaternion r = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 d = target - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

}  // namespace engine
