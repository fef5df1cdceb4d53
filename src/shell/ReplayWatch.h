// Watching a replay in its level: the bar that says "Replay" and whose run it is, with pause, the
// speeds 1x, 2x and 4x and the way out (also the watcher's back key). When the run is over the bar
// goes, leaving the end screen's own ways out, and the end screen's form is kept away: nothing of a
// replay is saved.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace icefloe {

class ReplayWatch : public engine::Component {
  public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Text> pauseLabel;
    engine::Ref<engine::GameObject> controls;  // the whole bar, gone when the run is over
    engine::Ref<engine::Text> speedLabels[3];
    // The end screen's card for the run once it is over (in place of the score form), with the run's
    // player and score, copied from the level's final score text.
    engine::Ref<engine::GameObject> endCard;
    engine::Ref<engine::Text> endName;
    engine::Ref<engine::Text> endScore;
    engine::Ref<engine::Text> finalScore;

    // Before a watch starts: whose run it is, and the player's own value of a setting the replay plays
    // with (given back when the watch ends).
    static void Prepare(const std::string& name, std::optional<int> joystick);
    static const std::string& name();
    // The level whose board the watch was started from: the menu opens on it when the watcher comes
    // back (TakeReturnBoard, 0 for none, forgets it).
    static void SetReturnBoard(int level);
    static int TakeReturnBoard();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    void TogglePause();
    void SetSpeed(int speed);
    void Leave();

  private:
    void ShowSpeed();
    static void GiveSettingBack();
    bool over_ = false;
};

}  // namespace icefloe
