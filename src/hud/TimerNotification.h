// The time-bonus notices beside the countdown; applies every time bonus of the game to the countdown.
#pragma once

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/UI.h"

namespace icefloe {

class Timer;

class TimerNotification : public engine::Component {
  public:
    engine::Ref<engine::GameObject> TimerNotificationPanel;
    engine::Ref<engine::Text> AdditionTxt;
    engine::Ref<engine::GameObject> TimerPanel;
    engine::Ref<Timer> TimeLeft;
    engine::Ref<engine::Animator> TimerNoti;

    // Looks TimerNoti up before any Start of the scene runs (the countdown reads it in its Start).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Notify();
    void NotifyMore();
    void NotifyLess();
    void NotifyHurry();
    engine::Sequence ActivateTimerPanel();

  private:
    void AddTime(float seconds, const char* notice);
};

}  // namespace icefloe
