#include "shell/SettingController.h"

#include <string>

#include "engine/Settings.h"
#include "shell/Volume.h"

namespace icefloe {

using engine::Settings;

void SettingController::Start() {
    CheckOption();
    if (auto* s = volumeSlider.get()) s->SetValue(Settings::GetFloat("Volume", 0.5f));
    if (auto* s = musicSlider.get()) s->SetValue(Settings::GetFloat("Music", 0.5f));
    SetMusic();
    SetVolume();
}

void SettingController::CheckOption() {
    struct Option {
        const char* key;
        int defaultValue;
        engine::Toggle* toggle;
    };
    const Option options[] = {{"RememberUser", 1, RememberToggle.get()},
                              {"RememberEmail", 0, RememberToggleEmail.get()},
                              {"RememberJoy", 0, RememberToggleJoy.get()}};
    for (const Option& o : options) {
        if (!Settings::HasKey(o.key)) Settings::SetInt(o.key, o.defaultValue);
        if (o.toggle) o.toggle->SetIsOn(Settings::GetInt(o.key) == 1);
    }
}

void SettingController::SetVolume() {
    if (!volumeSlider) return;
    const float v = volumeSlider->value();
    ApplyVolume(master, "volume", v);
    Settings::SetFloat("Volume", v);
}

void SettingController::SetMusic() {
    if (!musicSlider) return;
    const float v = musicSlider->value();
    ApplyVolume(music, "music", v);
    Settings::SetFloat("Music", v);
}

void SettingController::SetFirstRun(bool firstRun) {
    Settings::SetInt("FirstRun", firstRun ? 1 : 0);
}
void SettingController::SetRememberJoy(bool rememberJoy) {
    Settings::SetInt("RememberJoy", rememberJoy ? 1 : 0);
}

void SettingController::RememberUser() {
    Settings::SetInt("RememberUser", RememberToggle && RememberToggle->isOn() ? 1 : 0);
}
void SettingController::RememberEmail() {
    Settings::SetInt("RememberEmail", RememberToggleEmail && RememberToggleEmail->isOn() ? 1 : 0);
}
void SettingController::RememberJoy() {
    Settings::SetInt("RememberJoy", RememberToggleJoy && RememberToggleJoy->isOn() ? 1 : 0);
}

}  // namespace icefloe
