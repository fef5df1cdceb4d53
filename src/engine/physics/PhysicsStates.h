// What the physics world keeps for each of its components (the Bullet objects behind them). Only the
// engine's physics sources include this header (and with it Bullet).
#pragma once

#include <BulletSoftBody/btSoftBody.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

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

}  // namespace detail
}  // namespace engine
