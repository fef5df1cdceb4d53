// The settings of the build as each program of the game loads them: the file its description names,
// and, where that is missing, messages that name it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Icefloe.h"
#include "content/Game.h"
#include "engine/Files.h"
#include "support/Fixture.h"

namespace {

// Runs the same check for two program descriptions, the game's own and a copy with another file
// name and variable, so a file name fixed in the loader would fail the second case. Each pass
// starts with an empty assets directory, where loading must still give settings and write the full
// path it looked for to the error stream. The file is then written in that same directory, and the
// second load must return its value and describe itself by its path.
TEST(BuildSettingsTest, AProgramReadsTheFileItsDescriptionNamesAndNamesItWhenMissing) {
    engine::AppDescription other = app::Icefloe();
    other.configFileName = "drift.conf";
    other.configVariable = "DRIFT_CONFIG_UNSET";
    struct Case {
        const char* name;
        engine::AppDescription app;
        const char* file;
    };
    const Case cases[] = {{"the game", app::Icefloe(), "icefloe.conf"}, {"another", other, "drift.conf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable is cleared for the pass, so that a value set in the developer's shell
        // cannot take part in the lookup. Its text is copied first, because the pointer from
        // getenv need not survive a change to the environment.
        const char* variable = c.app.configVariable.c_str();
        const char* saved = std::getenv(variable);
        const std::string keep = saved ? saved : "";
        ::unsetenv(variable);
        testing_support::TempDir assets;
        std::ostringstream err;
        const auto missing = content::LoadBuildSettings("test", c.app, "", assets.path(), err);
        ASSERT_TRUE(missing) << "the game goes on without its default file";
        EXPECT_EQ(missing->Describe(), std::string("the configuration (no ") + c.file + " was read)");
        EXPECT_NE(err.str().find(assets.file(c.file)), std::string::npos) << err.str();

        ASSERT_TRUE(engine::files::WriteAtomic(assets.file(c.file), "maker_url = https://x.example/\n"));
        const auto found = content::LoadBuildSettings("test", c.app, "", assets.path(), err);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->Get("maker_url"), "https://x.example/");
        EXPECT_EQ(found->Describe(), "the configuration file " + assets.file(c.file));
        if (saved) ::setenv(variable, keep.c_str(), 1);
    }
}

}  // namespace
