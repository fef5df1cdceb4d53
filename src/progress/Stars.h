// The best star count of each level, kept in the settings store, and the star total.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {
class SettingsStore;
}

namespace icefloe {

// The orange of an earned star's slot.
inline constexpr engine::Color StarTint{1.0f, 0.6784314f, 0.0f, 1.0f};

// The most stars a level gives.
inline constexpr int MaxStars = 3;

// The best star count of a level: a whole number from 0 to 3; 0 when none is stored, and 0 (logged)
// for anything else the settings file holds.
int StarsOf(int level);
// The sum of the star counts of levels 1 to `levels`.
int StarTotal(int levels);
// A score text as the game writes it (a plain decimal integer, sign and surrounding spaces allowed);
// nothing for any other text or a number out of range.
std::optional<int> ParseScore(std::string_view text);

}  // namespace icefloe
