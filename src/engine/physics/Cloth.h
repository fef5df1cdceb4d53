// Cloth: the mesh of the MeshFilter on the same object, simulated as a soft body (a flag, a sail).
// Every physics step moves its vertices and writes them back to the filter's own mesh, in the
// object's coordinates, for the renderer. Vertices at the same place are sewn together, so a
// flat-shaded mesh stays in one piece.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

namespace detail {
struct ClothState;
class PhysicsWorld;
}  // namespace detail

class Cloth final : public Component {
  public:
    ~Cloth() override;

    // World axes, units per second squared, on top of gravity: a steady wind...
    Vector3 externalAcceleration;
    // ...and gusts drawn every step from the game's random source, each axis between -value and
    // +value.
    Vector3 randomAcceleration;

    // The following are read when the cloth comes into the world (when its object is shown).
    // Vertices that stay where the object holds them (the edge on the pole).
    std::vector<int> pinnedVertices;
    float mass = 1.0f;                 // of the whole cloth
    float stretchingStiffness = 1.0f;  // 0 to 1
    float bendingStiffness = 0.5f;     // 0 to 1
    float damping = 0.05f;             // 0 to 1

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class detail::PhysicsWorld;
    detail::ClothState* state_ = nullptr;  // while the cloth is in the world
    std::vector<Vector3> restVertices_;    // the mesh as it was first shown
};

}  // namespace engine
