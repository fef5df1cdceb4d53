// Slider positions (0 to 1) to mixer decibels: 20 * ln(v). A slider at 0 gives minus infinity,
// which the mixer takes as its floor (silence).
#pragma once

#include <cmath>

#include "engine/Audio.h"

namespace icefloe {

inline float SliderToDecibels(float v) {
    return 20.0f * std::log(v);
}

// Sets the exposed parameter of the group's mixer from a slider position.
inline void ApplyVolume(engine::AudioMixerGroup* group, const char* parameter, float v) {
    if (group) group->audioMixer().SetFloat(parameter, SliderToDecibels(v));
}

}  // namespace icefloe
