// The ranges of the shell's numeric settings. A value outside its key's range (a hand-edited or
// damaged file) reads as the key's default, and is logged; the other keys stay.
#pragma once

namespace engine {
class SettingsStore;
}

namespace icefloe {

// "Volume" and "Music": slider positions from 0 to 1.
void LimitVolumeSettings(engine::SettingsStore& store);

}  // namespace icefloe
