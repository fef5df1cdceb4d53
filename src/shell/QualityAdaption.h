// Steps the graphics quality down when the game runs slowly and up when it runs fast, every 10 s of
// game time, until the rate has settled or keeps flipping; switches the sea's waves with it.
#pragma once

#include "engine/Component.h"
#include "engine/Sequence.h"

namespace icefloe {

class QualityAdaption : public engine::Component {
  public:
    int numberOfDataPoints = 0;
    float currentAverageFps = 0.0f;
    float TimeIntervalToAdaptQualitySettings = 10.0f;
    float LowerFPSThreshold = 25.0f;
    float UpperFPSThreshold = 40.0f;
    int stability = 0;
    bool lastMovementWasDown = false;
    int flickering = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void UpdateCumulativeAverageFPS(float newFPS);
    engine::Sequence AdaptQuality();
};

}  // namespace icefloe
