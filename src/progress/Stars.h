// The best star count of each level, kept in the settings store, and the star total.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace icefloe {

// The orange of an earned star's slot.
inline constexpr engine::Color StarTint{1.0f, 0.6784314f, 0.0f, 1.0f};

// "Level" + scene index + "Stars".
std::string StarKey(int level);
// The best star count of a level; 0 when none is stored.
int StarsOf(int level);
// The sum of the star counts of levels 1 to `levels`.
int StarTotal(int levels);
// A score text as the game writes it (a plain decimal integer, sign and surrounding spaces allowed);
// nothing for any other text or a number out of range.
std::optional<int> ParseScore(std::string_view text);

}  // namespace icefloe
