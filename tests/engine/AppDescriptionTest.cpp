// The names a program hands the engine: a program given another name keeps its settings in another
// data folder and reads another configuration file, leaving the other program's alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/AppDescription.h"
#include "engine/Configuration.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "support/Fixture.h"

namespace {

namespace files = engine::files;
using engine::AppDescription;
using engine::Configuration;

// The one folder string serves as both display name and data folder, so Named("drift", ...)
// differs from the game in its folder, its configuration file and its variable at once.
AppDescription Named(const std::string& folder, const std::string& conf, const std::string& variable) {
    AppDescription app;
    app.name = folder;
    app.folderName = folder;
    app.configFileName = conf;
    app.configVariable = variable;
    return app;
}

// Sets the variables for the scope and puts back what they were.
class Environment {
  public:
    // The old value has to be kept before setenv replaces it, since afterwards it could no longer
    // be read back.
    void Set(const char* name, const std::string& value) {
        Keep(name);
        ::setenv(name, value.c_str(), 1);
    }
    void Unset(const char* name) {
        Keep(name);
        ::unsetenv(name);
    }
    // A variable that did not exist before is unset again rather than left as an empty string,
    // which getenv would report as present.
    ~Environment() {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

  private:
    // Only the first call for a name records anything. The test changes XDG_DATA_HOME in every
    // case, and a later call would otherwise record the test's own value as the one to restore.
    void Keep(const char* name) {
        if (saved_.count(name)) return;
        const char* v = std::getenv(name);
        // The text is copied because the pointer from getenv may stop being valid once setenv or
        // unsetenv runs.
        saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    // By variable name, the value from before the first change; nullopt means it was not set.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(AppDescriptionTest, EachProgramKeepsItsOwnDataFolderAndConfiguration) {
    testing_support::TempDir home, xdg, assets;
    // Declared after the folders, so it is destroyed first and HOME is restored before they are.
    Environment env;
    env.Set("HOME", home.path());
    // Both configuration files lie in the same packaged assets folder.
    ASSERT_TRUE(files::WriteAtomic(assets.file("icefloe.conf"), "maker_url = https://icefloe.example/\n"));
    ASSERT_TRUE(files::WriteAtomic(assets.file("drift.conf"), "maker_url = https://drift.example/\n"));
    struct Case {
        const char* name;
        bool xdgSet;
        AppDescription app;
        std::string dataDir;  // relative to HOME or XDG_DATA_HOME
        std::string maker;
    };
    const Case cases[] = {
        {"the game, XDG_DATA_HOME set", true, Named("icefloe", "icefloe.conf", "ICEFLOE_CONFIG"), "icefloe",
         "https://icefloe.example/"},
        {"another, XDG_DATA_HOME set", true, Named("drift", "drift.conf", "DRIFT_CONFIG"), "drift",
         "https://drift.example/"},
        {"the game, in the home", false, Named("icefloe", "icefloe.conf", "ICEFLOE_CONFIG"),
         ".local/share/icefloe", "https://icefloe.example/"},
        {"another, in the home", false, Named("drift", "drift.conf", "DRIFT_CONFIG"), ".local/share/drift",
         "https://drift.example/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass ends with both variables set, so the next must clear them before it checks the
        // choice made without them.
        for (const char* variable : {"ICEFLOE_CONFIG", "DRIFT_CONFIG"}) env.Unset(variable);
        c.xdgSet ? env.Set("XDG_DATA_HOME", xdg.path()) : env.Unset("XDG_DATA_HOME");
        const std::string base = c.xdgSet ? xdg.path() : home.path();
        // Cases share the two base folders. Without this, the icefloe folder saved by the first
        // case would still be there in the second, where it counts as the other program's and must
        // not exist.
        std::filesystem::remove_all(base + "/icefloe");
        std::filesystem::remove_all(base + "/drift");
        std::filesystem::remove_all(base + "/.local");

        const std::string dataDir = files::DefaultDataDir(c.app.folderName);
        EXPECT_EQ(dataDir, base + "/" + c.dataDir);
        const Configuration::Choice choice = Configuration::Choose("", assets.path(), c.app);
        std::string error;
        const auto configuration = Configuration::Load(choice.path, error);
        ASSERT_TRUE(configuration) << error;
        // The two files differ only in this address, so its value tells which of them was loaded.
        EXPECT_EQ(configuration->Get("maker_url"), c.maker);

        // The settings a run keeps land in its own folder, and nowhere else.
        {
            engine::EngineConfig config;
            config.dataDir = dataDir;
            config.logToStderr = false;
            engine::Engine engine(std::move(config));
            engine::Settings::SetInt("FirstRun", 1);
            ASSERT_TRUE(engine.settings().Save());
            engine.Shutdown();
        }
        EXPECT_TRUE(files::Exists(engine::SettingsStore::PathIn(dataDir)));
        for (const char* folder : {"icefloe", "drift"}) {
            // In the third case this gives .local/share/icefloe, which equals dataDir and is
            // skipped, then .local/share/drift, which must be absent.
            const std::string other = base + "/" + (c.xdgSet ? "" : ".local/share/") + folder;
            if (other != dataDir) {
                EXPECT_FALSE(std::filesystem::exists(other)) << other;
            }
        }

        // Its own variable names another file for it; the other program's does not.
        env.Set(c.app.configVariable == "DRIFT_CONFIG" ? "ICEFLOE_CONFIG" : "DRIFT_CONFIG", "/nowhere.conf");
        EXPECT_EQ(Configuration::Choose("", assets.path(), c.app).path, choice.path);
        // No chosen.conf is ever written: only the chosen path is compared, and nothing is loaded
        // from it.
        env.Set(c.app.configVariable.c_str(), assets.file("chosen.conf"));
        EXPECT_EQ(Configuration::Choose("", assets.path(), c.app).path, assets.file("chosen.conf"));
    }
}

}  // namespace
