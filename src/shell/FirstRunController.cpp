/*
 * Checks the stored setting whenever the object is enabled and deactivates it again at 1.
 */
#include "shell/FirstRunController.h"

#include "core/SettingsKeys.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"

namespace icefloe {

void FirstRunController::OnEnable() {
    if (settings::FirstRun.Get() == 1) gameObject().SetActive(false);
}

}  // namespace icefloe
