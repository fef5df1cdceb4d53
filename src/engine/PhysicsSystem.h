// What the frame loop needs of the physics: one fixed step at a time.
#pragma once

#include <memory>

namespace engine {

class PhysicsSystem {
  public:
    virtual ~PhysicsSystem() = default;
    // One step of `dt` seconds: moves bodies whose transforms code has moved, steps the world, writes
    // the bodies back to their transforms and delivers trigger-enter and contact-enter callbacks.
    virtual void Step(float dt) = 0;
    // An object was moved under another parent: colliders may now belong to another rigid body.
    virtual void HierarchyChanged() {}
    // The cells of distances the cloths keep for the shapes they have come near (memory that lives
    // with the world, not with a scene).
    virtual int clothDistanceCells() const { return 0; }
};

// Made by the physics module.
std::unique_ptr<PhysicsSystem> CreatePhysicsSystem();

}  // namespace engine
