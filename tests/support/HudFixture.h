// A level's countdown and HUD notices on their own: the bus, the countdown, the timer notification
// with its panel and animated display, the pop-up panel, and the sound registry with the game's sounds.
#pragma once

#include "content/Sounds.h"
#include "core/AudioManager.h"
#include "core/EventManager.h"
#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "hud/PopupNotification.h"
#include "hud/TimerNotification.h"
#include "level/Timer.h"
#include "support/Fixture.h"

namespace testing_support {

// The constructor builds and wires the whole scene and then runs one frame, so a test body begins
// with the components started. Tests then fire events with Trigger, step frames, and read the
// results through the pointers below.
class HudTest : public GameTest {
  protected:
    HudTest() {
        using engine::GameObject;
        engine().BeginBuild();
        GameObject::Create("EventManager").AddComponent<icefloe::EventManager>();
        auto& registry = GameObject::Create("AudioManager").AddComponent<icefloe::AudioManager>();
        // The groups are held by address, so they must outlive the registry.
        registry.master = &content::MasterGroup();
        registry.music = &content::MusicGroup();
        registry.sounds = content::GameSounds();

        GameObject& timerPanel = GameObject::Create("TimerPanel");
        // The clip gets a name and nothing more; what a test can watch here is the Bigger flag,
        // which starts false.
        auto controller = std::make_shared<engine::AnimatorController>();
        auto idle = std::make_shared<engine::AnimationClip>();
        idle->name = "Idle";
        controller->states["Idle"] = idle;
        controller->defaultState = "Idle";
        controller->bools["Bigger"] = false;
        timerPanel.AddComponent<engine::Animator>().controller = controller;
        timerText = &GameObject::Create("TimerTxt", &timerPanel).AddComponent<engine::Text>();
        timerText->SetText("--");
        noticePanel = &GameObject::Create("TimerNotificationPanel");
        additionText = &GameObject::Create("AdditionTxt", noticePanel).AddComponent<engine::Text>();
        additionText->SetText("initial");
        // Hidden last, once its text child exists and holds "initial". While that word is still
        // there, no notice has been written.
        noticePanel->SetActive(false);

        timer = &GameObject::Create("Timer").AddComponent<icefloe::Timer>();
        timer->TimerTxt = timerText;
        GameObject& hud = GameObject::Create("Notifications");
        notification = &hud.AddComponent<icefloe::TimerNotification>();
        notification->TimerNotificationPanel = noticePanel;
        notification->AdditionTxt = additionText;
        notification->TimerPanel = &timerPanel;
        notification->TimeLeft = timer;

        popupPanel = &GameObject::Create("PopupPanel");
        GameObject& box = GameObject::Create("PopupBox", popupPanel);
        auto pop = std::make_shared<engine::AnimatorController>();
        // The timer panel's clip serves again under another state name: the state is PopIn, the
        // clip's own name stays Idle.
        pop->states["PopIn"] = idle;
        pop->defaultState = "PopIn";
        popupAnimator = &box.AddComponent<engine::Animator>();
        popupAnimator->controller = pop;
        popupText = &GameObject::Create("PopupText", &box).AddComponent<engine::Text>();
        popupPanel->SetActive(false);
        // Sits on the Notifications object, not on the panel, so hiding the panel does not
        // deactivate the component.
        popups = &hud.AddComponent<icefloe::PopupNotification>();
        popups->PopupPanel = popupPanel;
        popups->PopupText = popupText;
        engine().EndBuild();
        Step();  // everything has started
    }
    // Goes through the bus's static entry point, so a test needs no pointer to the EventManager
    // component.
    static void Trigger(const char* name) {
        icefloe::EventManager::TriggerEvent(icefloe::EventName(std::string(name)));
    }
    // The fixture never sets TimerNoti; the component has to fill it in itself, so call this after
    // the constructor's first frame.
    bool Bigger() const { return notification->TimerNoti->GetBool("Bigger"); }

    // Plain pointers into the scene, filled by the constructor. The fixture does not delete them,
    // and they are no use once their objects are destroyed.
    engine::Text* timerText = nullptr;
    engine::GameObject* noticePanel = nullptr;
    engine::Text* additionText = nullptr;
    icefloe::Timer* timer = nullptr;
    icefloe::TimerNotification* notification = nullptr;
    engine::GameObject* popupPanel = nullptr;
    engine::Animator* popupAnimator = nullptr;
    engine::Text* popupText = nullptr;
    icefloe::PopupNotification* popups = nullptr;
};

}  // namespace testing_support
