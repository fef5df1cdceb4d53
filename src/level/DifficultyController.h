// The level director: its own count of the score and what the score brings about (the iceberg
// weakening at 5 and 10, meteors from 20, the new-best display), the random check every 3 s that sends
// out the girl walrus (or, in the level with scene index 5, a meteor), the girl hearts, and the switch
// to and from the bonus minigame.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Sequence.h"
#include "engine/UI.h"

namespace icefloe {

class Timer;

class DifficultyController : public engine::Component {
  public:
    // The level's best stored score, handed over by the best-score display at level start.
    int highscore = 0;
    // The stored best could not be read: no score is taken for a new best.
    bool bestUnknown = false;
    engine::Ref<engine::Text> highscoreTxt;
    engine::Ref<engine::Image> highscoreImage;
    // Shown and hidden when the score first passes the best.
    engine::Ref<engine::GameObject> enable, enable2;
    engine::Ref<engine::GameObject> disable, disable2;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::GameObject> berg1, berg2;
    engine::Ref<engine::GameObject> block;
    // Turns after the second step in the level with scene index 4.
    engine::Ref<engine::GameObject> rotate;
    // The meteor.
    const engine::Prefab* rock = nullptr;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> playermini;
    engine::Ref<engine::GameObject> countDown;
    engine::Ref<engine::Image> heart1, heart2, heart3;
    engine::Ref<engine::Camera> main, mini;
    engine::Ref<Timer> timer;

    int score = 0;
    bool played = false;
    // A girl walrus has been sent out and not caught yet.
    bool girl = false;
    // Girls caught since the last minigame.
    int girls = 0;
    // The bonus minigame is running.
    bool minig = false;
    float lastCheck = 0.0f;
    float lastGirl = 0.0f;
    bool rotating = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void AddScore();
    void CheckScore();
    void GirlGot();
    void MinigameEndStart();

    engine::Sequence Meteor();
    engine::Sequence MinigameStart();
    engine::Sequence MinigameEnd();

  private:
    void AnnounceMeteor();
    void PlayState(engine::GameObject* object, const char* state);
    void UpdateHearts();
};

}  // namespace icefloe
