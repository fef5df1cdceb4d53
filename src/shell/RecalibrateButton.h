// Hides the tilt re-calibration button while the joystick is the chosen control, and where no motion
// sensor tilts the walrus: keys and a gamepad's stick hold no pose to recalibrate.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class RecalibrateButton : public engine::Component {
  public:
    void Start() override;
};

}  // namespace icefloe
