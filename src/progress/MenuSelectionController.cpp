/*
 * A stored LevelSelect of 1 shows selection in place of this object and sub; the setting is then
 * cleared, so the request works for one start.
 */
#include "progress/MenuSelectionController.h"

#include "core/SettingsKeys.h"
#include "engine/Settings.h"

namespace icefloe {

void MenuSelectionController::Start() {
    if (settings::LevelSelect.Get() == 1) {
        if (selection) selection->SetActive(true);
        gameObject().SetActive(false);
        if (sub) sub->SetActive(false);
    }
    settings::LevelSelect.Set(0);
}

}  // namespace icefloe
