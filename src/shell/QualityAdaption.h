// Steps the graphics quality down when the game runs slowly and up when it runs fast, every 10 s of
// play, until the rate has settled or keeps flipping; switches the sea's waves with it. Only frames of
// play are measured: not the start countdown, a pause, a fade or the end screen, whose frames cost
// nothing like a level's. The preset reached is remembered for the next level and the next start.
// Where a preset is held (the player's choice in the settings, or the command line's), it does nothing
// and removes itself at its start, the sea's waves moving as the preset allows.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Sequence.h"

namespace icefloe {

class QualityAdaption : public engine::Component {
  public:
    int numberOfDataPoints = 0;
    // Frames a second of play in the current interval (each frame weighed by its time).
    float currentAverageFps = 0.0f;
    float TimeIntervalToAdaptQualitySettings = 10.0f;
    float LowerFPSThreshold = 25.0f;
    float UpperFPSThreshold = 40.0f;
    int stability = 0;
    bool lastMovementWasDown = false;
    int flickering = 0;
    // The level's start countdown overlay (a scene setting): while it is up the level is not played.
    engine::Ref<engine::GameObject> StartCountdown;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void UpdateCumulativeAverageFPS(float newFPS);
    engine::Sequence AdaptQuality();

    // Whether this frame is one of play: game time passes (no pause, no freeze), no fade covers the
    // screen, the start countdown is not up and the level has not ended.
    bool Playing() const;
    // Seconds of play measured in the current interval.
    double playedTime() const { return playedTime_; }

    // The preset the adaption last reached on this device (the settings store's "QualityLevel"), put
    // in force; nothing when none was stored.
    static void RestorePreset();

  private:
    // "TimeOver" or "Death": the end screen follows, and nothing more of this level is play.
    void LevelOver();
    bool over_ = false;
    double playedTime_ = 0.0;
};

}  // namespace icefloe
