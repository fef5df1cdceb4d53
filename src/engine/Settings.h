// The persistent settings store: ints, floats and strings by key, kept in one file of the persistent
// data folder. A key holds one type at a time; reading it as another type gives the default.
#pragma once

#include <map>
#include <string>

namespace engine {

class SettingsStore {
public:
    // A store kept in `path`; an empty path keeps it in memory only.
    explicit SettingsStore(std::string path);
    ~SettingsStore();

    // Reads the file. A missing file gives an empty store; a damaged one is moved aside (logged) and
    // the store starts empty, so that every reader falls back to its default.
    void Load();
    // Writes the file atomically if anything changed since the last save (or it does not exist).
    // Returns false if it could not be written; the values stay in memory and a later save retries.
    bool Save();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::string& path() const { return path_; }
    bool dirty() const { return dirty_; }

private:
    void Forget(const std::string& key);
    std::string path_;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::string> strings_;
    bool dirty_ = false;
};

// The running game's store.
class Settings {
public:
    static SettingsStore& store();
    static int GetInt(const std::string& key, int defaultValue = 0) { return store().GetInt(key, defaultValue); }
    static float GetFloat(const std::string& key, float defaultValue = 0.0f) {
        return store().GetFloat(key, defaultValue);
    }
    static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
        return store().GetString(key, defaultValue);
    }
    static void SetInt(const std::string& key, int value) { store().SetInt(key, value); }
    static void SetFloat(const std::string& key, float value) { store().SetFloat(key, value); }
    static void SetString(const std::string& key, const std::string& value) { store().SetString(key, value); }
    static bool HasKey(const std::string& key) { return store().HasKey(key); }
    static bool Save() { return store().Save(); }
};

}  // namespace engine
