// One mini girl walrus of the minigame rain: falls straight down at a constant speed, spinning, and is
// gone when she reaches the sea floor.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Resources.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace icefloe {

class MiniGirlController : public engine::Component {
  public:
    const engine::Prefab* PoofItem = nullptr;
    engine::Ref<engine::Rigidbody> rb;

    // Degrees per second about her own z axis.
    static constexpr float SpinSpeed = 60.0f;
    static constexpr float FallSpeed = 6.0f;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    void SpawnPoof();
    // "SpawnPoof": sent by the walrus that catches her.
    bool OnMessage(std::string_view method) override;
};

}  // namespace icefloe
