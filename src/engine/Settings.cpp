#include "engine/Settings.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {}

SettingsStore::~SettingsStore() = default;

void SettingsStore::Load() {
    ints_.clear();
    floats_.clear();
    strings_.clear();
    dirty_ = false;
    if (path_.empty() || !files::Exists(path_)) return;
    const auto text = files::Read(path_);
    try {
        if (!text) throw std::runtime_error("unreadable");
        const auto doc = nlohmann::json::parse(*text);
        if (!doc.is_object()) throw std::runtime_error("not an object");
        const auto section = [&](const char* name) {
            nlohmann::json part = doc.value(name, nlohmann::json::object());
            if (!part.is_object()) throw std::runtime_error(std::string(name) + " is not an object");
            return part;
        };
        const nlohmann::json ints = section("ints"), floats = section("floats"), strings = section("strings");
        for (const auto& [key, value] : ints.items()) ints_[key] = value.get<int>();
        for (const auto& [key, value] : floats.items()) floats_[key] = value.get<float>();
        for (const auto& [key, value] : strings.items()) strings_[key] = value.get<std::string>();
    } catch (const std::exception&) {
        ints_.clear();
        floats_.clear();
        strings_.clear();
        const std::string aside = files::MoveAside(path_);
        Log::Warning("The settings file " + path_ + " is damaged; it was kept as " +
                     (aside.empty() ? std::string("(could not be moved)") : aside) +
                     " and the settings start from their defaults");
    }
}

bool SettingsStore::Save() {
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    if (!dirty_ && files::Exists(path_)) return true;
    nlohmann::json doc = {{"ints", ints_}, {"floats", floats_}, {"strings", strings_}};
    if (!files::WriteAtomic(path_, doc.dump(2) + "\n")) {
        Log::Error("The settings could not be saved to " + path_);
        return false;
    }
    dirty_ = false;
    return true;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}
float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? defaultValue : it->second;
}
std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? defaultValue : it->second;
}

void SettingsStore::Forget(const std::string& key) {
    ints_.erase(key);
    floats_.erase(key);
    strings_.erase(key);
}

void SettingsStore::SetInt(const std::string& key, int value) {
    Forget(key);
    ints_[key] = value;
    dirty_ = true;
}
void SettingsStore::SetFloat(const std::string& key, float value) {
    Forget(key);
    floats_[key] = value;
    dirty_ = true;
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Forget(key);
    strings_[key] = value;
    dirty_ = true;
}

bool SettingsStore::HasKey(const std::string& key) const {
    return ints_.count(key) || floats_.count(key) || strings_.count(key);
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (!HasKey(key)) return;
    Forget(key);
    dirty_ = true;
}

void SettingsStore::DeleteAll() {
    ints_.clear();
    floats_.clear();
    strings_.clear();
    dirty_ = true;
}

SettingsStore& Settings::store() { return Engine::Current().settings(); }

}  // namespace engine
