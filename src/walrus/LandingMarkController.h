// Where a falling meteor will come down, shown before it does: a mark on the ice (or on the sea) under
// its flight, small and faint while the rock is high, growing and darkening as it comes, gone the moment
// it lands. On the meteor itself; `mark` is its child that shows the mark (meshes only, no collider).
//
// Every frame the rock's flight is followed ahead, step by physics step as its body will fly (gravity,
// drag), with a ray along each stretch of it; the first ground it meets is where it lands. The rays look
// at the world as the last physics step left it, so the physics of the level runs exactly as it would
// without the mark.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/physics/Physics.h"

namespace engine {
class MeshRenderer;
}  // namespace engine

namespace icefloe {

class LandingMarkController : public engine::Component {
  public:
    engine::Ref<engine::GameObject> mark;
    // What the flight can land on: the walrus is left out (he moves on; the mark stays on the ice).
    int groundMask = engine::Physics::DefaultRaycastLayers;
    // How far ahead the flight is followed, in seconds of game time.
    float lookAhead = 6.0f;
    // The mark's scale across the ground at impact, and the share of it it starts from.
    float size = 1.0f;
    float smallest = 0.3f;
    // The opacity of the mark's parts as the rock comes down: from the first to the second.
    float faintest = 0.3f;
    float darkest = 0.9f;

    // What the last look found (for the tests): whether the mark is shown, where, how far through the
    // fall, and how soon the rock lands.
    bool shown = false;
    engine::Vector3 landing;
    float progress = 0.0f;
    float timeToLand = 0.0f;
    bool landed = false;

    void Start() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Where the rock, its centre at `position` with `velocity`, first meets the ground within
    // `lookAhead` seconds (its underside, that is): false if it does not. `time` is how soon.
    bool FindLanding(engine::Vector3 position, engine::Vector3 velocity, engine::Vector3& point,
                     engine::Vector3& normal, float& time) const;

  private:
    void Hide();
    // The mark's meshes, whose opacity follows the fall.
    std::vector<engine::Ref<engine::MeshRenderer>> parts_;
    // The sea's resting height and how far its waves rise above it, when there is a sea.
    bool hasSea_ = false;
    float seaLevel_ = 0.0f;
    float waveTop_ = 0.0f;
    // The radius of the rock's sphere.
    float radius_ = 0.0f;
    // The longest time to land seen: the fall's start.
    float fallTime_ = 0.0f;
};

}  // namespace icefloe
