#include "shell/MenuController.h"

#include <exception>

#include "core/AudioManager.h"
#include "core/Initiate.h"
#include "core/Names.h"
#include "core/SettingsKeys.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreDatabase.h"
#include "shell/BackButtonController.h"
#include "shell/Volume.h"

namespace icefloe {

namespace {
void MenuMusic() {
    if (AudioManager* registry = AudioManager::instance.get()) registry->MenuStart();
}

// Whatever stopped game time in the scene that is left (the pause menu), the next scene runs, and the
// fade that leads there moves.
void GameTimeMoves() {
    engine::Time::SetTimeScale(1.0f);
}
}  // namespace

void MenuController::Start() {
    ApplyVolume(master, "volume", settings::Volume.Get());
    ApplyVolume(music, "music", settings::Music.Get());
    // The board's key derivation costs tens of milliseconds: the menu is shown first, and the board
    // opens in the frame after (or sooner, should anything read the scores before).
    SQLiteHelper::OpenLater(ConnectionDB);
    StartSequence(OpenTheBoard());
}

engine::Sequence MenuController::OpenTheBoard() {
    co_await engine::NextFrame{};
    SQLiteHelper::OpenNow();
}

void MenuController::Update() {
    // The back button of the screen on show, or, with a popup over it, the popup's cancel button.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !PressButton(names::BackBtn))
        PressButton(names::CancelBtn);
}

void MenuController::ConnectionDB() {
    try {
        ScoreDatabase::ConnectionDB();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The score database could not be opened: ") + e.what());
    }
}

void MenuController::NextScene() {
    GameTimeMoves();
    Initiate::Fade(1, Initiate::FadeColor, 5.0f);
}

void MenuController::MiniScene() {
    GameTimeMoves();
    Initiate::Fade(2, Initiate::FadeColor, 5.0f);
}

void MenuController::BackScene() {
    GameTimeMoves();
    Initiate::Fade(0, Initiate::FadeColor, 5.0f);
    MenuMusic();  // starts while the old scene is still fading out
}

void MenuController::QuitGame() {
    engine::Application::Quit();
}

void MenuController::LoadScene(int sceneIndex) {
    GameTimeMoves();
    engine::Scenes::Load(sceneIndex);
}

void MenuController::LoadMenuToLevelSelection() {
    settings::LevelSelect.Set(1);
    // Kept before the menu loads: a page loaded again meanwhile opens where the player was going.
    engine::Settings::Save();
    LoadScene(0);
    MenuMusic();
}

}  // namespace icefloe
