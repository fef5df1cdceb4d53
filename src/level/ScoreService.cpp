/*
 * Both point events lead to the same handler, so a mini pickup is worth as much as a normal one.
 * The handler raises the count, copies it to the texts and plays the pickup sound.
 */
#include "level/ScoreService.h"

#include <string>

#include "core/AudioManager.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SoundNames.h"

namespace icefloe {

// The texts are not rewritten here; they keep their content until the first point.
void ScoreService::Start() {
    score = 0;
}

void ScoreService::OnEnable() {
    EventManager::StartListening(events::IncreaseOnePoint, {this, &ScoreService::AddScore});
    EventManager::StartListening(events::IncreaseOnePointMini, {this, &ScoreService::AddScore});
}

void ScoreService::OnDisable() {
    EventManager::StopListening(events::IncreaseOnePoint, {this, &ScoreService::AddScore});
    EventManager::StopListening(events::IncreaseOnePointMini, {this, &ScoreService::AddScore});
}

void ScoreService::AddScore() {
    ++score;
    DisplayScore();
    AudioManager::PlaySound(sounds::Collect);
}

void ScoreService::DisplayScore() {
    const std::string shown = std::to_string(score);
    // A text that no longer exists is skipped and the others are still updated.
    for (const auto& text : scoreTexts)
        if (engine::Text* t = text.get()) t->SetText(shown);
}

}  // namespace icefloe
