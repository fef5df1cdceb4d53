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

    // Before a watch starts: whose run it is, and the player's own value of a setting the replay plays
    // with (given back when the watch ends).
    static void Prepare(const std::string& name, std::optional<int> joystick);
    static const std::string& name();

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
