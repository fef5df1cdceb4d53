// Screen fades: a scene fade loads another scene behind a full-screen cover, a plain fade only holds
// the cover for a while. One fade at a time.
#pragma once

#include "engine/Math.h"

namespace icefloe {

class Initiate {
  public:
    // True from the moment a fade is accepted until it has uncovered the screen again.
    static bool areWeFading;

    // The colour every fade of the game uses; channels above 1 saturate, so it draws opaque white.
    static constexpr engine::Color FadeColor{100.0f, 118.0f, 135.0f, 1.0f};

    static void Fade(int sceneIndex, engine::Color col, float multiplier);
    static void JustFade(float time, engine::Color col, float multiplier);
    static void DoneFading();

  private:
    static void Begin(int sceneIndex, float time, engine::Color col, float multiplier);
};

}  // namespace icefloe
