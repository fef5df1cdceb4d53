// Colliders: the shapes the physics world knows an object by. A collider belongs to the nearest
// rigid body on its object or above it (several colliders make one compound body); a collider with no
// rigid body above it is static. Shapes follow their object's scale in the world: scaling the object
// at run time resizes the shape before the next physics step.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Mesh;
class Rigidbody;

namespace detail {
struct ColliderState;
class PhysicsWorld;
}  // namespace detail

class Collider : public Component {
  public:
    ~Collider() override;

    // A trigger collides with nothing; it reports overlaps with non-trigger colliders through
    // OnTriggerEnter instead, as long as one of the two moves with a rigid body (two triggers never
    // report each other, nor do a static trigger and a static collider).
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    // Centre of the shape in the object's own coordinates.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& value);
    // The rigid body this collider moves with, or nullptr for a static collider (or while it is not
    // in the world).
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The shape's parameters changed: it is rebuilt before the next step or ray cast.
    void ShapeChanged();

  private:
    friend class detail::PhysicsWorld;
    detail::ColliderState* state_ = nullptr;  // while the collider is in the world
    Vector3 center_;
    bool isTrigger_ = false;
};

class SphereCollider final : public Collider {
  public:
    // Scaled by the largest of the object's three world scale factors.
    float radius() const { return radius_; }
    void SetRadius(float value);

  private:
    float radius_ = 0.5f;
};

class BoxCollider final : public Collider {
  public:
    // Full edge lengths, scaled per axis by the object's world scale.
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& value);

  private:
    Vector3 size_ = Vector3::one();
};

// A collider made from a mesh: its convex hull, or (static colliders only) the triangles themselves.
// Without a mesh of its own it takes the mesh of the MeshFilter on its object when it enters the world.
class MeshCollider final : public Collider {
  public:
    const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
    // A triangle mesh cannot move: a non-convex mesh collider on a rigid body is used as its hull.
    bool convex() const { return convex_; }
    void SetConvex(bool value);

  private:
    std::shared_ptr<const Mesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
