#include "progress/MenuSelectionController.h"

#include "core/SettingsKeys.h"
#include "engine/Settings.h"

namespace icefloe {

void MenuSelectionController::Start() {
    const bool toSelection = settings::LevelSelect.Get() == 1;
    if (toSelection) {
        if (selection) selection->SetActive(true);
        gameObject().SetActive(false);
        if (sub) sub->SetActive(false);
    }
    settings::LevelSelect.Set(0);
    // Consumed once, and kept so at once: a start that follows soon (a page loaded again) opens the
    // main menu, not the level selection again.
    if (toSelection) engine::Settings::Save();
}

}  // namespace icefloe
