// The player's steering sensitivity, owned here: read from the settings store once when the game starts
// and pushed to the platform's input (engine::Input::SetSteeringSensitivity), then stored and pushed
// again with each change the settings screen makes. A stored value out of its range (or no number)
// reads as the standard; the store's check says so in the log.
#pragma once

namespace icefloe {

class SteeringSettings {
  public:
    // Once, before the first scene.
    static void Restore();
    // What is in force: the slider's position.
    static float Sensitivity();
    // The settings screen's slider: held to the range, in force at once and stored.
    static void SetSensitivity(float sensitivity);
};

}  // namespace icefloe
