// The pause panel of a level: the two volume sliders and resume, restart and back to the menu.
#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace icefloe {

class PauseMenu : public engine::Component {
  public:
    engine::AudioMixerGroup* master = nullptr;
    engine::AudioMixerGroup* music = nullptr;
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Slider> musicSlider;

    void Start() override;
    void SetVolume();
    void SetMusic();
    void Pause();
    void Resume();
    void Restart();
    void LoadMenu();
};

}  // namespace icefloe
