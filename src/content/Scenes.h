// The scene builders and what the parts of a level scene share while it is built.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace engine {
class Button;
class Joystick;
class Text;
}  // namespace engine

namespace icefloe {
class AudioManager;
class DifficultyController;
class EventManager;
class MultiCamera;
class PauseMenu;
class QualityAdaption;
class ScoreService;
class Timer;
class TriggerItemService;
class WalrusController;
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
    engine::Button* recalibrateButton = nullptr;
    icefloe::QualityAdaption* qualityAdaption = nullptr;

    // The camera and its targets (0 the walrus, 1 the current item's spawn point, 2 the girl's).
    icefloe::MultiCamera* multiCamera = nullptr;
    std::vector<engine::Ref<engine::GameObject>>* cameraTargets = nullptr;
    // The walrus: its body (the player object, with TriggerItemService) and its controller below it.
    engine::GameObject* walrus = nullptr;
    icefloe::WalrusController* walrusController = nullptr;
    icefloe::TriggerItemService* triggerItemService = nullptr;
    engine::Joystick* joystick = nullptr;  // bottom-left, shown when the joystick is the chosen control
    // The world of the level's layout file.
    std::vector<engine::GameObject*> itemSpawnPoints;
    std::vector<engine::GameObject*> girlSpawnPoints;
    engine::GameObject* berg1 = nullptr;  // floes the difficulty steps animate ("berg1Animation", ...)
    engine::GameObject* berg2 = nullptr;
    engine::GameObject* block = nullptr;   // "railblockAnimation"
    engine::GameObject* rotate = nullptr;  // the floe that turns after the second step on level 4
    engine::GameObject* seafloor = nullptr;

    // The level director and what it shows.
    icefloe::DifficultyController* director = nullptr;  // its highscore and highscoreTxt: the best to beat
    icefloe::ScoreService* scoreService = nullptr;
    engine::Text* scoreText = nullptr;        // the HUD's score display
    engine::GameObject* countDown = nullptr;  // the start countdown overlay
    // Hidden until the level ends; the end-of-level screens (score entry, result stars) go inside it
    // and start their work when it is shown.
    engine::GameObject* gameOverPanel = nullptr;
    engine::Text* gameOverText = nullptr;
    engine::Text* finalScoreText = nullptr;  // the score entry's "ScoreTxt", which the end screens read back
};

engine::SceneBuild BuildLevelScene(engine::Scene& scene, int level);

// Parts of a level scene.
void BuildLevelShell(LevelContext& level);  // bus, sound registry, camera, quality adaption
void BuildLevelHud(LevelContext& level);    // countdown, notices, pop-ups, pause
// Floes, walrus, sea, sea floor, props, joystick, camera targets, and the level's look.
void BuildLevelWorld(LevelContext& level);
// Score, hearts, start countdown, instructions, game-over panel, the first item, the minigame area and
// the level director's components.
void BuildLevelDirector(LevelContext& level);
// The end screen: message line, score entry, result stars, and the way back (before the director).
void BuildGameOverPanel(LevelContext& level);  // the end screen

// The sound registry of every scene (a later one gives way to the first).
icefloe::AudioManager& BuildAudioManager();

}  // namespace content
