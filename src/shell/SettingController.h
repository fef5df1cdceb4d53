// The settings screen: the effects and music volumes, the remember-me, e-mail, joystick and
// race-your-best-run switches, and the switch that turns the first-run panel off.
#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace icefloe {

class SettingController : public engine::Component {
  public:
    engine::AudioMixerGroup* master = nullptr;
    engine::AudioMixerGroup* music = nullptr;
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Toggle> RememberToggle;
    engine::Ref<engine::Toggle> RememberToggleJoy;
    engine::Ref<engine::Toggle> RememberToggleEmail;
    engine::Ref<engine::Toggle> RaceBestRunToggle;

    void Start() override;

    void CheckOption();
    void SetVolume();
    void SetMusic();
    void SetFirstRun(bool firstRun);
    void SetRememberJoy(bool rememberJoy);
    void RememberUser();
    void RememberEmail();
    void RememberJoy();
    void RaceBestRun();
};

}  // namespace icefloe
