// Settings of the build (the score database key, the administrator password, the maker's web page),
// read at start-up from a configuration file of "key = value" lines. Some values are secrets: no
// message ever shows a value, only the file and the key.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/AppDescription.h"

namespace engine {

class Configuration {
  public:
    // Which file a program reads: the one named by its flag, else the one named by its environment
    // variable (AppDescription::configVariable), else its configuration file
    // (AppDescription::configFileName) in the packaged assets folder. `named` is false only for that
    // default.
    struct Choice {
        std::string path;
        bool named = false;
    };
    static Choice Choose(const std::string& flagValue, const std::string& assetsDir,
                         const AppDescription& app);

    // The text of a configuration file: one "key = value" a line; blank lines and lines whose first
    // non-blank character is "#" are skipped; spaces around key and value are dropped, everything
    // else in the value is kept ("#" included). On a damaged line, or a key set twice, nothing is
    // returned and `error` names the file and the line (never what the line holds).
    static std::optional<Configuration> Parse(std::string_view text, const std::string& source,
                                              std::string& error);
    // The largest configuration file read (its lines are a few dozen bytes).
    static constexpr size_t MaxFileBytes = 64 * 1024;
    // Reads and parses a file; `error` says whether it is missing, unreadable (also when it is no
    // regular file, or larger than MaxFileBytes) or damaged.
    static std::optional<Configuration> Load(const std::string& path, std::string& error);

    // The file the values came from (for messages); empty when none was read.
    const std::string& source() const { return source_; }
    bool Has(const std::string& key) const { return values_.count(key) != 0; }
    // The value, or nothing when the key is absent.
    std::optional<std::string> Get(const std::string& key) const;
    // The value; when the key is absent or empty, an error in the log naming the file and the key.
    std::optional<std::string> Require(const std::string& key) const;
    void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    void Remove(const std::string& key) { values_.erase(key); }
    void SetSource(std::string source) { source_ = std::move(source); }
    // The name of the file that was looked for and not read (AppDescription::configFileName).
    void SetMissing(std::string fileName) { missing_ = std::move(fileName); }

    // "the configuration (no game.conf was read)" or "the configuration file /path/game.conf", for
    // messages.
    std::string Describe() const;

    // The running game's configuration (empty when no engine runs).
    static const Configuration& Current();

  private:
    std::string source_;
    std::string missing_;
    std::map<std::string, std::string> values_;
};

}  // namespace engine
