/*
 * Turns a JSON settings text into three typed maps and back, and guards what may enter those maps.
 * Load passes the file through Parse, which fails as a whole on a broken document but drops single
 * bad values, and then applies the ranges that Limit has collected. The numeric setters check the
 * same ranges; a setter empties the key from all three maps before storing and then reports the
 * change. Values dropped by Load or Limit are not reported as changes. Load also throws away
 * unsaved changes, so it belongs before the first setter call.
 */
#include "engine/Settings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {
std::string FormatNumber(double value) {
    // A stream prints up to six significant digits without padding, so 0.5 is logged as 0.5, where
    // std::to_string would give 0.500000.
    std::ostringstream out;
    out << value;
    return out.str();
}
}  // namespace

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {}

SettingsStore::~SettingsStore() = default;

std::string SettingsStore::PathIn(const std::string& dataDir) {
    return dataDir.empty() ? std::string() : files::Join(dataDir, "settings.json");
}

namespace {
// A type of its own, so that Parse can tell its depth limit from the JSON library's exceptions.
struct TooDeep {};

// A whole number that fits an int (a fraction or a number beyond 32 bits does not).
std::optional<int> AsInt(const nlohmann::json& value) {
    // The unsigned case has to come first, because is_number_integer is true for unsigned numbers
    // too. 3000000000 is compared as uint64_t and refused, as it exceeds 2147483647.
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return static_cast<int>(v);
    } else if (value.is_number_float()) {
        const double v = value.get<double>();
        // The range is tested before the cast, since converting a double that does not fit an int
        // is undefined. 5.0 is taken as 5, while 5.5 differs from its truncation and is refused.
        if (std::isfinite(v) && v == std::trunc(v) && v >= std::numeric_limits<int>::min() &&
            v <= std::numeric_limits<int>::max())
            return static_cast<int>(v);
    }
    return std::nullopt;
}

// A number within float range: 1e39 would turn into infinity, which cannot be written back.
std::optional<float> AsFloat(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
}
}  // namespace

std::optional<SettingsValues> SettingsStore::Parse(std::string_view text, std::vector<std::string>& dropped,
                                                   std::string& error) {
    nlohmann::json doc;
    try {
        // The depth is checked while parsing, before a deep document exists to be copied or freed.
        doc = nlohmann::json::parse(text.begin(), text.end(),
                                    [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                                        // The outermost bracket is reported at depth 0 and a
                                        // setting's value at depth 2, far below the limit.
                                        // Throwing ends the parse at once; returning false would
                                        // only discard the element and read on.
                                        if (depth >= MaxDepth) throw TooDeep{};
                                        return true;
                                    });
    } catch (const TooDeep&) {
        error = "nested more than " + std::to_string(MaxDepth) + " levels deep";
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "not an object";
        return std::nullopt;
    }
    // Stands in for a section the file lacks, which then counts as empty and not as damage. It
    // must outlive the section pointers, as they may point to it.
    const nlohmann::json empty = nlohmann::json::object();
    const auto section = [&](const char* name) -> const nlohmann::json* {
        const auto it = doc.find(name);
        if (it == doc.end()) return &empty;
        if (!it->is_object()) {
            error = std::string(name) + " is not an object";
            return nullptr;
        }
        return &*it;
    };
    // Each lookup runs only if the one before succeeded, so error names the first bad section, and
    // a null strings means that any of the three failed.
    const nlohmann::json* ints = section("ints");
    const nlohmann::json* floats = ints ? section("floats") : nullptr;
    const nlohmann::json* strings = floats ? section("strings") : nullptr;
    if (!strings) return std::nullopt;

    SettingsValues values;
    for (const auto& [key, value] : ints->items()) {
        if (const auto v = AsInt(value))
            values.ints[key] = *v;
        else
            dropped.push_back(key);
    }
    for (const auto& [key, value] : floats->items()) {
        if (const auto v = AsFloat(value))
            values.floats[key] = *v;
        else
            dropped.push_back(key);
    }
    for (const auto& [key, value] : strings->items()) {
        if (value.is_string())
            values.strings[key] = value.get<std::string>();
        else
            dropped.push_back(key);
    }
    return values;
}

std::string SettingsStore::Serialize(const SettingsValues& values) {
    // Floats are widened to double without loss, so 0.1f is written as 0.10000000149011612 and
    // narrows back to the same float.
    const nlohmann::json doc = {
        {"ints", values.ints}, {"floats", values.floats}, {"strings", values.strings}};
    // Text that is not UTF-8 is written with replacement characters instead of failing the save.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void SettingsStore::Load() {
    // Everything tied to the file's previous state is reset, but ranges_ and changeCount_ stay:
    // ranges set before loading still apply below, and the count keeps rising for whoever compares
    // it.
    values_ = {};
    changed_.clear();
    cleared_ = false;
    failures_ = 0;
    dirty_ = false;
    readFailed_ = false;
    refusalLogged_ = false;
    if (path_.empty()) return;
    if (const int stale = files::RemoveStaleTemporaries(path_); stale > 0)
        Log::Info("Removed " + std::to_string(stale) + " unfinished settings file(s) left beside " + path_);
    files::ReadResult read = files::ReadFile(path_, MaxFileBytes);
    if (read.status == files::ReadResult::Status::Missing) return;
    if (read.status == files::ReadResult::Status::Failed) {
        readFailed_ = true;
        Log::Error("The settings file " + path_ + " could not be read (" + read.error +
                   "); it was left as it is, the settings start from their defaults and are not saved "
                   "in this run");
        return;
    }
    std::vector<std::string> dropped;
    std::string error;
    // A read that is neither missing nor failed can still be not ok, such as a file over
    // MaxFileBytes; it takes the same path as text that does not parse.
    auto parsed = read.ok() ? Parse(read.bytes, dropped, error) : std::nullopt;
    if (!read.ok()) error = read.error;
    if (!parsed) {
        // Moving the file keeps its content for the user and frees the path for the next save.
        const std::string aside = files::MoveAside(path_);
        if (aside.empty()) readFailed_ = true;  // still there: never save over it
        Log::Warning("The settings file " + path_ + " is damaged (" + error + "); " +
                     (aside.empty()
                          ? std::string("it could not be moved aside and is not saved over in this run")
                          : "it was kept as " + aside) +
                     ", and the settings start from their defaults");
        return;
    }
    values_ = std::move(*parsed);
    for (const std::string& key : dropped)
        Log::Warning("The setting \"" + key + "\" in " + path_ +
                     " holds no valid value; its default is used");
    // Limit writes to ranges_ during this loop. That is sound only because the key already exists:
    // assigning to it neither inserts nor erases, so the iteration stays valid.
    for (const auto& [key, range] : ranges_) Limit(key, range.min, range.max);
}

void SettingsStore::Limit(const std::string& key, double min, double max) {
    ranges_[key] = {min, max};
    const auto drop = [&](const std::string& shown) {
        Log::Warning("The setting \"" + key + "\" (" + shown + ") is out of its range " + FormatNumber(min) +
                     " to " + FormatNumber(max) + "; its default is used");
        // Forget alone leaves changed_ and dirty_ untouched, so a dropped value does not count as
        // a deletion made in this run.
        Forget(key);
    };
    // With a range of 0 to 10, a held 12 is removed, not clamped to 10, and the getter returns its
    // caller's default. The bounds themselves are allowed.
    if (auto it = values_.ints.find(key); it != values_.ints.end() && !InRange(key, it->second))
        drop(std::to_string(it->second));
    if (auto it = values_.floats.find(key); it != values_.floats.end() && !InRange(key, it->second))
        drop(FormatNumber(it->second));
}

bool SettingsStore::InRange(const std::string& key, double value) const {
    const auto it = ranges_.find(key);
    // The finite test also covers keys without a range, which otherwise accept every number.
    return std::isfinite(value) &&
           (it == ranges_.end() || (value >= it->second.min && value <= it->second.max));
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.ints.find(key);
    return it == values_.ints.end() ? defaultValue : it->second;
}
float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.floats.find(key);
    return it == values_.floats.end() ? defaultValue : it->second;
}
std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.strings.find(key);
    return it == values_.strings.end() ? defaultValue : it->second;
}

// Clearing all three maps is what keeps a key to one type. The key must not be a reference into
// these maps, since the first erase would leave it dangling.
void SettingsStore::Forget(const std::string& key) {
    values_.ints.erase(key);
    values_.floats.erase(key);
    values_.strings.erase(key);
}

void SettingsStore::SetInt(const std::string& key, int value) {
    // A refused value leaves the old one in place and records no change.
    if (!InRange(key, value)) {
        Log::Error("The setting \"" + key + "\" was not changed: " + std::to_string(value) +
                   " is out of its range");
        return;
    }
    Forget(key);
    values_.ints[key] = value;
    // Reached even when the new value equals the old one.
    Changed(key);
}
void SettingsStore::SetFloat(const std::string& key, float value) {
    // Infinity and NaN cannot be written to the file (they would come back as damage).
    if (!InRange(key, value)) {
        Log::Error("The setting \"" + key + "\" was not changed: " + FormatNumber(value) +
                   " is out of its range");
        return;
    }
    Forget(key);
    values_.floats[key] = value;
    Changed(key);
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
    // Ranges bind numbers only, so text is stored unchecked even under a key that has one.
    Forget(key);
    values_.strings[key] = value;
    Changed(key);
}

bool SettingsStore::HasKey(const std::string& key) const {
    return values_.ints.count(key) || values_.floats.count(key) || values_.strings.count(key);
}

void SettingsStore::DeleteKey(const std::string& key) {
    // Deleting an absent key must not cause a save.
    if (!HasKey(key)) return;
    Forget(key);
    Changed(key);
}

void SettingsStore::DeleteAll() {
    values_ = {};
    // Single keys no longer matter once cleared_ is set, as it makes every key count as unsaved.
    // Keys set afterwards are collected afresh on top of the clearing.
    changed_.clear();
    cleared_ = true;
    dirty_ = true;
    ++changeCount_;
}

SettingsStore& Settings::store() {
    // Looked up on each call, so the static helpers follow whichever engine is current.
    return Engine::Current().settings();
}

}  // namespace engine
