// The scene builders and what the parts of a level scene share while it is built.
#pragma once

#include "engine/GameObject.h"
#include "engine/Scene.h"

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
};

engine::SceneBuild BuildLevelScene(engine::Scene& scene, int level);

// Parts of a level scene.
void BuildLevelShell(LevelContext& level);  // bus, sound registry, camera, quality adaption
void BuildLevelHud(LevelContext& level);    // countdown, notices, pop-ups, pause

// The sound registry of every scene (a later one gives way to the first).
icefloe::AudioManager& BuildAudioManager();

}  // namespace content
