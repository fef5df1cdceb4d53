/*
 * Finds, reads and parses a file of "key = value" lines into a map of strings. Choose picks the
 * path, Load reads the file under a size limit, and Parse either returns a complete configuration
 * or stops at the first bad line with an error that names it. Afterwards Get reports a key as it
 * stands, while Require also logs an error if it is absent or empty.
 */
#include "engine/Configuration.h"

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {
std::string_view Trim(std::string_view s) {
    // The carriage return is trimmed too, so files with Windows line ends parse the same.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}
}  // namespace

// The flag wins over the environment variable, and that over the file beside the assets. The bool
// is true when the path came from either of the first two. A variable that is set but empty counts
// as unset.
Configuration::Choice Configuration::Choose(const std::string& flagValue, const std::string& assetsDir,
                                            const AppDescription& app) {
    if (!flagValue.empty()) return {flagValue, true};
    if (const char* env = app.configVariable.empty() ? nullptr : std::getenv(app.configVariable.c_str());
        env && *env)
        return {env, true};
    return {files::Join(assetsDir, app.configFileName), false};
}

std::optional<Configuration> Configuration::Parse(std::string_view text, const std::string& source,
                                                  std::string& error) {
    Configuration config;
    config.source_ = source;
    // A UTF-8 byte order mark would otherwise become part of the first key and make it invalid.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // The last line may lack a newline; the rest of the text is then taken whole, which ends
        // the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        const std::string_view line = Trim(raw);
        // Only a # at the start of a line makes a comment; after a value it belongs to the value.
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        const std::string_view key =
            eq == std::string_view::npos ? std::string_view() : Trim(line.substr(0, eq));
        // A line without "=" has an empty key here and is refused like one with a bad character.
        bool validKey = !key.empty();
        for (char c : key) validKey = validKey && IsKeyChar(c);
        if (!validKey) {
            error = "The configuration file " + source + " is damaged at line " + std::to_string(number) +
                    ": expected \"key = value\"";
            return std::nullopt;
        }
        const std::string name(key);
        if (config.Has(name)) {
            error = "The configuration file " + source + " sets " + name + " a second time at line " +
                    std::to_string(number);
            return std::nullopt;
        }
        // The split is at the first "=", so "a = b=c" gives key "a" and value "b=c". An empty
        // value is stored as well, and Has then finds the key.
        config.values_[name] = std::string(Trim(line.substr(eq + 1)));
    }
    return config;
}

std::optional<Configuration> Configuration::Load(const std::string& path, std::string& error) {
    const files::ReadResult read = files::ReadFile(path, MaxFileBytes);
    if (read.status == files::ReadResult::Status::Missing) {
        error = "The configuration file " + path + " does not exist";
        return std::nullopt;
    }
    if (!read.ok()) {
        error = "The configuration file " + path + " cannot be read (" + read.error + ")";
        return std::nullopt;
    }
    return Parse(read.bytes, path, error);
}

std::optional<std::string> Configuration::Get(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> Configuration::Require(const std::string& key) const {
    auto value = Get(key);
    if (!value || value->empty()) {
        Log::Error("The setting " + key + " is missing from " + Describe());
        return std::nullopt;
    }
    return value;
}

std::string Configuration::Describe() const {
    if (!source_.empty()) return "the configuration file " + source_;
    return missing_.empty() ? std::string("the configuration (none was read)")
                            : "the configuration (no " + missing_ + " was read)";
}

const Configuration& Configuration::Current() {
    // The empty configuration is static because a reference to it is returned, so callers can ask
    // before there is an engine.
    static const Configuration none;
    return Engine::HasCurrent() ? Engine::Current().config().configuration : none;
}

}  // namespace engine
