#include "shell/MenuController.h"

#include <exception>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "scores/ScoreDatabase.h"
#include "shell/AudioManager.h"
#include "shell/BackButtonController.h"
#include "shell/Initiate.h"
#include "shell/Volume.h"

namespace icefloe {

namespace {
void MenuMusic() {
    if (AudioManager* registry = AudioManager::instance.get()) registry->MenuStart();
}
}  // namespace

void MenuController::Start() {
    ApplyVolume(master, "volume", engine::Settings::GetFloat("Volume", 0.5f));
    ApplyVolume(music, "music", engine::Settings::GetFloat("Music", 0.5f));
    ConnectionDB();
}

void MenuController::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) PressButton("BackBtn");
}

void MenuController::ConnectionDB() {
    try {
        ScoreDatabase::ConnectionDB();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The score database could not be opened: ") + e.what());
    }
}

void MenuController::NextScene() { Initiate::Fade(1, Initiate::FadeColor, 5.0f); }
void MenuController::MiniScene() { Initiate::Fade(2, Initiate::FadeColor, 5.0f); }

void MenuController::BackScene() {
    Initiate::Fade(0, Initiate::FadeColor, 5.0f);
    MenuMusic();  // starts while the old scene is still fading out
}

void MenuController::QuitGame() { engine::Application::Quit(); }

void MenuController::LoadScene(int sceneIndex) { engine::Engine::Current().scenes().LoadScene(sceneIndex); }

void MenuController::LoadMenuToLevelSelection() {
    engine::Settings::SetInt("LevelSelect", 1);
    LoadScene(0);
    MenuMusic();
}

}  // namespace icefloe
