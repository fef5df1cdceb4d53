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
#include "engine/PhysicsSystem.h"
#include "engine/physics/Physics.h"

namespace engine {

class Cloth;
class Collider;
class Joint;
class MeshFilter;
class Rigidbody;

namespace detail {

struct BodyState;
struct ColliderState;

// Stored in every Bullet collision object's user pointer: what the object stands for.
struct ObjectTag {
    BodyState* body = nullptr;          // a rigid body (its colliders are its shape)
    ColliderState* collider = nullptr;  // a collider with an object of its own (static or trigger)
};

struct ColliderState {
    Collider* component = nullptr;
    uint32_t id = 0;  // new each time the collider enters the world
    bool trigger = false;
    BodyState* owner = nullptr;  // the rigid body it moves with
    bool ownerObject = false;    // sits on the owner's own object
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;
    std::vector<btVector3> planes;  // of a hull, outward: normal and (in w) offset, for ray casts
    Vector3 scale{1, 1, 1};         // world scale the shape was built for
    bool shapeDirty = true;
    // Part of the owner's compound shape (non-trigger colliders of a rigid body):
    int childIndex = -1;
    btTransform local = btTransform::getIdentity();  // relative to the owner's pose
    // An object of its own (static colliders and every trigger):
    std::unique_ptr<btCollisionObject> object;
    bool objectDirty = true;
    ObjectTag tag;
    uint64_t stamp = ~uint64_t{0};  // transform version the world has taken in
};

struct BodyState {
    Rigidbody* component = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderState*> colliders;  // in compound order
    bool inWorld = false;
    bool dirty = true;
    int depth = 0;                    // in the transform hierarchy: parents are written back before children
    BodyState* parentBody = nullptr;  // the nearest body above this one in the hierarchy
    bool written = false;             // its pose went to its transform in this step
    ObjectTag tag;
    uint64_t stamp = ~uint64_t{0};
    Vector3 writtenPosition;
    Quaternion writtenRotation;
    btTransform frozenPose = btTransform::getIdentity();
    btVector3 velocityBefore{0, 0, 0};
    bool activeBefore = false;
};

struct JointState {
    Joint* component = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    bool warned = false;
    BodyState* body = nullptr;       // the joint's own body
    BodyState* connected = nullptr;  // null: held to the world
    // Frames in the connected body (or the world) and in the joint's own body, taken the first time
    // the joint comes into the world, so that showing it again rejoins the bodies as they were.
    bool configured = false;
    btTransform frameConnected = btTransform::getIdentity();
    btTransform frameOwn = btTransform::getIdentity();
};

struct ClothState {
    Cloth* component = nullptr;
    bool built = false;
    Ref<MeshFilter> meshFilter;
    std::unique_ptr<btSoftBody> body;
    std::vector<int> nodeOfVertex;  // vertices at one place share a node
    std::vector<int> pinnedNodes;
    std::vector<Vector3> pinnedLocal;
    uint64_t stamp = ~uint64_t{0};
};

// Decides which broadphase pairs are looked at: by group and mask, and never two parts of one body.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

class PhysicsWorld final : public PhysicsSystem {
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

    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);
    void BodySettingsChanged(Rigidbody& rb);  // mass, drag, gravity, freeze flags
    void BodyKindChanged(Rigidbody& rb);      // kinematic or not
    void Add(Collider& c);
    void Remove(Collider& c);
    void ColliderChanged(Collider& c);
    void Add(Joint& j);
    void Remove(Joint& j);
    void JointChanged(Joint& j);
    void Add(Cloth& c);
    void Remove(Cloth& c);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers = false;
    // Whether a point in the world lies inside a collider's (convex) shape.
    bool Contains(const ColliderState& c, const btVector3& point) const;
    // With `bringInMoved` clear, the world is cast against as the last step left it. Whatever has been
    // taken out since is out of it already (removals take effect at once), so nothing gone is hit.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 RaycastHit* hit, QueryTriggerInteraction triggers, bool bringInMoved = true);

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
