// Where the data is kept: a data folder other users can write is not used (they could plant links
// under the names the game writes, and have a save land in a file of the player's choosing).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ScoreFixture.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "scores/SQLiteHelper.h"
#include "shell/MenuController.h"

namespace {

namespace fs = std::filesystem;
namespace files = engine::files;

TEST(DataFolderPlaceTest, AFolderOthersCanWriteIsNotUsedAndTheGameSaysSo) {
    const bool root = ::geteuid() == 0;
    struct Case {
        mode_t mode;
        bool ours;
        bool used;
    };
    const Case cases[] = {{0700, true, true},
                          {0755, true, true},
                          {0777, true, false},
                          {01777, true, true},
                          {01777, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.ours ? " of ours" : " of another user's"));
        if (!c.ours && !root) continue;  // only root hands a folder to another user
        testing_support::TempDir data, elsewhere;
        ASSERT_EQ(::chmod(data.path().c_str(), c.mode), 0);
        if (!c.ours) {
            ASSERT_EQ(::chown(data.path().c_str(), 65534, 65534), 0);
        }
        // Planted by another user: the settings and the database would be written through it.
        ASSERT_TRUE(files::WriteAtomic(elsewhere.file("victim"), "someone's file"));
        fs::create_symlink(elsewhere.file("victim"), files::TemporaryPathFor(data.file("settings.json")));
        testing_support::LogCapture log;
        {
            headless::HeadlessGame game(score_testing::PackagedGameOptions(data.path()));
            EXPECT_EQ(engine::Application::persistentDataPath(), c.used ? data.path() : "");
            icefloe::MenuController::ConnectionDB();
            EXPECT_EQ(static_cast<bool>(icefloe::SQLiteHelper::connection), c.used);
            engine::Settings::SetInt("Level1Stars", 3);
            EXPECT_EQ(engine::Settings::Save(), true) << "in memory when the folder is not used";
        }
        EXPECT_EQ(files::Read(elsewhere.file("victim")), "someone's file");
        EXPECT_EQ(
            log.Contains("The data folder " + data.path() + " is not used: other users can write in it"),
            !c.used);
        EXPECT_EQ(files::Exists(data.file("settings.json")), c.used);
        EXPECT_EQ(files::Exists(data.file("SHS.db")), c.used);
        if (!c.used) {
            EXPECT_TRUE(
                log.Contains("The score database could not be opened: no persistent data folder is set"));
        }
    }
}

}  // namespace
