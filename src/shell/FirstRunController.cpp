#include "shell/FirstRunController.h"

#include "engine/GameObject.h"
#include "engine/Settings.h"

namespace icefloe {

void FirstRunController::OnEnable() {
    if (engine::Settings::GetInt("FirstRun", 0) == 1) gameObject().SetActive(false);
}

}  // namespace icefloe
