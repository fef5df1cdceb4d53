// Hides the tilt re-calibration button while the joystick is the chosen control.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class RecalibrateButton : public engine::Component {
  public:
    void Start() override;
};

}  // namespace icefloe
