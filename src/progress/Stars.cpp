#include "progress/Stars.h"

#include <cctype>
#include <charconv>

#include "engine/Settings.h"

namespace icefloe {

std::string StarKey(int level) { return "Level" + std::to_string(level) + "Stars"; }

int StarsOf(int level) { return engine::Settings::GetInt(StarKey(level), 0); }

int StarTotal(int levels) {
    int total = 0;
    for (int level = 1; level <= levels; ++level) total += StarsOf(level);
    return total;
}

std::optional<int> ParseScore(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace icefloe
