// The level's countdown: frozen for the start, then counting down, red and enlarged in the last
// seconds, announcing "TimeOver" when the time is used up. Also holds the game's shared waits.
#pragma once

#include "core/SharedWaits.h"
#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/UI.h"

namespace icefloe {

class Timer : public engine::Component {
  public:
    // The shared waits in game time (core/SharedWaits.h).
    static inline const engine::WaitForSeconds& meteorTime = SharedWaits::meteorTime;
    static inline const engine::WaitForSeconds& longTime = SharedWaits::longTime;
    static inline const engine::WaitForSeconds& shortTime = SharedWaits::shortTime;

    engine::Ref<engine::Text> TimerTxt;
    float timer = 30.0f;
    float timerSpeed = 1.0f;
    bool timerRuns = false;
    engine::Ref<engine::Animator> TimerNoti;
    float timeRound = 0.0f;

    void Start() override;
    void Update() override;
    void ToggleTimer();
    engine::Sequence StartAfterFreeze();
    // The level is over: the countdown stops for good; no start freeze or minigame that ends later
    // sets it running again.
    void StopForGood();
    bool stoppedForGood() const { return stoppedForGood_; }

  private:
    bool tickTockStarted_ = false;
    bool stoppedForGood_ = false;
};

}  // namespace icefloe
