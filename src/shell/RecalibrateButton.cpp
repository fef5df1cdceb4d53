#include "shell/RecalibrateButton.h"

#include "engine/GameObject.h"
#include "engine/Settings.h"

namespace icefloe {

void RecalibrateButton::Start() {
    if (engine::Settings::GetInt("RememberJoy", 0) == 1) gameObject().SetActive(false);
}

}  // namespace icefloe
