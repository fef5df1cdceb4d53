/*
 * Picks the steering hint from the saved setting each time it is enabled, so a changed setting
 * shows at the next enabling, then schedules the remaining hints.
 */
#include "level/InstructionController.h"

#include "core/SettingsKeys.h"
#include "engine/Settings.h"

namespace icefloe {

void InstructionController::OnEnable() {
    const bool joy = settings::RememberJoy.Get() == 1;
    if (auto* a = accelerometer.get()) a->SetActive(joy);
    if (auto* j = joystick.get()) j->SetActive(!joy);
    Invoke([this] { DisplayInstructionText(); }, ItemsDelay);
}

void InstructionController::DisplayInstructionText() {
    for (const auto& item : Items)
        if (auto* o = item.get()) o->SetActive(true);
}

}  // namespace icefloe
