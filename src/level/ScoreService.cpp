#include "level/ScoreService.h"

#include <string>

#include "level/EventManager.h"
#include "shell/AudioManager.h"

namespace icefloe {

void ScoreService::Start() {
    score = 0;
}

void ScoreService::OnEnable() {
    EventManager::StartListening("IncreaseOnePoint", {this, &ScoreService::AddScore});
    EventManager::StartListening("IncreaseOnePointMini", {this, &ScoreService::AddScore});
}

void ScoreService::OnDisable() {
    EventManager::StopListening("IncreaseOnePoint", {this, &ScoreService::AddScore});
    EventManager::StopListening("IncreaseOnePointMini", {this, &ScoreService::AddScore});
}

void ScoreService::AddScore() {
    ++score;
    DisplayScore();
    AudioManager::PlaySound("Collect");
}

void ScoreService::DisplayScore() {
    const std::string shown = std::to_string(score);
    for (const auto& text : scoreTexts)
        if (engine::Text* t = text.get()) t->SetText(shown);
}

}  // namespace icefloe
