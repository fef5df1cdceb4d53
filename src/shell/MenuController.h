// The menu's controller. At menu start it applies the stored volumes to the mixer and then opens the
// score database (installing or migrating it first when needed).
#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"

namespace icefloe {

class MenuController : public engine::Component {
  public:
    engine::AudioMixerGroup* master = nullptr;  // its mixer exposes "volume"
    engine::AudioMixerGroup* music = nullptr;   // its mixer exposes "music"

    void Start() override;
    // Opens or installs the score database; a failure is logged and leaves the menu working.
    void ConnectionDB();
};

}  // namespace icefloe
