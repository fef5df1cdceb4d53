#include "shell/QualityAdaption.h"

#include <cmath>

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Initiate.h"
#include "core/SettingsKeys.h"
#include "engine/Application.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace icefloe {

namespace {

// A preset held from the command line is the player's choice for that run, not one to start from.
void Remember() {
    if (!engine::QualitySettings::pinned())
        settings::QualityLevel.Set(engine::QualitySettings::GetQualityLevel());
}

}  // namespace

void QualityAdaption::Awake() {
    engine::Application::SetTargetFrameRate(60);
}

void QualityAdaption::OnEnable() {
    EventManager::StartListening(events::TimeOver, {this, &QualityAdaption::LevelOver});
    EventManager::StartListening(events::Death, {this, &QualityAdaption::LevelOver});
}

void QualityAdaption::OnDisable() {
    EventManager::StopListening(events::TimeOver, {this, &QualityAdaption::LevelOver});
    EventManager::StopListening(events::Death, {this, &QualityAdaption::LevelOver});
}

void QualityAdaption::Start() {
    // A preset held by the player (or the command line) is not adapted: the sea moves as it allows.
    if (engine::QualitySettings::pinned()) {
        settings::ActiveSea.Set(engine::QualitySettings::current().waves ? 1 : 0);
        engine::Destroy(this);
        return;
    }
    settings::ActiveSea.Set(0);
    StartSequence(AdaptQuality());
}

void QualityAdaption::LevelOver() {
    over_ = true;
}

bool QualityAdaption::Playing() const {
    if (over_ || Initiate::areWeFading || engine::Time::deltaTime() <= 0.0f) return false;
    const engine::GameObject* countdown = StartCountdown.get();
    return !countdown || !countdown->activeInHierarchy();
}

void QualityAdaption::Update() {
    if (Playing()) UpdateCumulativeAverageFPS(1.0f / engine::Time::deltaTime());
}

// Each frame counts for as long as it was on the screen: the mean is the frames shown a second. A
// plain mean of the frames' rates takes uneven frames (one in a vsync, the next in two) for more:
// 36 frames a second measured above 40 and stepped up again.
void QualityAdaption::UpdateCumulativeAverageFPS(float newFPS) {
    // A frame without game time (a pause, a freeze) has no rate to measure.
    if (!std::isfinite(newFPS) || newFPS <= 0.0f) return;
    ++numberOfDataPoints;
    playedTime_ += 1.0 / static_cast<double>(newFPS);
    currentAverageFps = static_cast<float>(static_cast<double>(numberOfDataPoints) / playedTime_);
}

engine::Sequence QualityAdaption::AdaptQuality() {
    for (;;) {
        co_await engine::WaitUntil{[this] { return playedTime_ >= TimeIntervalToAdaptQualitySettings; }};
        if (currentAverageFps < LowerFPSThreshold) {
            engine::QualitySettings::DecreaseLevel(true);
            Remember();
            settings::ActiveSea.Set(0);
            --stability;
            if (!lastMovementWasDown) ++flickering;
            lastMovementWasDown = true;
            if (flickering > 1) {
                engine::Destroy(this);
                co_return;
            }
        } else if (currentAverageFps > UpperFPSThreshold) {
            engine::QualitySettings::IncreaseLevel(true);
            Remember();
            settings::ActiveSea.Set(1);
            --stability;
            if (lastMovementWasDown) ++flickering;
            lastMovementWasDown = false;
        } else {
            ++stability;
        }
        if (stability > 3) {
            engine::Destroy(this);
            co_return;
        }
        numberOfDataPoints = 0;
        currentAverageFps = 0.0f;
        playedTime_ = 0.0;
    }
}

void QualityAdaption::RestorePreset() {
    if (const int level = settings::QualityLevel.Get(); level >= 0)
        engine::QualitySettings::SetQualityLevel(level);
}

}  // namespace icefloe
