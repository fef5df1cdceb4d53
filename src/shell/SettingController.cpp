/*
 * Moves the settings between the store, the screen's controls and the mixer. On start the switches
 * are filled in and shown first, then the sliders take their stored positions and the two volume
 * setters pass these on to the mixer. After that each handler reads its control, or takes the
 * value as an argument, and writes it to the store.
 */
#include "shell/SettingController.h"

#include <string>

#include "core/SettingsKeys.h"
#include "engine/Settings.h"
#include "shell/Volume.h"

namespace icefloe {

using engine::Settings;

void SettingController::Start() {
    CheckOption();
    if (auto* s = volumeSlider.get()) s->SetValue(settings::Volume.Get());
    if (auto* s = musicSlider.get()) s->SetValue(settings::Music.Get());
    // Both setters read the sliders back and save what they find, so they must run after the
    // stored positions are in place.
    SetMusic();
    SetVolume();
}

void SettingController::CheckOption() {
    // The value each switch is written with when the store has none yet (remembering the player is
    // on from the start; its readers elsewhere still take an absent key as 0).
    struct Option {
        const settings::IntKey& key;
        int firstValue;
        engine::Toggle* toggle;
    };
    const Option options[] = {{settings::RememberUser, 1, RememberToggle.get()},
                              {settings::RememberEmail, 0, RememberToggleEmail.get()},
                              {settings::RememberJoy, 0, RememberToggleJoy.get()},
                              {settings::RaceBestRun, 0, RaceBestRunToggle.get()}};
    for (const Option& o : options) {
        // Only an absent key is written, so a stored 0 survives a later start.
        if (!o.key.Has()) o.key.Set(o.firstValue);
        if (o.toggle) o.toggle->SetIsOn(o.key.Get() == 1);
    }
}

void SettingController::SetVolume() {
    if (!volumeSlider) return;
    const float v = volumeSlider->value();
    // The mixer gets decibels while the store keeps the slider position: 0.5 is about -13.9 dB
    // here but is saved as 0.5.
    ApplyVolume(master, "volume", v);
    settings::Volume.Set(v);
}

void SettingController::SetMusic() {
    if (!musicSlider) return;
    const float v = musicSlider->value();
    ApplyVolume(music, "music", v);
    settings::Music.Set(v);
}

void SettingController::SetFirstRun(bool firstRun) {
    settings::FirstRun.Set(firstRun ? 1 : 0);
}
void SettingController::SetRememberJoy(bool rememberJoy) {
    settings::RememberJoy.Set(rememberJoy ? 1 : 0);
}

// A missing toggle counts as off and stores 0.
void SettingController::RememberUser() {
    settings::RememberUser.Set(RememberToggle && RememberToggle->isOn() ? 1 : 0);
}
void SettingController::RememberEmail() {
    settings::RememberEmail.Set(RememberToggleEmail && RememberToggleEmail->isOn() ? 1 : 0);
}
void SettingController::RememberJoy() {
    settings::RememberJoy.Set(RememberToggleJoy && RememberToggleJoy->isOn() ? 1 : 0);
}
void SettingController::RaceBestRun() {
    settings::RaceBestRun.Set(RaceBestRunToggle && RaceBestRunToggle->isOn() ? 1 : 0);
}

}  // namespace icefloe
