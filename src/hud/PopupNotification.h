// The HUD's pop-up panel: comments on pickups, the re-calibration notice, the difficulty steps and
// the blinking meteor warning.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/UI.h"

namespace icefloe {

class PopupNotification : public engine::Component {
  public:
    engine::Ref<engine::GameObject> PopupPanel;
    engine::Ref<engine::Text> PopupText;
    // While set, every message event is ignored.
    bool uninterrupt = false;
    // The wait the next ordinary message uses.
    engine::WaitForSeconds time;

    void OnEnable() override;
    void OnDisable() override;

    void PopupFat();
    void PopupSpeed();
    void PopupLong();
    void recalibrate();
    void diff1();
    void diff2();
    void Meteor();

    engine::Sequence ActivatePanel();
    engine::Sequence ActivateMeteor();

  private:
    void ShowMessage(const char* text, const engine::WaitForSeconds& wait, bool locks);
    void SetPanelAnimationSpeed(float speed);
};

}  // namespace icefloe
