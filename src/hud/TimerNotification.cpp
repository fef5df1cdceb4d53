/*
 * Answers time events by showing a notice panel and changing the countdown. The three bonus
 * handlers go through AddTime, which starts the panel sequence, sets the notice and adds the
 * seconds to the Timer. NotifyHurry shows the same panel but raises the timer's speed instead.
 */
#include "hud/TimerNotification.h"

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SharedWaits.h"
#include "level/Timer.h"

namespace icefloe {

void TimerNotification::Awake() {
    // Without a TimerPanel the lookup is skipped, and TimerNoti is handed on below with whatever
    // it already held.
    if (engine::GameObject* panel = TimerPanel.get()) TimerNoti = panel->GetComponent<engine::Animator>();
    // The countdown enlarges the same display in its last seconds: it gets the controller from here,
    // before it starts.
    if (Timer* countdown = TimeLeft.get()) countdown->TimerNoti = TimerNoti;
}

void TimerNotification::OnEnable() {
    EventManager::StartListening(events::TimeAdded, {this, &TimerNotification::Notify});
    EventManager::StartListening(events::TimeAddedMore, {this, &TimerNotification::NotifyMore});
    EventManager::StartListening(events::TimeAddedLess, {this, &TimerNotification::NotifyLess});
    EventManager::StartListening(events::TimeHurry, {this, &TimerNotification::NotifyHurry});
}

// Must list the same event and method pairs as OnEnable.
void TimerNotification::OnDisable() {
    EventManager::StopListening(events::TimeAdded, {this, &TimerNotification::Notify});
    EventManager::StopListening(events::TimeAddedMore, {this, &TimerNotification::NotifyMore});
    EventManager::StopListening(events::TimeAddedLess, {this, &TimerNotification::NotifyLess});
    EventManager::StopListening(events::TimeHurry, {this, &TimerNotification::NotifyHurry});
}

engine::Sequence TimerNotification::ActivateTimerPanel() {
    if (auto* a = TimerNoti.get()) a->SetBool("Bigger", true);
    if (auto* panel = TimerNotificationPanel.get()) panel->SetActive(true);
    co_await SharedWaits::shortTime;
    // Both references are fetched again, as their targets may have gone during the wait.
    if (auto* a = TimerNoti.get()) a->SetBool("Bigger", false);
    if (auto* panel = TimerNotificationPanel.get()) panel->SetActive(false);
}

void TimerNotification::AddTime(float seconds, const char* notice) {
    StartSequence(ActivateTimerPanel());
    if (auto* text = AdditionTxt.get()) text->SetText(notice);
    // A bonus of 5 takes a timer at 12 to 17; without a Timer only the notice appears.
    if (Timer* t = TimeLeft.get()) t->timer += seconds;
}

// The amount and its text are separate literals, so change them together.
void TimerNotification::Notify() {
    AddTime(5.0f, "+5 seconds");
}
void TimerNotification::NotifyMore() {
    AddTime(10.0f, "+10 seconds");
}
void TimerNotification::NotifyLess() {
    AddTime(2.0f, "+2 seconds");
}

void TimerNotification::NotifyHurry() {
    StartSequence(ActivateTimerPanel());
    // Repeated events compound: from 1, two of them give 1.0404.
    if (Timer* t = TimeLeft.get()) t->timerSpeed *= 1.02f;
}

}  // namespace icefloe
