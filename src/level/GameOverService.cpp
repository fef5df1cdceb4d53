#include "level/GameOverService.h"

#include "core/AudioManager.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SoundNames.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "level/Timer.h"
#include "walrus/TriggerItemService.h"

namespace icefloe {

void GameOverService::OnEnable() {
    EventManager::StartListening(events::TimeOver, {this, &GameOverService::TimeOver});
    EventManager::StartListening(events::Death, {this, &GameOverService::Die});
}

void GameOverService::OnDisable() {
    EventManager::StopListening(events::TimeOver, {this, &GameOverService::TimeOver});
    EventManager::StopListening(events::Death, {this, &GameOverService::Die});
}

// The countdown is left stopped for good whatever state it was in: toggling a countdown that the start
// freeze or the minigame had stopped would set it running, and a start freeze still waiting would set
// it running later, behind the end screen.
void GameOverService::StopCountdown() {
    if (Timer* timer = engine::FindObjectOfType<Timer>()) timer->StopForGood();
}

void GameOverService::ActivateGameOver() {
    over_ = true;
    // The run is decided: its replay ends with this frame.
    engine::Engine::Current().StopRecording();
    if (auto* panel = GameOverPanel.get()) panel->SetActive(true);
    StopCountdown();
    AudioManager::PlaySound(sounds::GameOver);
}

void GameOverService::TimeOver() {
    if (over_) return StopCountdown();
    ActivateGameOver();
    if (auto* text = GameOverTxt.get()) text->SetText("Time is up!");
    if (auto* walrus = engine::FindObjectOfType<TriggerItemService>()) walrus->DisableWalrus();
}

void GameOverService::Die() {
    if (over_) return StopCountdown();
    ActivateGameOver();
    const char* message = "This walrus can't swim!";
    switch (engine::Scenes::ActiveIndex()) {
        case 4:
            message = "This walrus is highly flammable!";
            break;
        case 5:
            message = "This walrus was sent into orbit!";
            break;
        default:
            break;
    }
    if (auto* text = GameOverTxt.get()) text->SetText(message);
}

}  // namespace icefloe
