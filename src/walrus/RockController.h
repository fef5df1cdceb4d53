// A rock (or a meteor): gone once it reaches the sea floor, by touching the floor or entering the
// trigger above it. A rock that strikes anything at meteor speed crashes through: from then on it
// passes through the ice and the walrus (its colliders become triggers) and sinks, keeping part of
// its speed, until it reaches the sea floor. So a meteor hits the walrus or the floe it falls on once
// and never piles up on the ice.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class RockController : public engine::Component {
  public:
    // Units per second of impact (the two bodies' speed against each other) from which a rock
    // crashes through what it hits; a rock pushed or dropped by the walrus stays far below it.
    float crashSpeed = 30.0f;
    // The part of its speed a rock keeps as it crashes through.
    float speedKept = 0.3f;
    bool crashed = false;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace icefloe
