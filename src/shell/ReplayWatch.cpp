/*
 * Accompanies a replay with pause and speed controls, then an end card. Prepare leaves the name
 * and the joystick setting in variables outside the component, where Start and GiveSettingBack
 * find them. Update waits for the replay to stop, returns the setting and switches to the end
 * card, while Leave ends the replay at once and fades to scene 0.
 */
#include "shell/ReplayWatch.h"

#include <utility>

#include "core/AudioManager.h"
#include "core/Initiate.h"
#include "core/SettingsKeys.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace icefloe {

namespace {
std::string watchedName;
// Holds a value only while a setting is still owed to the player.
std::optional<int> playersJoystick;
int returnBoard = 0;
constexpr int kSpeeds[3] = {1, 2, 4};
constexpr engine::Color kChosen{1.0f, 0.84f, 0.25f, 1};
}  // namespace

void ReplayWatch::Prepare(const std::string& name, std::optional<int> joystick) {
    watchedName = name;
    playersJoystick = joystick;
}

const std::string& ReplayWatch::name() {
    return watchedName;
}

void ReplayWatch::SetReturnBoard(int level) {
    returnBoard = level;
}

int ReplayWatch::TakeReturnBoard() {
    // Reading also clears the value: after SetReturnBoard(3) the first call gives 3, the next 0.
    return std::exchange(returnBoard, 0);
}

void ReplayWatch::GiveSettingBack() {
    // Several exits call this; the reset below makes the later calls do nothing, so they cannot
    // overwrite a choice the player has made since.
    if (!playersJoystick) return;
    settings::RememberJoy.Set(*playersJoystick);
    playersJoystick.reset();
    engine::Settings::Save();
}

void ReplayWatch::Start() {
    if (auto* t = label.get()) t->SetText(watchedName.empty() ? "Replay" : "Replay: " + watchedName);
    ShowSpeed();
}

void ReplayWatch::Update() {
    engine::Engine& engine = engine::Engine::Current();
    // Tested before the end state, so Escape leaves both during the run and from the end screen.
    if (engine.watcherKeyDown(engine::KeyCode::Escape)) return Leave();
    // over_ latches, so the setting is returned here once, though the steps below repeat every
    // frame.
    if (!over_ && !engine.replayPlaying()) {
        over_ = true;
        // The run is over: its settings go back now, before the end screen plays on.
        GiveSettingBack();
    }
    if (!over_) return;
    // The end screen shows the run's end with its own ways out; only its form, which would save the
    // replay's score as the watcher's, is kept away.
    if (engine::GameObject* form = engine::GameObject::Find("PlayerInfoPanel")) form->SetActive(false);
    if (auto* c = controls.get(); c && c->activeSelf()) c->SetActive(false);
    if (auto* card = endCard.get(); card && !card->activeSelf()) {
        card->SetActive(true);
        if (auto* t = endName.get()) t->SetText(watchedName.empty() ? "a recorded run" : watchedName);
    }
    // Compared every frame because the final score's text may still change after the card appears.
    if (auto* shown = endScore.get(); shown && finalScore && shown->text() != finalScore->text())
        shown->SetText(finalScore->text());
}

// Covers a scene that is left without Leave and before the replay has ended.
void ReplayWatch::OnDestroy() {
    GiveSettingBack();
}

void ReplayWatch::OnApplicationQuit() {
    GiveSettingBack();
}

void ReplayWatch::TogglePause() {
    engine::Engine& engine = engine::Engine::Current();
    engine.SetReplayPaused(!engine.replayPaused());
    // The label names what the next press does: "Play" while paused.
    if (auto* t = pauseLabel.get()) t->SetText(engine.replayPaused() ? "Play" : "Pause");
}

void ReplayWatch::SetSpeed(int speed) {
    engine::Engine::Current().SetReplaySpeed(speed);
    ShowSpeed();
}

void ReplayWatch::ShowSpeed() {
    // Read back from the engine, so the highlight marks the speed in force, not the one requested.
    const int speed = engine::Engine::Current().replaySpeed();
    for (int i = 0; i < 3; ++i)
        if (auto* t = speedLabels[i].get())
            t->SetColor(kSpeeds[i] == speed ? kChosen : engine::Color::white());
}

void ReplayWatch::Leave() {
    engine::Engine::Current().StopReplay();
    GiveSettingBack();
    // Out as the pause menu goes to the menu.
    engine::Time::SetTimeScale(1.0f);
    Initiate::Fade(0, Initiate::FadeColor, 5.0f);
    if (auto* a = AudioManager::instance.get()) a->MenuStart();
}

}  // namespace icefloe
