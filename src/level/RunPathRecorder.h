// Notes where the walrus is a few times a second (and whenever the score changes) into the run being
// recorded, so that a kept run can be shown beside a later one without playing it again. It only
// reads: the world, the random draws and the trace are the same with it or without it.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "level/ScoreService.h"
#include "walrus/WalrusController.h"

namespace icefloe {

class RunPathRecorder : public engine::Component {
  public:
    // The pose bits of a point of the path.
    static constexpr uint8_t InTheAir = 1;           // off the ground after a jump
    static constexpr uint8_t Frozen = 2;             // held still (the opening, after a minigame)
    static constexpr float Interval = 1.0f / 15.0f;  // level seconds between points

    engine::Ref<engine::GameObject> walrus;  // the body, which the path follows
    engine::Ref<engine::GameObject> tail;    // its length is the path's stretch
    engine::Ref<WalrusController> controller;
    engine::Ref<ScoreService> scoreService;

    void LateUpdate() override;

  private:
    float lastTime_ = -1.0f;
    int lastScore_ = -1;
};

}  // namespace icefloe
