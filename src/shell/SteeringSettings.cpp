/*
 * Passes the steering sensitivity between the settings store and the input, which holds the value
 * in force.
 */
#include "shell/SteeringSettings.h"

#include "core/SettingsKeys.h"
#include "engine/Input.h"

namespace icefloe {

void SteeringSettings::Restore() {
    engine::Input::SetSteeringSensitivity(settings::SteeringSensitivity.Get());
}

float SteeringSettings::Sensitivity() {
    return engine::Input::steeringSensitivity();
}

void SteeringSettings::SetSensitivity(float sensitivity) {
    engine::Input::SetSteeringSensitivity(sensitivity);
    // Reads the value back from the input, so the store keeps what was accepted.
    settings::SteeringSensitivity.Set(engine::Input::steeringSensitivity());
}

}  // namespace icefloe
