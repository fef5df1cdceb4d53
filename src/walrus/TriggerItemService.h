// Everything the walrus runs into: items, girl walruses, the sea, the sea floor and the flag island,
// told apart by the tag of the trigger it enters. Announces each pickup on the event bus and changes the
// walrus (fatter, heavier, a longer tail).
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Sequence.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace icefloe {

class TriggerItemService : public engine::Component {
  public:
    float SlideSpeed = 0.0f;  // grows 1.5 times with every speed item
    engine::Ref<engine::GameObject> Tail;
    engine::Ref<engine::Rigidbody> rb;
    float growthCoefficient = 1.0f;
    float originalTailYScale = 0.0f;  // the tail's length (its z scale) when the level started

    // Angular drag never drops below this, however many fish and long items the walrus takes.
    static constexpr float MinAngularDrag = 0.0f;
    // Each speed item makes the walrus's own slide force 1.5 times stronger, up to this many times the
    // force it started the level with (two speed items' worth).
    static constexpr float MaxSlideSpeedUp = 2.25f;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Hides the walrus (the object carrying this component).
    void DisableWalrus();
    // Takes the fatter size at once and holds it for 6 s of game time.
    engine::Sequence FattenWalrusSmoothly(float fatIndex);

  private:
    void LowerAngularDrag(float by);
    void SpeedUpWalrus();
    float startSlideSpeed_ = 0.0f;
};

}  // namespace icefloe
