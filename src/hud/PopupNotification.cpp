/*
 * Turns game events into messages on one shared panel. Each handler picks a text, a wait and
 * whether to lock, and ShowMessage starts ActivatePanel, which shows the panel, waits and hides it
 * again. Meteor takes its own path through ActivateMeteor, with larger red text that blinks. Both
 * paths share the uninterrupt flag: a message arriving while it is set is dropped, not queued, and
 * both sequences clear it when they finish.
 */
#include "hud/PopupNotification.h"

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SharedWaits.h"
#include "engine/Animation.h"

namespace icefloe {

using engine::Color;
using engine::Vector3;

void PopupNotification::OnEnable() {
    EventManager::StartListening(events::PopupFatItem, {this, &PopupNotification::PopupFat});
    EventManager::StartListening(events::PopupSpeedItem, {this, &PopupNotification::PopupSpeed});
    EventManager::StartListening(events::PopupLongItem, {this, &PopupNotification::PopupLong});
    EventManager::StartListening(events::Recalibrate, {this, &PopupNotification::recalibrate});
    EventManager::StartListening(events::Diff1, {this, &PopupNotification::diff1});
    EventManager::StartListening(events::Diff2, {this, &PopupNotification::diff2});
    EventManager::StartListening(events::Meteor, {this, &PopupNotification::Meteor});
}

// Mirrors OnEnable pair by pair; an event added there needs its line here too, or its listener
// stays registered while the component is disabled.
void PopupNotification::OnDisable() {
    EventManager::StopListening(events::PopupFatItem, {this, &PopupNotification::PopupFat});
    EventManager::StopListening(events::PopupSpeedItem, {this, &PopupNotification::PopupSpeed});
    EventManager::StopListening(events::PopupLongItem, {this, &PopupNotification::PopupLong});
    EventManager::StopListening(events::Recalibrate, {this, &PopupNotification::recalibrate});
    EventManager::StopListening(events::Diff1, {this, &PopupNotification::diff1});
    EventManager::StopListening(events::Diff2, {this, &PopupNotification::diff2});
    EventManager::StopListening(events::Meteor, {this, &PopupNotification::Meteor});
}

engine::Sequence PopupNotification::ActivatePanel() {
    if (auto* panel = PopupPanel.get()) panel->SetActive(true);
    // A local copy, because a later ShowMessage overwrites the member while this sequence is
    // waiting.
    const engine::WaitForSeconds wait = time;
    co_await wait;
    // The panel is looked up again since it may have been destroyed during the wait. The flag is
    // cleared in both branches, as leaving it set would block later messages.
    if (auto* panel = PopupPanel.get()) {
        panel->SetActive(false);
        uninterrupt = false;
        panel->transform().SetLocalScale(Vector3::one());
    } else {
        uninterrupt = false;
    }
}

void PopupNotification::ShowMessage(const char* text, const engine::WaitForSeconds& wait, bool locks) {
    if (uninterrupt) return;
    // Has to be set before the sequence starts, which takes its wait from this member.
    time = wait;
    if (locks) uninterrupt = true;
    StartSequence(ActivatePanel());
    if (auto* t = PopupText.get()) {
        t->SetText(text);
        // Meteor leaves the text red, so ordinary messages set the colour back.
        t->color = Color::white();
    }
}

// Pickup comments do not lock, so the next message can replace them at once.
void PopupNotification::PopupFat() {
    ShowMessage("Oops! Fish grows your belly!", SharedWaits::shortTime, false);
}
void PopupNotification::PopupSpeed() {
    ShowMessage("Grease up!", SharedWaits::shortTime, false);
}
void PopupNotification::PopupLong() {
    ShowMessage("Is this Snake?", SharedWaits::shortTime, false);
}
// Locks, so pickup comments arriving during the notice do not overwrite it.
void PopupNotification::recalibrate() {
    ShowMessage("Tilting re-calibrated", SharedWaits::shortTime, true);
}
void PopupNotification::diff1() {
    ShowMessage("Oh dear! The iceberg weakens!", SharedWaits::meteorTime, true);
}
void PopupNotification::diff2() {
    ShowMessage("Oh dear! The iceberg weakens!", SharedWaits::meteorTime, true);
}

void PopupNotification::SetPanelAnimationSpeed(float speed) {
    if (auto* panel = PopupPanel.get())
        if (auto* animator = panel->GetComponentInChildren<engine::Animator>(true)) animator->speed = speed;
}

engine::Sequence PopupNotification::ActivateMeteor() {
    if (auto* panel = PopupPanel.get()) panel->SetActive(true);
    // Speed 0 holds the panel's animation still during the warning; the speed returns to 1 before
    // the panel is hidden.
    SetPanelAnimationSpeed(0.0f);
    co_await engine::WaitForSeconds{0.6f};
    // The blink: text for 0.6 s, blank for 0.3 s, then text for 0.9 s, 1.8 s in all.
    if (auto* t = PopupText.get()) t->SetText("");
    co_await engine::WaitForSeconds{0.3f};
    if (auto* t = PopupText.get()) t->SetText("! WARNING !");
    co_await engine::WaitForSeconds{0.9f};
    SetPanelAnimationSpeed(1.0f);
    uninterrupt = false;
    if (auto* panel = PopupPanel.get()) {
        panel->SetActive(false);
        panel->transform().SetLocalScale(Vector3::one());
    }
}

void PopupNotification::Meteor() {
    if (uninterrupt) return;
    uninterrupt = true;
    StartSequence(ActivateMeteor());
    // Multiplies the current scale, so 1 becomes 1.5; ActivateMeteor sets it back to one at the
    // end.
    if (auto* panel = PopupPanel.get())
        panel->transform().SetLocalScale(panel->transform().localScale() * 1.5f);
    if (auto* t = PopupText.get()) {
        t->SetText("! WARNING !");
        t->color = Color::red();
    }
}

}  // namespace icefloe
