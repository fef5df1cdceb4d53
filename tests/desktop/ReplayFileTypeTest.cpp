// What `make install` gives a file manager for a replay file: installed into a folder of its own and
// read with the desktop's own file type tool, a file named *.ifr, or one that starts as a replay the
// game writes starts, is of the replay file type, and the hidden desktop entry of that type runs the
// installed game with --replay on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/Files.h"
#include "engine/Replay.h"
#include "support/Fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kType = "application/x-icefloe-replay";

// The value of `key` in a desktop entry's text ("" where it has none).
std::string EntryValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

TEST(ReplayFileType, AnInstalledGameOpensReplayFilesFromAFileManager) {
    if (std::system("command -v update-mime-database > /dev/null") != 0) {
        if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
            FAIL() << "no update-mime-database";
        GTEST_SKIP() << "no update-mime-database (shared-mime-info)";
    }
    testing_support::TempDir dir;
    const std::string prefix = dir.file("prefix");
    ASSERT_EQ(std::system(("cmake --install " ICEFLOE_BINARY_DIR " --prefix " + prefix + " > " +
                           dir.file("install.log"))
                              .c_str()),
              0)
        << engine::files::Read(dir.file("install.log")).value_or("");
    ASSERT_EQ(std::system(("update-mime-database " + prefix + "/share/mime").c_str()), 0);

    // The database the desktop reads: the name's ending, and the first bytes.
    const std::string globs = engine::files::Read(prefix + "/share/mime/globs2").value_or("");
    EXPECT_NE(globs.find(std::string(":") + kType + ":*.ifr"), std::string::npos) << globs;
    const std::string magic = engine::files::Read(prefix + "/share/mime/magic").value_or("");
    const size_t section = magic.find(std::string(":") + kType + "]");
    ASSERT_NE(section, std::string::npos) << "no first bytes known for the type";
    engine::Replay replay;
    replay.gameVersion = engine::GameVersion();
    replay.scene = 1;
    const std::string written = engine::EncodeReplay(replay);
    const size_t match = magic.find(std::string("\x00\x04", 2) + written.substr(0, 4), section);
    EXPECT_NE(match, std::string::npos) << "the type's first bytes are those of a replay the game writes";

    // The entry of the type: hidden from the menus, the installed game on the file.
    const std::string entry =
        engine::files::Read(prefix + "/share/applications/icefloe-replay.desktop").value_or("");
    ASSERT_FALSE(entry.empty());
    EXPECT_NE(EntryValue(entry, "MimeType").find(kType), std::string::npos);
    EXPECT_EQ(EntryValue(entry, "NoDisplay"), "true");
    EXPECT_EQ(EntryValue(entry, "Exec"), "icefloe --replay %f");
    EXPECT_TRUE(fs::exists(prefix + "/bin/icefloe")) << "the program the entry runs is installed";
    const std::string help = dir.file("help.txt");
    ASSERT_EQ(std::system((prefix + "/bin/icefloe --help > " + help).c_str()), 0);
    EXPECT_NE(engine::files::Read(help).value_or("").find("--replay FILE"), std::string::npos);
}

}  // namespace
