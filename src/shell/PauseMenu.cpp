/*
 * Pauses a level by showing this object and setting the time scale to 0, and carries the slider
 * positions to the mixer and the stored settings. Resume, restart and the way to the menu each set
 * the scale back to 1.
 */
#include "shell/PauseMenu.h"

#include "core/AudioManager.h"
#include "core/Initiate.h"
#include "core/SettingsKeys.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "shell/Volume.h"

namespace icefloe {

using engine::Settings;
using engine::Time;

void PauseMenu::Start() {
    if (auto* s = volumeSlider.get()) s->SetValue(settings::Volume.Get());
    if (auto* s = musicSlider.get()) s->SetValue(settings::Music.Get());
    // The sliders must be filled first, because these calls read them and store what they find; in
    // the other order a slider's initial position would overwrite the saved volume.
    SetMusic();
    SetVolume();
}

void PauseMenu::SetVolume() {
    if (!volumeSlider) return;
    const float v = volumeSlider->value();
    ApplyVolume(master, "volume", v);
    settings::Volume.Set(v);
}

void PauseMenu::SetMusic() {
    if (!musicSlider) return;
    const float v = musicSlider->value();
    ApplyVolume(music, "music", v);
    settings::Music.Set(v);
}

void PauseMenu::Pause() {
    gameObject().SetActive(true);
    Time::SetTimeScale(0.0f);
}

void PauseMenu::Resume() {
    gameObject().SetActive(false);
    Time::SetTimeScale(1.0f);
}

void PauseMenu::Restart() {
    Time::SetTimeScale(1.0f);
    engine::Scenes::Load(engine::Scenes::ActiveIndex());
}

void PauseMenu::LoadMenu() {
    // The fade needs moving game time, so the scale is restored before it begins.
    Time::SetTimeScale(1.0f);
    Initiate::Fade(0, Initiate::FadeColor, 5.0f);
    if (auto* a = AudioManager::instance.get()) a->MenuStart();
}

}  // namespace icefloe
