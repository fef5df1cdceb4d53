/*
 * Star counts are read level by level from the settings and checked one at a time, so a total is a
 * sum of valid counts. Score texts are parsed strictly, with an empty result instead of a guess.
 */
#include "progress/Stars.h"

#include <cctype>
#include <charconv>

#include "core/SettingsKeys.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace icefloe {

int StarsOf(int level) {
    const std::string key = settings::LevelStars::Name(level);
    const int stars = engine::Settings::GetInt(key, settings::LevelStars::fallback);
    if (stars >= 0 && stars <= MaxStars) return stars;
    // A hand-edited count must not open every level, nor overflow the total.
    engine::Log::Warning("The setting \"" + key + "\" holds " + std::to_string(stars) +
                         ", not a star count from 0 to 3; it counts as 0");
    return 0;
}

// Levels count from 1, and with each capped at 3, five levels give 15 at most; zero or fewer
// levels give 0.
int StarTotal(int levels) {
    int total = 0;
    for (int level = 1; level <= levels; ++level) total += StarsOf(level);
    return total;
}

std::optional<int> ParseScore(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars takes a minus sign but not a plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: " 17 " gives 17, while "12a", a lone "+" and a number too
    // large for int give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace icefloe
