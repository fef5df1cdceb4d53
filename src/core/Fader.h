// The overlay that carries out a screen fade; it survives the scene load it covers, uncovers the new
// scene and then destroys itself.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/UI.h"

namespace icefloe {

class Fader : public engine::Component {
  public:
    bool start = false;
    float fadeDamp = 0.0f;
    int fadeScene = -1;
    float fadeTime = 0.0f;
    float alpha = 0.0f;
    engine::Color fadeColor;
    bool isFadeIn = false;
    engine::Ref<engine::CanvasGroup> myCanvas;
    engine::Ref<engine::Image> bg;
    float lastTime = 0.0f;
    bool startedLoading = false;
    float startTime = 0.0f;
    // Called once the new scene (or the held cover) is uncovered again, just before the overlay goes.
    std::function<void()> onUncovered;

    void OnEnable() override;
    void OnDisable() override;

    void InitiateFader();
    engine::Sequence FadeIt();
    float newAlpha(float delta, int to, float currAlpha) const;
    void OnLevelFinishedLoading();

  private:
    uint64_t loadedCallback_ = 0;
};

}  // namespace icefloe
