#include "engine/PhysicsSystem.h"

namespace engine {

namespace {
// The world without bodies: the frame's fixed steps still run every FixedUpdate.
class EmptyPhysics final : public PhysicsSystem {
public:
    void Step(float) override {}
};
}  // namespace

std::unique_ptr<PhysicsSystem> CreatePhysicsSystem() { return std::make_unique<EmptyPhysics>(); }

}  // namespace engine
