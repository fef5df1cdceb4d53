/*
 * Keeps a Bullet world in step with the scene's physics components and carries the results back to
 * them. Adding, removing or changing a component mostly sets dirty flags; Rebuild does the Bullet
 * work later, when SyncTransforms runs before a step or an ordinary ray cast. Step then syncs,
 * runs one Bullet step, writes poses and cloth vertices back, compares the contacts with those of
 * the step before and delivers the callbacks. The world owns the state behind each component's
 * state_ pointer, and transform version stamps help it tell moves made by code from its own.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

std::unique_ptr<PhysicsSystem> CreatePhysicsSystem() {
    return std::make_unique<detail::PhysicsWorld>();
}

namespace detail {

namespace {

// Collision groups: who may touch whom. Two static things never do, nor do two triggers.
enum Group : int {
    kDynamic = 1 << 0,
    kStatic = 1 << 1,
    kKinematic = 1 << 2,
    kStaticTrigger = 1 << 3,
    kBodyTrigger = 1 << 4,
    kCloth = 1 << 5,
    kShapeless = 1 << 6,  // a rigid body without colliders
};
// Bullet pairs two objects only when each one's group is in the other's mask (PairFilter), so the
// table has to stay symmetric: kStatic lists kCloth and kCloth lists kStatic. A new group needs an
// entry on both sides. kShapeless falls to the default and touches nothing.
constexpr int MaskOf(int group) {
    switch (group) {
        case kDynamic:
            return kDynamic | kStatic | kKinematic | kStaticTrigger | kBodyTrigger | kCloth;
        case kStatic:
            return kDynamic | kBodyTrigger | kCloth;
        case kKinematic:
            return kDynamic | kStaticTrigger | kBodyTrigger | kCloth;
        case kStaticTrigger:
            return kDynamic | kKinematic;
        case kBodyTrigger:
            return kDynamic | kStatic | kKinematic;
        case kCloth:
            return kDynamic | kStatic | kKinematic;
        default:
            return 0;
    }
}

// A contact begins when the surfaces come within this distance or the solver pushes them apart; it
// lasts while the pair keeps any contact point, so a resting body does not start over and over.
constexpr btScalar kTouchDistance = btScalar(0.001);
// Rays start this far behind their origin (see Physics::Raycast).
constexpr float kRayBackoff = 0.01f;
// Bodies slower than this (units and radians per second) for two seconds stop being simulated.
constexpr btScalar kSleepLinear = btScalar(0.1);
constexpr btScalar kSleepAngular = btScalar(0.1);
// Smallest sphere radius and box half extent that BuildShape makes, so that a size or scale of
// zero still gives a shape with some volume.
constexpr btScalar kMinExtent = btScalar(0.0001);
constexpr btScalar kHullMargin = btScalar(0.01);
// The upper limit for a box's margin; BuildShape takes less on thin boxes.
constexpr btScalar kBoxMargin = btScalar(0.04);
// A cloth keeps the distances to every shape it comes near in a cache of cells that Bullet never
// empties by itself: every second of game time, the cells left unused for the last few go.
constexpr float kDistanceCacheEvery = 1.0f;
constexpr int kDistanceCacheLife = 4;

// btScalar is float or double depending on how Bullet is built, hence the casts both ways.
btVector3 ToBt(const Vector3& v) {
    return {static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z)};
}
btQuaternion ToBt(const Quaternion& q) {
    return {static_cast<btScalar>(q.x), static_cast<btScalar>(q.y), static_cast<btScalar>(q.z),
            static_cast<btScalar>(q.w)};
}
Vector3 FromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
Quaternion FromBt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}
bool Finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
bool Finite(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    return Finite(t.getOrigin()) && Finite(m[0]) && Finite(m[1]) && Finite(m[2]);
}

// Code that puts an object at a place that is not a number leaves its collider where it was.
bool UsablePose(const btTransform& pose, const Collider* c, const Rigidbody* rb) {
    // Callers pass either the collider or the body and null for the other; it only serves to name
    // the object in the warning.
    if (Finite(pose)) return true;
    const Component* owner = c ? static_cast<const Component*>(c) : rb;
    Log::Warning("\"" + owner->gameObject().name() +
                 "\" was moved to a place that is not a number; its physics stays put");
    return false;
}

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// How far a body may move in one step before it could pass through something as thin as itself: the
// radius of a sphere inside its shape (the sphere's own radius, a box's smallest half edge, half that
// of anything else's bounds). Faster than that, the body is swept along its path as a sphere of this
// radius and stops at the first collider it meets.
btScalar SweptRadius(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return static_cast<const btSphereShape&>(shape).getRadius();
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return h[h.minAxis()];
        }
        // A hull whose bounds are 2 by 1 by 4 has half extents 1, 0.5 and 2, so its radius is
        // 0.25. The bounds may stick out well beyond the shape, which is why only half of the
        // smallest is taken.
        default: {
            btVector3 low, high;
            shape.getAabb(btTransform::getIdentity(), low, high);
            const btVector3 h = (high - low) * btScalar(0.5);
            return h[h.minAxis()] * btScalar(0.5);
        }
    }
}

// One key for a pair whichever way round it comes: ids 7 and 3 give 3 in the high half and 7 in
// the low half, and so do 3 and 7. CollectContacts relies on this, because Bullet may swap the two
// bodies.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

// The number of ancestors: 0 for a root object, 1 for its child.
int DepthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

// A damping rate per second as Bullet's per-step factor: Bullet multiplies the velocity by
// (1 - d)^step, the game wants 1 / (1 + rate * step).
btScalar BulletDamping(float rate, float step) {
    if (rate <= 0.0f) return 0;
    // With rate 1 and step 0.02 the velocity should keep 1 / 1.02 = 0.9804 of itself in a step.
    // Raised to the 50 steps of a second that is about 0.3715, so d is about 0.6285, and Bullet's
    // (1 - d)^0.02 comes back to 0.9804.
    const double keep = 1.0 / (1.0 + static_cast<double>(rate) * step);
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(keep, 1.0 / step), 0.0, 1.0));
}

// 0 on a frozen axis and 1 on a free one; Bullet multiplies the velocity changes it makes by this
// factor.
btVector3 LinearFactor(RigidbodyConstraints c) {
    return {HasAny(c, RigidbodyConstraints::FreezePositionX) ? btScalar(0) : btScalar(1),
            HasAny(c, RigidbodyConstraints::FreezePositionY) ? btScalar(0) : btScalar(1),
            HasAny(c, RigidbodyConstraints::FreezePositionZ) ? btScalar(0) : btScalar(1)};
}
btVector3 AngularFactor(RigidbodyConstraints c) {
    return {HasAny(c, RigidbodyConstraints::FreezeRotationX) ? btScalar(0) : btScalar(1),
            HasAny(c, RigidbodyConstraints::FreezeRotationY) ? btScalar(0) : btScalar(1),
            HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? btScalar(0) : btScalar(1)};
}

// The body an object belongs to, whether it is the body itself or a trigger that moves with it.
// Null for static colliders, and for a cloth, whose soft body carries no tag.
BodyState* OwnerOf(const ObjectTag* tag) {
    if (!tag) return nullptr;
    return tag->body ? tag->body : (tag->collider ? tag->collider->owner : nullptr);
}

// Finds the collider behind one part of an object. For a compound shape Bullet reports the child's
// index, which RebuildBody keeps equal to the place in `colliders`. A body that uses its single
// collider's shape directly needs no index. Null when the index fits no child, so callers have to
// check.
ColliderState* ColliderOf(const ObjectTag& tag, int childIndex) {
    if (tag.collider) return tag.collider;
    const BodyState& b = *tag.body;
    if (b.colliders.size() == 1 && !b.compound) return b.colliders.front();
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < b.colliders.size())
        return b.colliders[static_cast<size_t>(childIndex)];
    return nullptr;
}

// Calls `call` on every enabled component of `o` while `o` stays active.
template <class F>
void Send(GameObject& o, F&& call) {
    const auto& components = o.components();
    // Going by index and asking for the size each time leaves no stale iterator behind when a
    // callback adds a component. The state of the object is checked again before each component,
    // because the previous callback may have hidden or destroyed it.
    for (size_t i = 0; i < components.size(); ++i) {
        if (!o.activeInHierarchy() || o.destroyQueued()) return;
        Component* c = components[i].get();
        if (c->isActiveAndEnabled()) call(*c);
    }
}

// Null when neither the collider nor a MeshFilter on its object has a mesh; BuildShape then falls
// back to an empty shape.
const Mesh* MeshOf(const MeshCollider& c) {
    if (c.sharedMesh()) return c.sharedMesh().get();
    if (auto* filter = c.GetComponent<MeshFilter>()) return filter->sharedMesh.get();
    return nullptr;
}

// One outward plane per hull face, for Contains: a point p is inside when n.p + w is negative for
// them all. A face at x = 2 has n = (1, 0, 0) and w = -2, so x = 1 gives -1 (inside) and x = 3
// gives 1 (outside). Fewer than four points enclose no volume and give no planes.
std::vector<btVector3> HullPlanes(const btConvexHullShape& hull) {
    std::vector<btVector3> planes;
    btConvexHullComputer computer;
    const int count = hull.getNumPoints();
    if (count < 4) return planes;
    // The two zeros ask for no shrinking, so the planes go through the hull's own points and leave
    // the collision margin out.
    computer.compute(&hull.getUnscaledPoints()[0].x(), sizeof(btVector3), count, 0, 0);
    // The mean of the corners lies inside a convex hull, which makes it the reference for which
    // way is outward.
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < computer.vertices.size(); ++i) centre += computer.vertices[i];
    if (computer.vertices.size() > 0) centre /= static_cast<btScalar>(computer.vertices.size());
    for (int f = 0; f < computer.faces.size(); ++f) {
        // The first three corners along the face's edges are enough to span its plane.
        const btConvexHullComputer::Edge* e = &computer.edges[computer.faces[f]];
        const btVector3& a = computer.vertices[e->getSourceVertex()];
        e = e->getNextEdgeOfFace();
        const btVector3& b = computer.vertices[e->getSourceVertex()];
        e = e->getNextEdgeOfFace();
        const btVector3& d = computer.vertices[e->getSourceVertex()];
        btVector3 n = (b - a).cross(d - a);
        // Corners that lie almost in a line give no usable normal, and normalizing would divide by
        // nearly zero.
        if (n.length2() < btScalar(1e-12)) continue;
        n.normalize();
        // The direction comes from the centre and not from the winding: a normal that looks
        // towards the centre is turned round.
        if (n.dot(centre - a) > 0) n = -n;
        btVector3 plane = n;
        // The offset travels in the unused fourth component; btVector3::dot reads only x, y and z,
        // so the two do not mix.
        plane[3] = -n.dot(a);
        planes.push_back(plane);
    }
    return planes;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // A filter callback takes the place of Bullet's own group and mask test, so that test has to
    // be made here too.
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    const BodyState* ba = OwnerOf(static_cast<const ObjectTag*>(oa->getUserPointer()));
    const BodyState* bb = OwnerOf(static_cast<const ObjectTag*>(ob->getUserPointer()));
    // Two objects without an owner pass, as two null owners must not count as the same body.
    return !ba || ba != bb;  // a body's triggers never report the body itself
}

// --- the world -------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : dispatcher_(&configuration_) {
    world_ =
        std::make_unique<btSoftRigidDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &configuration_);
    // Set before anything is added, because Bullet asks the filter when a pair of bounds first
    // overlaps.
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
    SetGravity(gravity_);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave the world before it goes; whatever is left is taken out here.
    for (auto& j : joints_) {
        // Constraints point at bodies, and the bodies' shapes point at the colliders' shapes, so
        // things leave and are freed in that order. Clearing state_ tells each component that it
        // is out of the world, so that its destructor does not call Remove on a world that is
        // gone.
        DetachJoint(*j);
        j->component->state_ = nullptr;
    }
    for (auto& c : cloths_) {
        if (c->body) world_->removeSoftBody(c->body.get());
        c->component->state_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        b->component->state_ = nullptr;
    }
    for (auto& c : colliders_) {
        // An object has a broadphase handle only while it is in Bullet's world, so the handle
        // serves as the test for that throughout this code.
        if (c->object && c->object->getBroadphaseHandle()) world_->removeCollisionObject(c->object.get());
        c->component->state_ = nullptr;
    }
    joints_.clear();
    cloths_.clear();
    bodies_.clear();
    colliders_.clear();
    events_.clear();
    // The world goes while the dispatcher, broadphase and solver it was built on still exist.
    world_.reset();
}

PhysicsWorld& PhysicsWorld::Current() {
    return static_cast<PhysicsWorld&>(*Engine::Current().physics());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));  // every body in the world that uses gravity
    // Soft bodies take gravity from the world info, which keeps its own copy; without this line
    // cloth would go on falling the old way.
    world_->getWorldInfo().m_gravity = ToBt(g);
    for (auto& b : bodies_) {
        if (!b->inWorld && b->component->useGravity()) b->body->setGravity(ToBt(g));
        b->body->activate(true);  // resting bodies feel the new gravity too
    }
}

// --- components coming and going -------------------------------------------------------------------

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb.state_) return;
    auto owned = std::make_unique<BodyState>();
    BodyState& b = *owned;
    b.component = &rb;
    // The body starts on the empty shape and without a motion state, so poses are read and written
    // on the body directly. It joins Bullet's world only in RebuildBody, once its colliders are
    // known.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, &b.empty);
    b.body = std::make_unique<btRigidBody>(info);
    b.tag.body = &b;
    b.body->setUserPointer(&b.tag);
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    rb.state_ = &b;
    bodies_.push_back(std::move(owned));
    ApplySettings(b);
    // A velocity stored on the component while it was out of the world is handed over once and
    // then cleared there. ApplySettings has to come first, because it sets the factors that take
    // out the frozen axes.
    b.body->setLinearVelocity(ToBt(rb.velocity_) * b.body->getLinearFactor());
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_) * b.body->getAngularFactor());
    rb.velocity_ = {};
    rb.angularVelocity_ = {};
    structureDirty_ = true;
    rebuildNeeded_ = true;
}

// Every raw pointer to the state has to go before the state is freed: those in joints, colliders,
// child bodies and the write order. Colliders left behind have no owner until ResolveOwners looks
// again and finds a body higher up or none, which makes them static.
void PhysicsWorld::Remove(Rigidbody& rb) {
    BodyState* b = rb.state_;
    if (!b) return;
    DetachBody(*b);
    for (auto& j : joints_) {
        if (j->body == b) j->body = nullptr;
        if (j->connected == b) j->connected = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->owner != b) continue;
        c->owner = nullptr;
        c->childIndex = -1;
        c->objectDirty = true;
    }
    for (auto& other : bodies_)
        if (other->parentBody == b) other->parentBody = nullptr;
    std::erase(writeOrder_, b);
    ForgetShape(b->compound.get());
    rb.state_ = nullptr;
    std::erase_if(bodies_, [&](const std::unique_ptr<BodyState>& p) { return p.get() == b; });
    structureDirty_ = true;
    rebuildNeeded_ = true;
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
    if (BodyState* b = rb.state_) {
        ApplySettings(*b);
        // A sleeping body would not react to its new settings.
        b->body->activate(true);
    }
}

void PhysicsWorld::BodyKindChanged(Rigidbody& rb) {
    if (BodyState* b = rb.state_) {
        // The kind decides the collision group, which Bullet takes in only when a body is added,
        // so the body has to be rebuilt and not just given new settings.
        b->dirty = true;
        rebuildNeeded_ = true;
    }
}

void PhysicsWorld::Add(Collider& c) {
    if (c.state_) return;
    auto owned = std::make_unique<ColliderState>();
    ColliderState& s = *owned;
    s.component = &c;
    // A collider that is hidden and shown again comes back under a new id. Its contacts then count
    // as new, and events queued during its earlier stay are dropped in DeliverEvents.
    s.id = nextColliderId_++;
    s.trigger = c.isTrigger_;
    // Bullet objects hold the address of this tag. The state lives on the heap behind a
    // unique_ptr, so the address stays the same when colliders_ grows.
    s.tag.collider = &s;
    c.state_ = &s;
    colliders_.push_back(std::move(owned));
    structureDirty_ = true;
    rebuildNeeded_ = true;
}

void PhysicsWorld::Remove(Collider& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    if (s->object && s->object->getBroadphaseHandle()) RemoveObject(*s->object);
    if (s->owner && !s->trigger) {
        // The body's shape refers to this collider's: take the body out until it is rebuilt.
        BodyState& b = *s->owner;
        DetachBody(b);
        // Neither the body nor its compound may keep a pointer to the shape that is freed below.
        // The empty shape fills in, the other colliders lose their child indices, and the dirty
        // flag makes the next Rebuild put together the body from what is left.
        b.body->setCollisionShape(&b.empty);
        ForgetShape(b.compound.get());
        b.compound.reset();
        for (ColliderState* other : b.colliders) other->childIndex = -1;
        b.colliders.clear();
        b.dirty = true;
    }
    // standalone_ holds raw pointers and is only filled again in Rebuild.
    std::erase(standalone_, s);
    ForgetShape(s->shape.get());
    c.state_ = nullptr;
    std::erase_if(colliders_, [&](const std::unique_ptr<ColliderState>& p) { return p.get() == s; });
    rebuildNeeded_ = true;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    // Nothing is built here, so several setters called in a row cost one rebuild. The flags cover
    // both cases: a collider inside a body's shape needs that body rebuilt, one with an object of
    // its own needs the object rebuilt.
    s->shapeDirty = true;
    if (s->owner && !s->trigger) s->owner->dirty = true;
    s->objectDirty = true;
    structureDirty_ = true;  // it may have become or stopped being a trigger
    rebuildNeeded_ = true;
}

void PhysicsWorld::Add(Joint& j) {
    if (j.state_) return;
    auto owned = std::make_unique<JointState>();
    owned->component = &j;
    j.state_ = owned.get();
    joints_.push_back(std::move(owned));
    // The constraint is made in Rebuild, when the bodies have been put into the world; until then
    // the joint holds nothing.
    rebuildNeeded_ = true;
}

void PhysicsWorld::Remove(Joint& j) {
    JointState* s = j.state_;
    if (!s) return;
    DetachJoint(*s);
    j.state_ = nullptr;
    std::erase_if(joints_, [&](const std::unique_ptr<JointState>& p) { return p.get() == s; });
}

// Clearing `configured` makes AttachJoint take new frames from the bodies' present poses. A joint
// that is only detached because one of its bodies is rebuilt keeps its frames and so does not
// drift.
void PhysicsWorld::JointChanged(Joint& j) {
    if (JointState* s = j.state_) {
        DetachJoint(*s);
        s->configured = false;
        rebuildNeeded_ = true;
    }
}

void PhysicsWorld::Add(Cloth& c) {
    if (c.state_) return;
    auto owned = std::make_unique<ClothState>();
    owned->component = &c;
    c.state_ = owned.get();
    cloths_.push_back(std::move(owned));
    // The soft body is made in Rebuild, from the object's transform at that moment.
    rebuildNeeded_ = true;
}

void PhysicsWorld::Remove(Cloth& c) {
    ClothState* s = c.state_;
    if (!s) return;
    // Bullet's world holds a plain pointer to the soft body, which is freed with the state below.
    if (s->body) world_->removeSoftBody(s->body.get());
    c.state_ = nullptr;
    std::erase_if(cloths_, [&](const std::unique_ptr<ClothState>& p) { return p.get() == s; });
}

// --- keeping Bullet in step with the scene ---------------------------------------------------------

void PhysicsWorld::RemoveObject(btCollisionObject& o) {
    // Waking has to come first, because removing the object also drops the pairs that name its
    // neighbours.
    WakePairsOf(o);
    world_->removeCollisionObject(&o);
}

// Wakes everything whose bounds overlap those of the object, touching or not, by going through all
// the pairs of the world. An object that is not in the world has no proxy and nothing to wake.
void PhysicsWorld::WakePairsOf(btCollisionObject& o) {
    // Bodies resting on something that goes away or moves must fall or follow.
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    btOverlappingPairCache* cache = world_->getPairCache();
    const int count = cache->getNumOverlappingPairs();
    btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
    for (int i = 0; i < count; ++i) {
        btBroadphaseProxy* other = pairs[i].m_pProxy0 == proxy   ? pairs[i].m_pProxy1
                                   : pairs[i].m_pProxy1 == proxy ? pairs[i].m_pProxy0
                                                                 : nullptr;
        if (other) static_cast<btCollisionObject*>(other->m_clientObject)->activate(true);
    }
}

// Takes the constraint out but leaves the frames and the `configured` flag alone, and asks for a
// rebuild so that AttachJoint can join the bodies again.
void PhysicsWorld::DetachJoint(JointState& j) {
    if (!j.constraint) return;
    world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    rebuildNeeded_ = true;
}

// Takes a body out of Bullet's world but keeps its state, so that RebuildBody can put it back. The
// joints go first, since their constraints refer to the body. Calling it on a body that is already
// out does no harm.
void PhysicsWorld::DetachBody(BodyState& b) {
    for (auto& j : joints_)
        if (j->body == &b || j->connected == &b) DetachJoint(*j);
    if (b.inWorld) {
        WakePairsOf(*b.body);
        world_->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
}

// Copies the component's settings to the Bullet body. It runs again after a shape change, because
// inertia and the sweep radius depend on the shape, and after a change of step length, because the
// damping factors are worked out for one step length.
void PhysicsWorld::ApplySettings(BodyState& b) {
    Rigidbody& rb = *b.component;
    btRigidBody& body = *b.body;
    btCollisionShape* shape = body.getCollisionShape();
    if (rb.isKinematic_) {
        // With mass zero no force or impact moves the body; only its transform does. Deactivation
        // is switched off so that it does not fall asleep between two moves.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        // A solid ball has inertia 2/5 m r^2; with radius 0.5 that is 0.1 m, so mass 2 gives 0.2
        // about each axis. The empty shape itself has no size to take an inertia from.
        if (shape == &b.empty) {
            // No collider to take it from: a ball of diameter 1.
            inertia.setValue(rb.mass_ * 0.1f, rb.mass_ * 0.1f, rb.mass_ * 0.1f);
        } else {
            shape->calculateLocalInertia(rb.mass_, inertia);
        }
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(rb.mass_, inertia);
        // Setting the state in the normal way leaves DISABLE_DEACTIVATION as it is, so a body that
        // stops being kinematic has to be forced out of it, or it would never sleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    // Continuous collision detection on fast bodies: a meteor or a walrus knocked flying does not pass
    // through the ice or the sea floor between two steps. Bullet sweeps only bodies that move further
    // than the threshold in a step, so slow bodies cost nothing; a compound shape is not swept.
    const bool swept = !rb.isKinematic_ && shape != &b.empty && shape->isConvex();
    // A threshold of 0 switches the sweep off. A sphere of radius 0.5 stepped at 0.02 seconds is
    // swept once it moves more than 0.5 in a step, which is above 25 units per second.
    const btScalar radius = swept ? SweptRadius(*shape) : btScalar(0);
    body.setCcdMotionThreshold(radius);
    body.setCcdSweptSphereRadius(radius);
    // The inertia in world axes is derived from the local one and the rotation, so it has to
    // follow the mass properties set above.
    body.updateInertiaTensor();
    body.setDamping(BulletDamping(rb.drag_, dampingStep_), BulletDamping(rb.angularDrag_, dampingStep_));
    // The flag keeps Bullet from giving the body the world's gravity when it is added or when the
    // world's gravity changes.
    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    ApplyFactors(b);
}

// The factors only act on changes of velocity. The velocity the body already has is multiplied as
// well, so that freezing an axis stops it there: (3, 0, 2) with X frozen becomes (0, 0, 2).
void PhysicsWorld::ApplyFactors(BodyState& b) {
    btRigidBody& body = *b.body;
    const RigidbodyConstraints c = b.component->constraints_;
    body.setLinearFactor(LinearFactor(c));
    body.setAngularFactor(AngularFactor(c));
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    // The pose that FinishStep puts frozen axes back to; PrepareStep takes it anew before each
    // step while anything is frozen.
    b.frozenPose = body.getWorldTransform();
}

// Finds for each collider the body it moves with now and marks what that changes. A body that is
// enabled but not yet added has no state and counts as none; its Add sets structureDirty_ again,
// so the collider is looked at once more.
void PhysicsWorld::ResolveOwners() {
    structureDirty_ = false;
    for (auto& owned : colliders_) {
        ColliderState& c = *owned;
        const bool trigger = c.component->isTrigger_;
        Rigidbody* rb = c.component->attachedRigidbody();
        BodyState* owner = rb ? rb->state_ : nullptr;
        if (owner == c.owner && trigger == c.trigger) continue;
        // c.trigger still holds the old kind here and `trigger` the new one: the body that loses
        // the shape and the body that gains it are both rebuilt. Triggers are not part of a body's
        // shape and leave it alone.
        if (c.owner && !c.trigger) c.owner->dirty = true;
        if (owner && !trigger) owner->dirty = true;
        // The object may be in the wrong group now or no longer be needed. It leaves the world,
        // and RebuildStandalone adds it again if the collider still has one of its own.
        if (c.object && c.object->getBroadphaseHandle()) RemoveObject(*c.object);
        c.owner = owner;
        c.trigger = trigger;
        c.childIndex = -1;
        c.objectDirty = true;
        rebuildNeeded_ = true;
    }
    // A second pass over all colliders, as their owners are settled only now. LocalPoseOf works
    // out the offset differently for a collider on the body's own object, so a change here also
    // changes the compound.
    for (auto& owned : colliders_) {
        ColliderState& c = *owned;
        const bool ownerObject = c.owner && &c.owner->component->gameObject() == &c.component->gameObject();
        if (ownerObject != c.ownerObject && c.owner && !c.trigger) c.owner->dirty = true;
        c.ownerObject = ownerObject;
    }
}

// Makes the Bullet shape from the component's values and the object's present world scale. The old
// shape is freed on the way, so both callers first take the body or object that uses it out of the
// world. Some shape is always made, an empty one if need be, so c.shape is not null afterwards.
void PhysicsWorld::BuildShape(ColliderState& c) {
    c.shapeDirty = false;
    ForgetShape(c.shape.get());
    Collider& collider = *c.component;
    // The scale is built into the shape and remembered; CheckBody and CheckStandalone compare
    // against it to notice a resized object.
    c.scale = collider.transform().lossyScale();
    // A mirrored object has negative factors, and a radius or half extent must not be negative.
    // Hulls and triangle meshes below use the signed scale, so they are mirrored along with the
    // object.
    const Vector3 s = Abs(c.scale);
    c.triangles.reset();
    c.planes.clear();
    if (auto* sphere = dynamic_cast<SphereCollider*>(&collider)) {
        // Radius 0.5 under a scale of (1, 3, 2) gives 1.5.
        const float r = sphere->radius() * std::max({s.x, s.y, s.z});
        c.shape = std::make_unique<btSphereShape>(std::max(static_cast<btScalar>(r), kMinExtent));
    } else if (auto* box = dynamic_cast<BoxCollider*>(&collider)) {
        // Bullet wants half extents: size (2, 1, 4) under a scale of (1, 2, 0.5) is a box of 2 by
        // 2 by 2 and gives (1, 1, 1).
        btVector3 half = ToBt(Vector3::Scale(Abs(box->size()), s) * 0.5f);
        half.setMax(btVector3(kMinExtent, kMinExtent, kMinExtent));
        auto shape = std::make_unique<btBoxShape>(half);
        // Bullet rounds box edges by the margin, inside the box: keep it small on thin boxes.
        shape->setMargin(std::min(kBoxMargin, half[half.minAxis()] * btScalar(0.2)));
        c.shape = std::move(shape);
    } else if (auto* meshCollider = dynamic_cast<MeshCollider*>(&collider)) {
        const Mesh* mesh = MeshOf(*meshCollider);
        // A trigger on a rigid body has an owner too and so also becomes a hull.
        const bool convex = meshCollider->convex() || c.owner;
        if (!mesh || mesh->vertices.empty()) {
            Log::Warning("The mesh collider on \"" + collider.gameObject().name() + "\" has no mesh");
            c.shape = std::make_unique<btEmptyShape>();
        } else if (convex) {
            auto hull = std::make_unique<btConvexHullShape>();
            // `false` puts off the bounds, which would otherwise be worked out again for each
            // point; recalcLocalAabb does it once after the loop.
            for (const Vector3& v : mesh->vertices) hull->addPoint(ToBt(Vector3::Scale(v, c.scale)), false);
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            hull->setMargin(kHullMargin);
            // Taken after the points have been reduced to the hull's corners, so the planes fit
            // the final shape.
            c.planes = HullPlanes(*hull);
            c.shape = std::move(hull);
        } else {
            auto triangles = std::make_unique<btTriangleMesh>();
            const auto& v = mesh->vertices;
            for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
                const auto& t = mesh->triangles(sub);
                for (size_t i = 0; i + 2 < t.size(); i += 3) {
                    const auto a = static_cast<size_t>(t[i]), b = static_cast<size_t>(t[i + 1]),
                               d = static_cast<size_t>(t[i + 2]);
                    // A negative index becomes a huge number as size_t, so this one test catches
                    // indices off either end. Such a triangle is left out and the rest are kept.
                    if (a >= v.size() || b >= v.size() || d >= v.size()) continue;
                    triangles->addTriangle(ToBt(Vector3::Scale(v[a], c.scale)),
                                           ToBt(Vector3::Scale(v[b], c.scale)),
                                           ToBt(Vector3::Scale(v[d], c.scale)), false);
                }
            }
            if (triangles->getNumTriangles() == 0) {
                Log::Warning("The mesh collider on \"" + collider.gameObject().name() +
                             "\" has no triangles");
                c.shape = std::make_unique<btEmptyShape>();
            } else {
                // The shape only points into the triangle data and does not own it, so the state
                // has to hold on to both for as long as the shape is in use.
                c.shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
                c.triangles = std::move(triangles);
            }
        }
    } else {
        c.shape = std::make_unique<btEmptyShape>();
    }
}

namespace {
// Where a collider's shape sits in the world: the object's rotation, at its centre.
btTransform WorldPoseOf(const Collider& c) {
    // The scale is left out of the pose because the shape already has it. With the centre at zero
    // the object's position is used as it is, without going through its matrix.
    const Transform& t = c.transform();
    const Vector3 p = c.center() == Vector3::zero() ? t.position() : t.TransformPoint(c.center());
    return btTransform(ToBt(t.rotation()), ToBt(p));
}

btTransform BodyPoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// Where a collider's shape sits relative to its body.
btTransform LocalPoseOf(const BodyState& b, const ColliderState& c) {
    // On the body's own object the offset is just the scaled centre, whatever pose the object has.
    // A collider further down takes its pose relative to the body: one at (12, 0, 0) under an
    // unrotated body at (10, 0, 0) sits at (2, 0, 0).
    if (c.ownerObject)
        return btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(c.component->center(), c.scale)));
    return BodyPoseOf(b.component->transform()).inverseTimes(WorldPoseOf(*c.component));
}
}  // namespace

// Puts the body together again from its colliders and adds it to the world at its transform's
// pose. The body leaves the world first, since the shapes it points at are replaced on the way;
// its joints go with it and are attached again at the end of Rebuild.
void PhysicsWorld::RebuildBody(BodyState& b) {
    DetachBody(b);
    b.dirty = false;
    btRigidBody& body = *b.body;
    std::vector<ColliderState*> parts;
    // The parts come in the order in which the colliders entered the world, and that order becomes
    // the child index that ColliderOf goes by.
    for (auto& c : colliders_)
        if (c->owner == &b && !c->trigger) parts.push_back(c.get());
    for (ColliderState* c : parts)
        if (c->shapeDirty || !c->shape) BuildShape(*c);

    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &b.empty;
    // A single collider centred on the body's own object needs no compound. This matters for more
    // than speed: ApplySettings sweeps only convex shapes, so a body with a compound gets no
    // continuous collision detection.
    if (parts.size() == 1 && parts.front()->ownerObject &&
        parts.front()->component->center() == Vector3::zero()) {
        shape = parts.front()->shape.get();
        parts.front()->childIndex = 0;
    } else if (!parts.empty()) {
        // With more than eight children the compound keeps a tree of their bounds, so that not
        // every child has to be tested.
        compound = std::make_unique<btCompoundShape>(parts.size() > 8, static_cast<int>(parts.size()));
        for (size_t i = 0; i < parts.size(); ++i) {
            ColliderState& c = *parts[i];
            c.local = LocalPoseOf(b, c);
            c.childIndex = static_cast<int>(i);
            compound->addChildShape(c.local, c.shape.get());
        }
        shape = compound.get();
    }
    body.setCollisionShape(shape);
    // The old compound is freed only now, after the body has been given the new shape.
    ForgetShape(b.compound.get());
    b.compound = std::move(compound);
    b.colliders = std::move(parts);

    const Transform& t = b.component->transform();
    const btTransform pose = BodyPoseOf(t);
    body.setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between the two transforms,
    // so setting both alike keeps a body that has just appeared from seeming to move.
    body.setInterpolationWorldTransform(pose);
    // Records what the world has taken in, so that CheckBody does not mistake this pose for a move
    // made by code.
    b.stamp = t.worldVersion();
    b.writtenPosition = t.position();
    b.writtenRotation = t.rotation();
    for (ColliderState* c : b.colliders) c->stamp = c->component->transform().worldVersion();
    // Has to follow setCollisionShape, for the inertia, and come before addRigidBody, which looks
    // at the flags set here.
    ApplySettings(b);

    // A body without colliders is still simulated, falls and can be jointed, but its group meets
    // nothing.
    const int group = shape == &b.empty ? kShapeless : (b.component->isKinematic_ ? kKinematic : kDynamic);
    world_->addRigidBody(&body, group, MaskOf(group));
    b.inWorld = true;
    body.activate(true);
}

// Gives a static collider or a trigger an object of its own in the world. An object that is
// already there is taken out and added again, because Bullet takes in the group and mask only on
// adding.
void PhysicsWorld::RebuildStandalone(ColliderState& c) {
    if (c.object && c.object->getBroadphaseHandle()) RemoveObject(*c.object);
    c.objectDirty = false;
    if (c.shapeDirty || !c.shape) BuildShape(c);
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c.tag);
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    // A trigger that moves with a body is marked kinematic, as its transform moves it; the others
    // are marked static. CF_NO_CONTACT_RESPONSE lets Bullet find a trigger's contacts without
    // pushing anything apart.
    int flags = c.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setWorldTransform(WorldPoseOf(*c.component));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    c.stamp = c.component->transform().worldVersion();
    const int group = !c.trigger ? kStatic : (c.owner ? kBodyTrigger : kStaticTrigger);
    world_->addCollisionObject(&o, group, MaskOf(group));
    // A static thing is never woken; a body's trigger must keep looking while the body sleeps.
    if (c.owner)
        o.forceActivationState(DISABLE_DEACTIVATION);
    else
        o.forceActivationState(ISLAND_SLEEPING);
}

// Makes the Bullet constraint once the bodies it needs are in the world. When it returns early the
// constraint stays null and the next Rebuild tries again, so the order in which a joint and its
// bodies are shown does not matter.
void PhysicsWorld::AttachJoint(JointState& j) {
    Joint& joint = *j.component;
    auto* own = joint.GetComponent<Rigidbody>();
    j.body = own ? own->state_ : nullptr;
    Rigidbody* other = joint.connectedBody();
    j.connected = other ? other->state_ : nullptr;
    if (!own && !j.warned) {
        j.warned = true;
        Log::Warning("The joint on \"" + joint.gameObject().name() + "\" has no rigid body on its object");
    }
    if (!j.body || !j.body->inWorld) return;
    // A connected body that was set but is hidden or destroyed leaves the joint unmade; without
    // the flag it would look like a joint to the world and pin the body in place.
    if (joint.hasConnectedBody_ && (!j.connected || !j.connected->inWorld)) return;
    if (j.connected == j.body) return;

    btRigidBody& body = *j.body->body;
    // Bullet's fixed body stands at the origin without rotation, so a frame relative to it is a
    // frame in the world.
    btRigidBody& base = j.connected ? *j.connected->body : btTypedConstraint::getFixedBody();
    if (!j.configured) {
        const Transform& t = joint.transform();
        // An axis of almost no length has no direction, so the default one is used.
        const Vector3 axis =
            joint.axis().sqrMagnitude() > 1e-12f ? joint.axis().normalized() : Vector3::right();
        // The frame's x axis is turned onto the joint's axis, so that rotation about x in the
        // constraint is rotation about the hinge. The anchor is scaled here because Bullet's body
        // poses carry no scale.
        j.frameOwn = btTransform(ToBt(Quaternion::FromToRotation(Vector3::right(), axis)),
                                 ToBt(Vector3::Scale(joint.anchor(), t.lossyScale())));
        // The same frame seen from the other body, so the joint starts without strain. With the
        // other body at (0, 2, 0), this one at the origin and the anchor at (0, 1, 0), none of
        // them rotated, the frame sits at (0, -1, 0) in the other body.
        j.frameConnected = base.getWorldTransform().inverseTimes(body.getWorldTransform() * j.frameOwn);
        j.configured = true;
    }
    auto constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(base, body, j.frameConnected, j.frameOwn);
    const btVector3 zero(0, 0, 0);
    const btVector3 free(1, 1, 1), freeUpper(-1, -1, -1);  // lower above upper: no limit
    // Equal limits lock an axis, so at this point all six are held, which is what a fixed joint
    // needs. The cases below open up what their kind of joint leaves free.
    constraint->setLinearLowerLimit(zero);
    constraint->setLinearUpperLimit(zero);
    constraint->setAngularLowerLimit(zero);
    constraint->setAngularUpperLimit(zero);
    // In this constraint axes 0 to 2 are movement and 3 to 5 rotation about x, y and z. Only 3 is
    // opened: to the given range in radians, or without limits to lower 1 above upper -1, which
    // leaves it free.
    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        if (hinge->useLimits())
            constraint->setLimit(3, hinge->minAngle() * mathf::Deg2Rad, hinge->maxAngle() * mathf::Deg2Rad);
        else
            constraint->setLimit(3, 1, -1);
    } else if (auto* spring = dynamic_cast<SpringJoint*>(&joint)) {
        constraint->setLinearLowerLimit(free);
        constraint->setLinearUpperLimit(freeUpper);
        constraint->setAngularLowerLimit(free);
        constraint->setAngularUpperLimit(freeUpper);
        // Springs go on the three movement axes only. An equilibrium of 0 is where the two frames
        // meet, which is the anchor's place when the frames were taken.
        for (int axis = 0; axis < 3; ++axis) {
            constraint->enableSpring(axis, true);
            constraint->setStiffness(axis, spring->spring());
            constraint->setDamping(axis, spring->damper());
            constraint->setEquilibriumPoint(axis, 0);
        }
    }
    // The second argument switches collisions between the joined bodies off, hence the negation.
    world_->addConstraint(constraint.get(), !joint.enableCollision());
    j.constraint = std::move(constraint);
    body.activate(true);
    base.activate(true);
}

// The order matters: owners decide which colliders form which body, bodies must be in the world
// before joints can attach to them, and the write order needs the bodies' states. Only what is
// marked dirty or not yet made is built again.
void PhysicsWorld::Rebuild() {
    if (structureDirty_) ResolveOwners();
    for (auto& b : bodies_)
        if (b->dirty) RebuildBody(*b);
    // Filled afresh each time, since a collider may have gained or lost a body or stopped being a
    // trigger. Solid colliders of a body stay out, because they live in its shape.
    standalone_.clear();
    for (auto& c : colliders_) {
        if (c->owner && !c->trigger) continue;
        if (c->objectDirty || c->shapeDirty || !c->object) RebuildStandalone(*c);
        standalone_.push_back(c.get());
    }
    writeOrder_.clear();
    for (auto& b : bodies_) {
        const Transform& t = b->component->transform();
        b->depth = DepthOf(t);
        b->parentBody = nullptr;
        // Stops at the first ancestor whose body is in the world's list; FinishStep uses the link
        // to see whether a body was carried along.
        for (const Transform* p = t.parent(); p && !b->parentBody; p = p->parent())
            if (auto* rb = p->gameObject().GetComponent<Rigidbody>(); rb && rb->state_)
                b->parentBody = rb->state_;
        writeOrder_.push_back(b.get());
    }
    // Writing a parent's transform moves its children, so the children have to be written after
    // it. The stable sort keeps bodies of equal depth in the order they were added, which makes
    // the order repeatable.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
    for (auto& j : joints_)
        if (!j->constraint) AttachJoint(*j);
    for (auto& c : cloths_)
        if (!c->built) BuildCloth(*c);
    // Cleared last, because DetachJoint and ResolveOwners set it again during this very pass and
    // what they asked for has been done by now.
    rebuildNeeded_ = false;
}

// Takes in what code did to the body's object since the world last looked: a new pose, a new
// scale, or colliders on child objects moved relative to the body.
void PhysicsWorld::CheckBody(BodyState& b) {
    const Transform& t = b.component->transform();
    const uint64_t version = t.worldVersion();
    if (version != b.stamp) {
        b.stamp = version;
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        // A new version alone does not prove a move, as the scale may be all that changed. So the
        // pose is compared with the one last written or taken in, and a body that has not moved is
        // neither moved nor woken.
        if (p != b.writtenPosition || q != b.writtenRotation) {
            // Moved by code: put the body there. A kinematic body gets the velocity of the move.
            b.writtenPosition = p;
            b.writtenRotation = q;
            btRigidBody& body = *b.body;
            const btTransform pose(ToBt(q), ToBt(p));
            if (UsablePose(pose, nullptr, b.component)) {
                body.setWorldTransform(pose);
                // For a kinematic body the interpolation transform stays at the old pose, and
                // Bullet works out the velocity from the difference: a move of 0.1 in a step of
                // 0.02 seconds gives 5 units per second. For other bodies a move by code is a jump
                // and must not count as speed.
                if (!b.component->isKinematic_) body.setInterpolationWorldTransform(pose);
                body.activate(true);
                // A ray cast may come before the next step, so the bounds have to follow at once.
                if (b.inWorld) world_->updateSingleAabb(&body);
            }
        }
        const Vector3 scale = t.lossyScale();
        for (ColliderState* c : b.colliders) {
            if (!c->ownerObject) {
                // All ones marks the collider as not looked at, which makes the loop below check
                // its scale and its place relative to the body.
                c->stamp = ~uint64_t{0};
            } else if (scale != c->scale) {
                // The sizes are built into the shape, so a new scale needs a new shape;
                // SyncTransforms runs Rebuild a second time for this.
                c->shapeDirty = true;
                b.dirty = true;
                rebuildNeeded_ = true;
            }
        }
    }
    for (ColliderState* c : b.colliders) {
        if (c->ownerObject) continue;
        const Transform& ct = c->component->transform();
        const uint64_t v = ct.worldVersion();
        if (v == c->stamp) continue;
        c->stamp = v;
        if (ct.lossyScale() != c->scale) {
            c->shapeDirty = true;
            b.dirty = true;
            rebuildNeeded_ = true;
            continue;
        }
        const btTransform local = LocalPoseOf(b, *c);
        // A collider that just rides along with its body keeps its local pose and costs nothing
        // more. c->local has to stay equal to the compound's copy, because Contains reads it.
        if (b.compound && !(local == c->local)) {
            c->local = local;
            b.compound->updateChildTransform(c->childIndex, local, true);
            if (b.inWorld) world_->updateSingleAabb(b.body.get());
        }
    }
}

// Does for a static collider or a trigger what CheckBody does for a body. A new scale ends the
// check early, because RebuildStandalone sets the pose as well.
void PhysicsWorld::CheckStandalone(ColliderState& c) {
    const Transform& t = c.component->transform();
    const uint64_t version = t.worldVersion();
    if (version == c.stamp) return;
    c.stamp = version;
    if (t.lossyScale() != c.scale) {
        c.shapeDirty = true;
        rebuildNeeded_ = true;
        return;
    }
    btCollisionObject& o = *c.object;
    const btTransform pose = WorldPoseOf(*c.component);
    if (pose == o.getWorldTransform() || !UsablePose(pose, c.component, nullptr)) return;
    // Called before the move, while the pairs still name what rests on the collider at its old
    // place. Triggers hold nothing up, so their neighbours may sleep on.
    if (!c.owner && !c.trigger) WakePairsOf(o);
    o.setWorldTransform(pose);
    world_->updateSingleAabb(&o);
}

// Brings Bullet's world up to date with the scene. Pending rebuilds come first, so that the checks
// work on current owners and on objects that exist.
void PhysicsWorld::SyncTransforms() {
    if (structureDirty_ || rebuildNeeded_) Rebuild();
    // A body marked dirty is passed over, as the Rebuild below takes its pose from the transform
    // anyway.
    for (BodyState* b : writeOrder_)
        if (!b->dirty) CheckBody(*b);
    for (ColliderState* c : standalone_) CheckStandalone(*c);
    // Scale changes found above rebuild shapes now, before anything looks at them.
    if (rebuildNeeded_) Rebuild();
}

// --- the step ----------------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    // The negated comparison also turns away NaN; damping divides by the step, so zero must not
    // get through.
    if (!(dt > 0.0f)) return;
    // BulletDamping depends on the step length, so a new length means new factors for every body.
    if (dt != dampingStep_) {
        dampingStep_ = dt;
        for (auto& b : bodies_) ApplySettings(*b);
    }
    PrepareStep(dt);
    // With 0 substeps Bullet takes one step of exactly dt and keeps no remainder of time from call
    // to call.
    world_->stepSimulation(dt, 0, dt);
    CollectDistanceCache(dt);
    // Poses are written back before the callbacks go out, so that game code finds the objects
    // where this step left them.
    FinishStep();
    CollectContacts();
    DeliverEvents();
}

void PhysicsWorld::CollectDistanceCache(float dt) {
    btSparseSdf<3>& cache = world_->getWorldInfo().m_sparsesdf;
    // While the cache is empty the clock stands still. At a step of 0.02 seconds the cells are
    // cleared out about once every 50 steps.
    if (cache.ncells == 0) return;
    distanceCacheClock_ += dt;
    if (distanceCacheClock_ < kDistanceCacheEvery) return;
    distanceCacheClock_ = 0;
    cache.GarbageCollect(kDistanceCacheLife);
}

// Has to run before the shape is freed, as the cache knows shapes by their address. A null shape
// or an empty cache needs no work.
void PhysicsWorld::ForgetShape(const btCollisionShape* shape) {
    // A new shape may be made at the same address: its distances are not the old one's.
    btSparseSdf<3>& cache = world_->getWorldInfo().m_sparsesdf;
    // (Bullet leaves its count of cells as it was: it is kept right here.)
    if (shape && cache.ncells > 0)
        cache.ncells -= cache.RemoveReferences(const_cast<btCollisionShape*>(shape));
}

// Counts the cells by walking the chains of the hash table instead of trusting ncells, so the
// result does not depend on the count kept in ForgetShape.
int PhysicsWorld::clothDistanceCells() const {
    int cells = 0;
    for (int i = 0; i < world_->getWorldInfo().m_sparsesdf.cells.size(); ++i)
        for (const auto* c = world_->getWorldInfo().m_sparsesdf.cells[i]; c; c = c->next) ++cells;
    return cells;
}

// Syncs the scene, notes what the bodies were like before the step, and applies wind and pinning
// to the cloths. FinishStep and CollectContacts read the notes.
void PhysicsWorld::PrepareStep(float dt) {
    SyncTransforms();
    for (BodyState* b : writeOrder_) {
        if (!b->inWorld) continue;
        const btRigidBody& body = *b->body;
        b->activeBefore = body.isActive();
        // The solver changes the velocity when bodies meet, so the speed they met at has to be
        // kept now for Collision::relativeVelocity.
        b->velocityBefore = body.getLinearVelocity();
        if (b->component->constraints_ != RigidbodyConstraints::None)
            b->frozenPose = body.getWorldTransform();
    }
    for (auto& owned : cloths_) {
        ClothState& c = *owned;
        if (!c.body) continue;
        Cloth& cloth = *c.component;
        Vector3 a = cloth.externalAcceleration;
        const Vector3& r = cloth.randomAcceleration;
        // Random numbers are drawn only for a cloth that has gusts, so a cloth without them leaves
        // the game's random sequence as it was. The braces fix the order of the draws as x, y, z.
        if (r != Vector3::zero())
            a += Vector3{Random::Range(-r.x, r.x), Random::Range(-r.y, r.y), Random::Range(-r.z, r.z)};
        if (a != Vector3::zero()) {
            // Acceleration times the step is a change of velocity: 5 units per second squared over
            // 0.02 seconds adds 0.1. Gravity is not included, since Bullet adds it itself.
            c.body->addVelocity(ToBt(a * dt));
            c.body->activate(true);
        }
        const Transform& t = cloth.transform();
        // The pinned nodes are moved only when the object's transform has changed; having no mass,
        // they stay put otherwise.
        if (t.worldVersion() != c.stamp) {
            // The pinned edge goes where the object is.
            c.stamp = t.worldVersion();
            const Matrix4x4& m = t.localToWorldMatrix();
            for (size_t i = 0; i < c.pinnedNodes.size(); ++i) {
                btSoftBody::Node& n = c.body->m_nodes[c.pinnedNodes[i]];
                n.m_x = ToBt(m.MultiplyPoint3x4(c.pinnedLocal[i]));
                // m_q is the node's previous position. Bullet takes speed from the difference
                // between the two, so setting both keeps the jump from flinging the cloth.
                n.m_q = n.m_x;
            }
            c.body->activate(true);
        }
    }
}

// Writes the simulated poses to the transforms, parents before children, and then the cloth nodes
// to their meshes. Kinematic bodies are left out, because they follow their transforms and not the
// other way round.
void PhysicsWorld::FinishStep() {
    for (BodyState* b : writeOrder_) {
        b->written = false;
        if (!b->inWorld || b->component->isKinematic_) continue;
        btRigidBody& body = *b->body;
        // Asleep, it has not moved; but a body below one that was written back has been carried
        // along by its transform and is put back where it is.
        const bool carried = b->parentBody && b->parentBody->written;
        // activeBefore covers the body that fell asleep during this step: it may still have moved
        // and is written one last time.
        if (!b->activeBefore && !body.isActive() && !carried) continue;
        b->written = true;
        const RigidbodyConstraints frozen = b->component->constraints_;
        if (frozen != RigidbodyConstraints::None) {
            // Frozen axes hold exactly, whatever rounding the solver and the integration did.
            btTransform pose = body.getWorldTransform();
            const btVector3& before = b->frozenPose.getOrigin();
            btVector3 origin = pose.getOrigin();
            if (HasAny(frozen, RigidbodyConstraints::FreezePositionX)) origin.setX(before.x());
            if (HasAny(frozen, RigidbodyConstraints::FreezePositionY)) origin.setY(before.y());
            if (HasAny(frozen, RigidbodyConstraints::FreezePositionZ)) origin.setZ(before.z());
            pose.setOrigin(origin);
            // The rotation is put back only when all three axes are frozen. With one or two
            // frozen, the angular factor alone holds them.
            if ((frozen & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation)
                pose.setBasis(b->frozenPose.getBasis());
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
            body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
        }
        Transform& t = b->component->transform();
        const btTransform& pose = body.getWorldTransform();
        // This sets the world pose, so a child body ends up where Bullet has it even though its
        // parent's write has just carried it along.
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // The new version and the pose as the transform gives it back are recorded, not Bullet's
        // own numbers. Rounding in the transform would otherwise look to CheckBody like a move
        // made by code.
        b->stamp = t.worldVersion();
        b->writtenPosition = t.position();
        b->writtenRotation = t.rotation();
        // Colliders on child objects were carried along by the write; with their stamps renewed,
        // CheckBody does not look at them for it.
        for (ColliderState* c : b->colliders)
            if (!c->ownerObject) c->stamp = c->component->transform().worldVersion();
    }
    for (auto& owned : cloths_) {
        ClothState& c = *owned;
        MeshFilter* filter = c.meshFilter.get();
        if (!c.body || !filter) continue;
        Mesh& mesh = filter->mesh();
        // If the mesh has been given a different number of vertices since the cloth was built, the
        // table of nodes no longer fits and nothing is written.
        if (mesh.vertices.size() != c.nodeOfVertex.size()) continue;
        // The nodes are simulated in world coordinates and the mesh is kept in the object's own.
        // Vertices that were sewn together read the same node, so no gap can open between them.
        const Matrix4x4 toLocal = c.component->transform().worldToLocalMatrix();
        for (size_t v = 0; v < c.nodeOfVertex.size(); ++v)
            mesh.vertices[v] = toLocal.MultiplyPoint3x4(FromBt(c.body->m_nodes[c.nodeOfVertex[v]].m_x));
        mesh.RecalculateNormals();
        mesh.RecalculateBounds();
    }
}

// Gathers Bullet's contact points into one Touch per pair of colliders, then compares the pairs
// with the sorted keys of the step before. A pair that was not touching then and has begun now
// becomes an event; a pair that goes on touching stays silent.
void PhysicsWorld::CollectContacts() {
    touches_.clear();
    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold for a pair that is merely near, so having one does not mean that
        // the two touch.
        if (points == 0) continue;
        const auto* ta = static_cast<const ObjectTag*>(m->getBody0()->getUserPointer());
        const auto* tb = static_cast<const ObjectTag*>(m->getBody1()->getUserPointer());
        if (!ta || !tb) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            ColliderState* a = ColliderOf(*ta, p.m_index0);
            ColliderState* b = ColliderOf(*tb, p.m_index1);
            if (!a || !b || a == b) continue;
            const bool trigger = a->trigger || b->trigger;
            // A trigger begins only when the surfaces really meet, at distance 0 or less. Between
            // solid colliders a gap of 0.0005 is enough, and so is a wider one if the solver has
            // pushed.
            const bool begun = trigger ? p.getDistance() <= 0
                                       : (p.getDistance() <= kTouchDistance || p.getAppliedImpulse() > 0);
            const uint64_t key = PairKey(a->id, b->id);
            // One pair of colliders can show up several times, with several points or manifolds;
            // one point that has begun is enough for the whole pair.
            auto it =
                std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.key == key; });
            if (it != touches_.end())
                it->begun = it->begun || begun;
            else
                touches_.push_back({key, a, b, begun, m});
        }
    }

    nextTouching_.clear();
    events_.clear();
    for (const Touch& t : touches_) {
        const bool was = std::binary_search(touching_.begin(), touching_.end(), t.key);
        // A gap of 0.005 does not start a contact between solid colliders unless the solver
        // pushes, but it does keep one going that had begun. The pair is forgotten only once no
        // contact point is left, and can then begin again.
        if (!was && !t.begun) continue;
        nextTouching_.push_back(t.key);
        if (was) continue;
        Event& e = events_.emplace_back();
        // The event holds the components and ids and not the states, since a callback may remove a
        // collider and free its state before the event is delivered.
        e.a = t.a->component;
        e.b = t.b->component;
        e.idA = t.a->id;
        e.idB = t.b->id;
        e.trigger = t.a->trigger || t.b->trigger;
        auto velocity = [](const ColliderState& c) {
            if (!c.owner || !c.owner->inWorld) return Vector3{};
            const btRigidBody& body = *c.owner->body;
            // A kinematic body's velocity is worked out by Bullet inside the step, so the present
            // value belongs to this move. For a dynamic body that value already includes the
            // impact, so the one noted before is used. No body means no velocity.
            return FromBt(c.owner->component->isKinematic_ ? body.getLinearVelocity()
                                                           : c.owner->velocityBefore);
        };
        e.velocityA = velocity(*t.a);
        e.velocityB = velocity(*t.b);
        const auto* ta = static_cast<const ObjectTag*>(t.manifold->getBody0()->getUserPointer());
        const auto* tb = static_cast<const ObjectTag*>(t.manifold->getBody1()->getUserPointer());
        for (int k = 0; k < t.manifold->getNumContacts() && e.contactCount < Collision::MaxContacts; ++k) {
            const btManifoldPoint& p = t.manifold->getContactPoint(k);
            // Two bodies made of several colliders share one manifold, so points that belong to
            // other pairs of their colliders are passed over.
            if (ColliderOf(*ta, p.m_index0) != t.a || ColliderOf(*tb, p.m_index1) != t.b) continue;
            e.contacts[e.contactCount++] = {
                FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5)),
                FromBt(p.m_normalWorldOnB), static_cast<float>(p.getDistance())};
        }
    }
    // The binary search in the next step needs the keys sorted.
    std::sort(nextTouching_.begin(), nextTouching_.end());
    touching_.swap(nextTouching_);
}

void PhysicsWorld::DeliverEvents() {
    // Callbacks may hide, show or destroy anything: a side is told only while its collider is still
    // in the world (not hidden meanwhile), and each receiving object only while it is active.
    auto live = [](const Collider& c, uint32_t id) { return c.state_ && c.state_->id == id; };
    // Each event is told to both sides in turn, and each side hears it from its own point of view.
    for (size_t i = 0; i < events_.size(); ++i) {
        const Event& e = events_[i];
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? e.a : e.b).get();
            Collider* other = (side == 0 ? e.b : e.a).get();
            // The receiving collider has to be in the world under the same id as when it touched.
            // The other one only has to exist, so a collider that an earlier callback has hidden
            // is still reported.
            if (!self || !other || !live(*self, side == 0 ? e.idA : e.idB)) continue;
            // Looked up again for each event and side, because callbacks may have removed or
            // re-parented a body since the step.
            Rigidbody* selfBody = self->attachedRigidbody();
            Rigidbody* otherBody = other->attachedRigidbody();
            GameObject* receivers[2] = {&self->gameObject(), selfBody ? &selfBody->gameObject() : nullptr};
            // A body on the collider's own object is the same receiver and must be told only once.
            if (receivers[1] == receivers[0]) receivers[1] = nullptr;
            if (e.trigger) {
                for (GameObject* o : receivers)
                    if (o) Send(*o, [&](Component& c) { c.OnTriggerEnter(*other); });
                continue;
            }
            Collision collision;
            collision.collider = other;
            collision.rigidbody = otherBody;
            collision.gameObject = otherBody ? &otherBody->gameObject() : &other->gameObject();
            collision.thisCollider = self;
            // If side 0 fell at (0, -3, 0) onto something static, it is told (0, -3, 0) and the
            // static side (0, 3, 0).
            collision.relativeVelocity = side == 0 ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
            for (int k = 0; k < e.contactCount; ++k) {
                const EventContact& c = e.contacts[k];
                // Bullet's normal points from the second body to the first, which is towards the
                // receiver on side 0. For side 1 it is turned round, so that it points from the
                // other collider to the receiver there too.
                collision.AddContact({c.point, side == 0 ? c.normalOnB : -c.normalOnB, c.distance});
            }
            for (GameObject* o : receivers)
                if (o) Send(*o, [&](Component& c) { c.OnCollisionEnter(collision); });
        }
    }
    events_.clear();
}

// --- ray casts ---------------------------------------------------------------------------------------

namespace {
// Keeps the nearest hit that passes the trigger, layer and inside tests. Returning the closest
// fraction unchanged rejects a hit and leaves the search as it was, so a rejected collider does
// not hide what lies behind it.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* world = nullptr;
    btVector3 from{0, 0, 0};
    int layerMask = 0;
    bool hitTriggers = false;
    ColliderState* best = nullptr;
    btVector3 normal{0, 0, 0};

    // A coarse test by group before any shape is looked at. Cloth is not hit by rays, and a body
    // without colliders has nothing to hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const int group = proxy->m_collisionFilterGroup;
        if (group & (kCloth | kShapeless)) return false;
        if (!hitTriggers && (group & (kStaticTrigger | kBodyTrigger))) return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const auto* tag = static_cast<const ObjectTag*>(r.m_collisionObject->getUserPointer());
        if (!tag) return m_closestHitFraction;
        // For a compound shape this field holds the child's index; without shape info, -1 makes
        // ColliderOf go by the tag or the only collider.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* c = ColliderOf(*tag, child);
        if (!c || (c->trigger && !hitTriggers)) return m_closestHitFraction;
        const int layer = c->component->gameObject().layer();
        // The mask is shifted as unsigned so that layer 31, the sign bit, works like the others. A
        // mask of ~(1 << 2) gives 0 for layer 2 and 1 for the rest. An object on a layer outside 0
        // to 31 is not hit.
        if (layer < 0 || layer > 31 || !((static_cast<unsigned>(layerMask) >> layer) & 1u))
            return m_closestHitFraction;
        if (world->Contains(*c, from)) return m_closestHitFraction;  // it leaves that one
        // Shortens the ray for the rest of the search, so that only something nearer can replace
        // this hit.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        // Some shapes report the normal in their own axes, and those are turned by the object's
        // rotation.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// Whether the point is strictly inside the shape; a point right on the surface counts as outside.
// It uses the poses Bullet holds and not the transforms, so it agrees with the world the ray is
// cast against.
bool PhysicsWorld::Contains(const ColliderState& c, const btVector3& point) const {
    if (!c.shape) return false;
    btTransform pose;
    if (c.object && (c.trigger || !c.owner)) {
        pose = c.object->getWorldTransform();
    } else if (c.owner) {
        pose = c.owner->body->getWorldTransform();
        // Without a compound the shape sits exactly at the body's pose and c.local is not used.
        if (c.owner->compound) pose = pose * c.local;
    } else {
        return false;
    }
    // Into the shape's own coordinates; the scale is already in the shape's sizes.
    const btVector3 p = pose.invXform(point);
    switch (c.shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape&>(*c.shape).getRadius();
            return p.length2() < r * r;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(*c.shape).getHalfExtentsWithMargin();
            return btFabs(p.x()) < h.x() && btFabs(p.y()) < h.y() && btFabs(p.z()) < h.z();
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE:
            // A hull without planes cannot be judged, and the loop below would call every point
            // inside it.
            if (c.planes.empty()) return false;
            for (const btVector3& plane : c.planes)
                if (plane.dot(p) + plane[3] >= 0) return false;
            return true;
        default:
            return false;  // a triangle mesh has no inside
    }
}

// Casts from a little behind the origin and turns the result back into a distance from the origin
// itself. `hit` may be null when only the answer matters, and it is left untouched when nothing is
// found.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           RaycastHit* hit, QueryTriggerInteraction triggers, bool bringInMoved) {
    // Also turns away a NaN distance; infinity passes and is cut to MaxRayDistance below.
    if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0.0f)) return false;
    const float length = direction.magnitude();
    if (!(length > 1e-12f)) return false;
    if (bringInMoved) SyncTransforms();
    // With length 1 the direction can be multiplied by distances, so the caller's vector may have
    // any usable length.
    const Vector3 d = direction / length;
    const float distance = std::min(maxDistance, Physics::MaxRayDistance);
    RayCallback callback;
    callback.world = this;
    callback.from = ToBt(origin - d * kRayBackoff);
    callback.layerMask = layerMask;
    callback.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    callback.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_->rayTest(callback.from, ToBt(origin + d * distance), callback);
    if (!callback.best) return false;
    if (hit) {
        // The fraction counts from the start behind the origin. For a distance of 10 the ray is
        // 10.01 long, so a hit at fraction 0.5 is 5.005 along it and 4.995 from the origin. A hit
        // within the first centimetre comes out negative and is reported as 0.
        const float along =
            static_cast<float>(callback.m_closestHitFraction) * (distance + kRayBackoff) - kRayBackoff;
        hit->distance = std::max(0.0f, along);
        hit->point = origin + d * hit->distance;
        hit->normal = FromBt(callback.normal).normalized();
        hit->collider = callback.best->component;
        hit->rigidbody = callback.best->owner ? callback.best->owner->component : nullptr;
    }
    return true;
}

// --- cloth -------------------------------------------------------------------------------------------

void PhysicsWorld::BuildCloth(ClothState& c) {
    // Set before anything can go wrong, so that a cloth without a mesh warns once and is not tried
    // again at every Rebuild.
    c.built = true;
    Cloth& cloth = *c.component;
    auto* filter = cloth.GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh || filter->sharedMesh->vertices.empty()) {
        Log::Warning("The cloth on \"" + cloth.gameObject().name() + "\" has no mesh");
        return;
    }
    c.meshFilter = filter;
    Mesh& mesh = filter->mesh();
    // The simulation overwrites the mesh's vertices, so the first shape is kept on the component,
    // which outlives the state. A cloth that is hidden and shown again starts from that shape and
    // not from its last folds.
    if (cloth.restVertices_.empty()) cloth.restVertices_ = mesh.vertices;
    mesh.vertices = cloth.restVertices_;
    mesh.MarkDynamic();
    const std::vector<Vector3>& rest = cloth.restVertices_;

    // Sew vertices that share a place into one node.
    std::vector<int> order(rest.size());
    // Sorting the vertex numbers by position brings vertices at the same place next to each other.
    // Ties go by number, so the first of each group is its lowest vertex. Only exactly equal
    // coordinates count as the same place.
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    auto less = [&](int a, int b) {
        const Vector3 &p = rest[static_cast<size_t>(a)], &q = rest[static_cast<size_t>(b)];
        if (p.x != q.x) return p.x < q.x;
        if (p.y != q.y) return p.y < q.y;
        if (p.z != q.z) return p.z < q.z;
        return a < b;
    };
    std::sort(order.begin(), order.end(), less);
    c.nodeOfVertex.assign(rest.size(), 0);
    std::vector<int> firstVertexOfNode;
    // Four vertices at x = 1, 0, 1, 2 sort as 1, 0, 2, 3. Vertex 1 opens node 0, vertices 0 and 2
    // share node 1, and vertex 3 gets node 2, so nodeOfVertex is {1, 0, 1, 2}.
    for (size_t i = 0; i < order.size(); ++i) {
        const auto v = static_cast<size_t>(order[i]);
        if (i == 0 || rest[v] != rest[static_cast<size_t>(order[i - 1])])
            firstVertexOfNode.push_back(order[i]);
        c.nodeOfVertex[v] = static_cast<int>(firstVertexOfNode.size()) - 1;
    }
    // Nodes in the order of their first vertex, so that the layout does not depend on positions.
    std::vector<int> renumber(firstVertexOfNode.size());
    {
        // In the same example the nodes begin at vertices 1, 0 and 3, so nodes 0 and 1 change
        // places and nodeOfVertex becomes {0, 1, 0, 2}.
        std::vector<int> byVertex(firstVertexOfNode.size());
        for (size_t n = 0; n < byVertex.size(); ++n) byVertex[n] = static_cast<int>(n);
        std::sort(byVertex.begin(), byVertex.end(), [&](int a, int b) {
            return firstVertexOfNode[static_cast<size_t>(a)] < firstVertexOfNode[static_cast<size_t>(b)];
        });
        for (size_t i = 0; i < byVertex.size(); ++i)
            renumber[static_cast<size_t>(byVertex[i])] = static_cast<int>(i);
        for (int& n : c.nodeOfVertex) n = renumber[static_cast<size_t>(n)];
    }
    const size_t nodes = firstVertexOfNode.size();
    // Bullet simulates the nodes in world coordinates, so the object's scale and pose go into
    // their starting places, and with them into the rest lengths of the links.
    const Matrix4x4& toWorld = cloth.transform().localToWorldMatrix();
    std::vector<btVector3> positions(nodes);
    // Equal shares to begin with; setTotalMass below brings them to the cloth's mass.
    std::vector<btScalar> masses(nodes, btScalar(1));
    for (size_t v = 0; v < rest.size(); ++v)
        positions[static_cast<size_t>(c.nodeOfVertex[v])] = ToBt(toWorld.MultiplyPoint3x4(rest[v]));

    auto body = std::make_unique<btSoftBody>(&world_->getWorldInfo(), static_cast<int>(nodes),
                                             positions.data(), masses.data());
    btSoftBody::Material* material = body->m_materials[0];
    material->m_kLST = std::clamp(cloth.stretchingStiffness, 0.0f, 1.0f);
    material->m_kAST = std::clamp(cloth.stretchingStiffness, 0.0f, 1.0f);
    std::vector<std::pair<int, int>> edges;
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
        const auto& t = mesh.triangles(sub);
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            int n[3];
            bool valid = true;
            for (int k = 0; k < 3; ++k) {
                const int v = t[i + static_cast<size_t>(k)];
                valid = valid && v >= 0 && static_cast<size_t>(v) < rest.size();
                n[k] = valid ? c.nodeOfVertex[static_cast<size_t>(v)] : 0;
            }
            // A triangle with two corners sewn together has no area and would link a node to
            // itself. One with an index out of range is left out too.
            if (!valid || n[0] == n[1] || n[1] == n[2] || n[0] == n[2]) continue;
            body->appendFace(n[0], n[1], n[2]);
            // The smaller node comes first, so the edge two triangles share, say (3, 1) and (1,
            // 3), is stored as (1, 3) both times. After sorting, the duplicate goes; linked twice,
            // inner edges would be stiffer than those on the border.
            for (int k = 0; k < 3; ++k)
                edges.emplace_back(std::min(n[k], n[(k + 1) % 3]), std::max(n[k], n[(k + 1) % 3]));
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (const auto& [a, b] : edges) body->appendLink(a, b);
    // A material of its own lets folding be softer than stretching.
    btSoftBody::Material* bending = body->appendMaterial();
    bending->m_kLST = std::clamp(cloth.bendingStiffness, 0.0f, 1.0f);
    bending->m_kAST = bending->m_kLST;
    // Adds links between nodes that are two links apart, which resist folding at the node between
    // them. The links along the edges have to be there already.
    body->generateBendingConstraints(2, bending);
    body->m_cfg.kDP = std::clamp(cloth.damping, 0.0f, 1.0f);
    body->m_cfg.piterations = 4;
    // Shares the mass out before pinning, so pinned nodes take their part with them: 10 nodes of a
    // cloth of mass 1 get 0.1 each, and with 2 of them pinned 0.8 is left to move.
    body->setTotalMass(std::max(cloth.mass, Rigidbody::MinimumMass), false);

    c.pinnedNodes.clear();
    c.pinnedLocal.clear();
    for (int v : cloth.pinnedVertices) {
        // Numbers that fit no vertex are passed over.
        if (v < 0 || static_cast<size_t>(v) >= rest.size()) continue;
        const int n = c.nodeOfVertex[static_cast<size_t>(v)];
        // Several listed vertices may be sewn into one node, which is pinned once.
        if (std::find(c.pinnedNodes.begin(), c.pinnedNodes.end(), n) != c.pinnedNodes.end()) continue;
        // Mass zero makes the node immovable for Bullet; PrepareStep moves it along with the
        // object, using the place kept in pinnedLocal.
        body->setMass(n, 0);
        c.pinnedNodes.push_back(n);
        c.pinnedLocal.push_back(rest[static_cast<size_t>(v)]);
    }
    world_->addSoftBody(body.get(), kCloth, MaskOf(kCloth));
    c.body = std::move(body);
    // The nodes were placed with the present transform, so the next step need not set the pinned
    // ones again.
    c.stamp = cloth.transform().worldVersion();
}

}  // namespace detail
}  // namespace engine
