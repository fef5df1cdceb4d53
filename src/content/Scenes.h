// The scene builders and what the parts of a level scene share while it is built.
#pragma once

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace icefloe {
class AudioManager;
class EventManager;
class PauseMenu;
class Timer;
}  // namespace icefloe

namespace content {

void BuildMenuScene(engine::Scene& scene);

// The objects of a level scene that its builder's parts hand to each other.
struct LevelContext {
    int level = 1;  // the scene index
    engine::GameObject* camera = nullptr;
    engine::GameObject* hud = nullptr;  // the HUD canvas
    icefloe::Timer* timer = nullptr;
    icefloe::PauseMenu* pauseMenu = nullptr;
    engine::GameObject* pauseButton = nullptr;
    // The end screen, hidden until the level ends: its message line, the score entry and the stars.
    engine::GameObject* gameOverPanel = nullptr;
    engine::Text* gameOverText = nullptr;
    engine::Text* finalScoreText = nullptr;  // the score entry's "ScoreTxt"
};

engine::SceneBuild BuildLevelScene(engine::Scene& scene, int level);

// Parts of a level scene.
void BuildLevelShell(LevelContext& level);  // bus, sound registry, camera, quality adaption
void BuildLevelHud(LevelContext& level);    // countdown, notices, pop-ups, pause
void BuildGameOverPanel(LevelContext& level);  // the end screen

// The sound registry of every scene (a later one gives way to the first).
icefloe::AudioManager& BuildAudioManager();

}  // namespace content
