// The persistent settings store: ints, floats and strings by key, kept in one file of the persistent
// data folder. A key holds one type at a time; reading it as another type gives the default.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Every value of a store, by type.
struct SettingsValues {
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
    bool operator==(const SettingsValues&) const = default;
};

class SettingsStore {
  public:
    // The deepest nesting of brackets the reader accepts; a deeper file is damaged. The file itself
    // is two levels deep.
    static constexpr int MaxDepth = 16;
    // The largest settings file read; a larger one (or anything but a regular file) is damaged.
    static constexpr size_t MaxFileBytes = size_t{1} << 20;

    // The text of a settings file: {"ints": {...}, "floats": {...}, "strings": {...}}. Nothing when
    // the document itself is damaged (not JSON, too deep, not an object, a section that is not an
    // object); `error` says why. A single value of the wrong kind (a fraction or a number beyond 32
    // bits among the ints, a number beyond float range, anything but text among the strings) is left
    // out and named in `dropped`: that key reads as its default and the others stay.
    static std::optional<SettingsValues> Parse(std::string_view text, std::vector<std::string>& dropped,
                                               std::string& error);
    // The file's text for these values; Parse gives them back unchanged.
    static std::string Serialize(const SettingsValues& values);

    // A store kept in `path`; an empty path keeps it in memory only.
    explicit SettingsStore(std::string path);
    // Where the settings of a data folder are kept: "<dataDir>/settings.json" (none without a folder).
    static std::string PathIn(const std::string& dataDir);
    ~SettingsStore();

    // Reads the file (and first removes temporary files that a killed save left beside it). A missing
    // file gives an empty store; a damaged one is moved aside (logged) and the store starts empty, so
    // that every reader falls back to its default. A file that is there but cannot be read (an I/O
    // error, no permission) is no damage: it is left where it is, the store starts empty, and nothing
    // is saved over it while this store lives (see readFailed()).
    void Load();
    // Writes this run's changes to the file atomically if anything changed since the last save (or
    // it does not exist). Another game on the same data folder may have saved since this store read
    // the file: the file is read again (under the folder's lock) and only the keys changed here are
    // written over it, so that neither game's changes are lost; the store then holds the merged
    // values. Returns false if it could not be written; the changes stay in memory and a later save
    // retries. While a file that could not be read at the start still cannot be read, false,
    // writing nothing; once it reads, this run's changes are merged into it.
    bool Save();

    // Gives a numeric key a range: a loaded value outside it is left out (logged), so the key reads
    // as its default, and a value outside it is never stored. Applies to the value held now as well.
    void Limit(const std::string& key, double min, double max);
    // A whole-number key that only ever rises (a best result): where another game saved a higher
    // value since, a save keeps that one.
    void KeepHighest(const std::string& key);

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
    // The key was changed and that change has not been saved yet.
    bool Unsaved(const std::string& key) const { return dirty_ && (cleared_ || changed_.count(key) != 0); }
    // The last save failed and its changes wait for the next one.
    bool saveFailing() const { return failures_ > 0 && dirty_; }
    // Changes made since the store was made (for whoever saves it when they come).
    uint64_t changeCount() const { return changeCount_; }
    // The file was there but could not be read (or, being damaged, could not be moved aside): this
    // run does not save over it.
    bool readFailed() const { return readFailed_; }
    const SettingsValues& values() const { return values_; }

  private:
    struct Range {
        double min, max;
    };
    void Forget(const std::string& key);
    bool InRange(const std::string& key, double value) const;
    void Changed(const std::string& key);
    // The values to write: what the file holds now with this run's changes over it.
    SettingsValues Merged(const SettingsValues& stored) const;
    bool SaveFailed(const std::string& message);
    std::string path_;
    SettingsValues values_;
    std::map<std::string, Range> ranges_;
    std::set<std::string> highest_;
    // The keys set or deleted since the last save; `cleared_`: every key was deleted first.
    std::set<std::string> changed_;
    bool cleared_ = false;
    uint64_t changeCount_ = 0;
    int failures_ = 0;  // saves failed in a row
    bool dirty_ = false;
    bool readFailed_ = false;
    bool refusalLogged_ = false;
};

// The running game's store.
class Settings {
  public:
    static SettingsStore& store();
    static int GetInt(const std::string& key, int defaultValue = 0) {
        return store().GetInt(key, defaultValue);
    }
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
