// The end of a level: on "TimeOver" or "Death" the countdown stops, the game-over panel comes up with
// the cause's message and the game-over sound plays.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace icefloe {

class GameOverService : public engine::Component {
  public:
    engine::Ref<engine::GameObject> GameOverPanel;
    engine::Ref<engine::Text> GameOverTxt;

    void OnEnable() override;
    void OnDisable() override;

    void TimeOver();
    void Die();
    void ActivateGameOver();

    // The level has ended; a later "TimeOver" or "Death" only keeps the countdown stopped.
    bool over() const { return over_; }

  private:
    static void StopCountdown();
    bool over_ = false;
};

}  // namespace icefloe
