/*
 * A Minigame event starts a delayed sequence that arms Update, which then drops one prefab per
 * elapsed interval. When the quota is reached, Update disarms itself and starts a second delayed
 * sequence that raises MinigameEnd. The flag spawning marks the phase, while spawned and lastSpawn
 * carry the progress from frame to frame.
 */
#include "level/MiniGirlSpawnController.h"

#include "core/EventManager.h"
#include "core/Events.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "level/Timer.h"

namespace icefloe {

void MiniGirlSpawnController::OnEnable() {
    EventManager::StartListening(events::Minigame, {this, &MiniGirlSpawnController::StartSpawn});
}

void MiniGirlSpawnController::OnDisable() {
    EventManager::StopListening(events::Minigame, {this, &MiniGirlSpawnController::StartSpawn});
}

void MiniGirlSpawnController::StartSpawn() {
    StartSequence(StartM());
}

engine::Sequence MiniGirlSpawnController::StartM() {
    co_await Timer::longTime;
    // Reset before Update is armed, so that a second rain counts from zero again.
    spawned = 0;
    spawning = true;
}

void MiniGirlSpawnController::Update() {
    const float now = engine::Time::timeSinceLevelLoad();
    // A frame drops one girl at most: after a frame of 2 s one falls, not two.
    if (!spawning || now - lastSpawn < SpawnInterval) return;
    const float x = engine::Random::Range(-Spread, Spread);
    const int angle = engine::Random::Range(0, 360);
    // Without a template the rain still counts its drops, so that the minigame ends.
    if (girl)
        engine::Instantiate(*girl, transform().position() + engine::Vector3{x, 0, 0},
                            engine::Quaternion::Euler(0, 0, static_cast<float>(angle)));
    lastSpawn = now;
    ++spawned;
    if (spawned >= GirlsPerRain) {
        StartSequence(End());
        // Cleared in the frame of the 22nd drop, so that the next Update cannot start End again.
        spawning = false;
    }
}

engine::Sequence MiniGirlSpawnController::End() {
    co_await Timer::longTime;
    EventManager::TriggerEvent(events::MinigameEnd);
}

}  // namespace icefloe
