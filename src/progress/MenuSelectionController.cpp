#include "progress/MenuSelectionController.h"

#include "engine/Settings.h"

namespace icefloe {

void MenuSelectionController::Start() {
    if (engine::Settings::GetInt("LevelSelect", 0) == 1) {
        if (selection) selection->SetActive(true);
        gameObject().SetActive(false);
        if (sub) sub->SetActive(false);
    }
    engine::Settings::SetInt("LevelSelect", 0);
}

}  // namespace icefloe
