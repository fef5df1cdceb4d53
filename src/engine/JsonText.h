// JSON read from files. Walking, copying, printing and freeing a document each recurse once per level
// of nesting, so a file nested a hundred thousand brackets deep would overflow the stack; the depth is
// bounded while the text is parsed, before such a document exists.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine::json_text {

// The document, or nothing when the text is not JSON or nests deeper than `maxDepth` (`error` says
// which).
inline std::optional<nlohmann::json> Parse(std::string_view text, int maxDepth, std::string& error) {
    struct TooDeep {};
    try {
        return nlohmann::json::parse(text.begin(), text.end(),
                                     [maxDepth](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                                         if (depth >= maxDepth) throw TooDeep{};
                                         return true;
                                     });
    } catch (const TooDeep&) {
        error = "nested more than " + std::to_string(maxDepth) + " levels deep";
    } catch (const nlohmann::json::exception&) {
        error = "not valid JSON";
    }
    return std::nullopt;
}

// A value for a message: a number, a short text or a short list of them as written, anything else by
// what it is, never more than a line (a damaged file's value may be megabytes long).
inline std::string Shown(const nlohmann::json& value) {
    constexpr size_t kLongest = 40;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.size() <= kLongest)
            return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return nlohmann::json(text.substr(0, kLongest))
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
               "...";
    }
    if (value.is_object()) return "an object";
    if (value.is_array()) {
        bool flat = value.size() <= 4;
        if (flat)
            for (const auto& entry : value) flat = flat && entry.is_primitive();
        if (!flat)
            return "a list of " + std::to_string(value.size()) + (value.size() == 1 ? " entry" : " entries");
        std::string shown = "[";
        for (const auto& entry : value) shown += (shown.size() > 1 ? "," : "") + Shown(entry);
        return shown + "]";
    }
    return value.dump();
}

}  // namespace engine::json_text
