// The Bullet world behind the physics components. Only the engine's physics sources include this
// header (and with it Bullet); game code sees Rigidbody.h, Collider.h, Joint.h, Cloth.h, Physics.h.
#pragma once

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsParts.h"
#include "engine/physics/PhysicsStates.h"

namespace engine {

class Cloth;
class Collider;
class Joint;
class MeshFilter;
class Rigidbody;

namespace detail {

// Decides which broadphase pairs are looked at: by group and mask, and never two parts of one body.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

class PhysicsWorld final : public PhysicsParts {
  public:
    PhysicsWorld();
    // Bullet's default pools are sized for thousands of pairs; a level has a few dozen bodies, and a
    // pool that runs out falls back on the heap.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    ~PhysicsWorld() override;

    static PhysicsWorld& Current();

    void Step(float dt) override;
    void HierarchyChanged() override { structureDirty_ = true; }
    int clothDistanceCells() const override;

    void Add(Rigidbody& rb) override;
    void Remove(Rigidbody& rb) override;
    void BodySettingsChanged(Rigidbody& rb) override;  // mass, drag, gravity, freeze flags
    void BodyKindChanged(Rigidbody& rb) override;      // kinematic or not
    void Add(Collider& c) override;
    void Remove(Collider& c) override;
    void ColliderChanged(Collider& c) override;
    void Add(Joint& j) override;
    void Remove(Joint& j) override;
    void JointChanged(Joint& j) override;
    void Add(Cloth& c) override;
    void Remove(Cloth& c) override;

    Vector3 gravity() const override { return gravity_; }
    void SetGravity(const Vector3& g) override;
    // Whether a point in the world lies inside a collider's (convex) shape.
    bool Contains(const ColliderState& c, const btVector3& point) const;
    // With `bringInMoved` clear, the world is cast against as the last step left it. Whatever has been
    // taken out since is out of it already (removals take effect at once), so nothing gone is hit.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 RaycastHit* hit, QueryTriggerInteraction triggers, bool bringInMoved = true) override;

    // Moves what code has moved and rebuilds what has changed, so that the world matches the scene.
    void SyncTransforms();

  private:
    // A pair of colliders with contact points after a step; a is on the manifold's first body.
    struct Touch {
        uint64_t key;
        ColliderState* a;
        ColliderState* b;
        bool begun;
        const btPersistentManifold* manifold;
    };
    struct EventContact {
        Vector3 point;
        Vector3 normalOnB;  // from b towards a
        float distance;
    };
    struct Event {
        Ref<Collider> a, b;
        uint32_t idA = 0, idB = 0;
        bool trigger = false;
        Vector3 velocityA, velocityB;
        int contactCount = 0;
        EventContact contacts[Collision::MaxContacts];
    };

    void ResolveOwners();
    void CheckBody(BodyState& b);
    void CheckStandalone(ColliderState& c);
    void Rebuild();
    void BuildShape(ColliderState& c);
    void RebuildBody(BodyState& b);
    void RebuildStandalone(ColliderState& c);
    void DetachBody(BodyState& b);
    void DetachJoint(JointState& j);
    void AttachJoint(JointState& j);
    void ApplySettings(BodyState& b);
    void ApplyFactors(BodyState& b);
    void WakePairsOf(btCollisionObject& o);
    void RemoveObject(btCollisionObject& o);
    void BuildCloth(ClothState& c);
    void PrepareStep(float dt);
    void CollectDistanceCache(float dt);
    void ForgetShape(const btCollisionShape* shape);
    void FinishStep();
    void CollectContacts();
    void DeliverEvents();

    btSoftBodyRigidBodyCollisionConfiguration configuration_{PoolSizes()};
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    PairFilter filter_;
    std::unique_ptr<btSoftRigidDynamicsWorld> world_;

    std::vector<std::unique_ptr<BodyState>> bodies_;
    std::vector<std::unique_ptr<ColliderState>> colliders_;
    std::vector<std::unique_ptr<JointState>> joints_;
    std::vector<std::unique_ptr<ClothState>> cloths_;
    std::vector<BodyState*> writeOrder_;
    std::vector<ColliderState*> standalone_;
    bool structureDirty_ = false;
    bool rebuildNeeded_ = false;
    uint32_t nextColliderId_ = 1;
    Vector3 gravity_{0, -9.81f, 0};
    float dampingStep_ = 0.02f;
    float distanceCacheClock_ = 0;

    std::vector<Touch> touches_;
    std::vector<uint64_t> touching_;  // collider pairs in contact after the last step, sorted
    std::vector<uint64_t> nextTouching_;
    std::vector<Event> events_;
};

}  // namespace detail
}  // namespace engine
