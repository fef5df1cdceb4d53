/*
 * Decides once, in Start, whether its object stays active; a later settings change is not followed
 * here.
 */
#include "shell/RecalibrateButton.h"

#include "core/SettingsKeys.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Settings.h"

namespace icefloe {

void RecalibrateButton::Start() {
    if (settings::RememberJoy.Get() == 1 || !engine::Input::tiltSensor()) gameObject().SetActive(false);
}

}  // namespace icefloe
