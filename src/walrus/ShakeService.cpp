/*
 * Events start a shake by storing the object's local position and a duration; Update then places
 * the object at random around that position until the time runs out and puts it back. The two
 * public handlers differ only in the duration they pass to Begin.
 */
#include "walrus/ShakeService.h"

#include "core/EventManager.h"
#include "core/Events.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace icefloe {

void ShakeService::OnEnable() {
    EventManager::StartListening(events::Diff1, {this, &ShakeService::Shake});
    EventManager::StartListening(events::Diff2, {this, &ShakeService::Shake});
    EventManager::StartListening(events::Shake, {this, &ShakeService::Shake2});
}

void ShakeService::OnDisable() {
    // Does nothing once the bus has gone with its scene.
    EventManager::StopListening(events::Diff1, {this, &ShakeService::Shake});
    EventManager::StopListening(events::Diff2, {this, &ShakeService::Shake});
    EventManager::StopListening(events::Shake, {this, &ShakeService::Shake2});
}

void ShakeService::Shake() {
    Begin(1.0f);
}
void ShakeService::Shake2() {
    Begin(0.5f);
}

void ShakeService::Begin(float seconds) {
    originalPos = transform().localPosition();
    shakeDuration = seconds;
}

void ShakeService::Update() {
    if (shakeDuration <= 0.0f) return;
    const float dt = engine::Time::deltaTime();
    // Paused, the shake stands still where it is.
    if (dt <= 0.0f) return;
    // Offset from the stored position, not the current one, so the jiggles do not add up to a
    // drift.
    transform().SetLocalPosition(originalPos + engine::Random::insideUnitSphere() * shakeAmount);
    // A decreaseFactor of 2 would end a 1 s shake after 0.5 s.
    shakeDuration -= dt * decreaseFactor;
    if (shakeDuration <= 0.0f) {
        shakeDuration = 0.0f;
        transform().SetLocalPosition(originalPos);
    }
}

}  // namespace icefloe
