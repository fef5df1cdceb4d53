// Level files that are damaged in ways that used to crash the game, the runner and the checker, or
// hang them: deep nesting, huge values, a FIFO or a huge file in place of a level.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "content/LevelLayout.h"
#include "engine/Files.h"
#include "support/Fixture.h"

namespace {

namespace fs = std::filesystem;
namespace files = engine::files;

const std::string kFloes = R"("floes": [{"position": [0, 0, 0], "size": [8, 1, 8]}])";

std::string Nested(size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Printing the value of a nested colour for the message recursed once per bracket: 100,000 of them
// overflowed the stack. The depth is refused while the file is parsed, before anything walks it.
TEST(LevelFileTest, DeepNestingIsRefusedBeforeAnythingWalksIt) {
    std::string deepObject;
    for (int i = 0; i < 100000; ++i) deepObject += "{\"a\": ";
    deepObject += "1" + std::string(100000, '}');
    const std::pair<const char*, std::string> cases[] = {
        {"a colour 100,000 deep", "{" + kFloes + R"(, "palette": {"floe": )" + Nested(100000) + "}}"},
        {"a colour 50,000 deep", "{" + kFloes + R"(, "palette": {"floe": )" + Nested(50000) + "}}"},
        {"the floes 100,000 deep", R"({"floes": )" + Nested(100000) + "}"},
        {"an unknown key 100,000 deep", "{" + kFloes + R"(, "notes": )" + deepObject + "}"},
        {"the whole file", Nested(200000)},
        {"one level more than allowed",
         "{" + kFloes + R"(, "notes": )" + Nested(content::MaxLevelFileDepth) + "}"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_FALSE(content::ParseLevelLayout(text, error));
        EXPECT_EQ(error, "nested more than 32 levels deep");
    }
    // The file's own object and its lists count: 32 levels in all are read.
    std::string error;
    EXPECT_TRUE(content::ParseLevelLayout(
        "{" + kFloes + R"(, "notes": )" + Nested(content::MaxLevelFileDepth - 1) + "}", error))
        << error;

    // The checker, as its own process.
    testing_support::TempDir dir;
    const std::string path = dir.file("level1.json");
    ASSERT_TRUE(files::WriteAtomic(path, cases[0].second));
    FILE* run = ::popen((ICEFLOE_BINARY_DIR "/bin/icefloe-levelcheck " + path + " 2>&1").c_str(), "r");
    ASSERT_TRUE(run);
    std::string said;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, run)) said.append(buffer, n);
    const int status = ::pclose(run);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << said;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(said, path + ": damaged (nested more than 32 levels deep)\n");
}

// A message names the key at fault and shows at most a short piece of its value.
TEST(LevelFileTest, AMessageNamesTheKeyAndCutsTheValue) {
    std::string numbers = "[";
    for (int i = 0; i < 100000; ++i) numbers += (i ? ",0.5" : "0.5");
    numbers += "]";
    const std::string colour =
        "palette.floe must be a colour: three numbers from 0 to 1 (red, green, blue), not ";
    const std::pair<std::string, std::string> cases[] = {
        {"[0.8, 1.2, 0.9]", "[0.8,1.2,0.9]"},
        {numbers, "a list of 100000 entries"},
        {Nested(20, "1"), "a list of 1 entry"},
        {"[[1], 0, 0]", "a list of 3 entries"},
        {"\"" + std::string(10 << 20, 'w') + "\"", "\"" + std::string(40, 'w') + "\"..."},
        {"{\"red\": 1}", "an object"},
        {"\"blue\"", "\"blue\""},
    };
    for (const auto& [value, shown] : cases) {
        SCOPED_TRACE(shown);
        std::string error;
        EXPECT_FALSE(
            content::ParseLevelLayout("{" + kFloes + R"(, "palette": {"floe": )" + value + "}}", error));
        EXPECT_EQ(error, colour + shown);
    }
}

// What is no regular file, or larger than any level, is not read: the level is built from the default
// layout, the log says why, and the file stays as it was.
TEST(LevelFileTest, AFifoOrAHugeFileGivesTheDefaultLayout) {
    testing_support::TempDir assets;
    headless::HeadlessGame::Options options;
    options.assetsDir = assets.path();
    headless::HeadlessGame game(options);
    ASSERT_TRUE(files::CreateDirectories(assets.file("levels")));
    const std::string path = assets.file("levels/level2.json");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"larger than 1 MiB",
         [&] {
             ASSERT_TRUE(files::WriteAtomic(path, "{" + kFloes + "}"));
             fs::resize_file(path, size_t{2} << 30);
         }},
    };
    for (const auto& [why, make] : cases) {
        SCOPED_TRACE(why);
        fs::remove(path);
        make();
        const auto type = fs::symlink_status(path).type();
        testing_support::LogCapture log;
        const testing_support::HangGuard guard(20);
        const content::LevelLayout layout = content::LoadLevelLayout(2);
        EXPECT_EQ(layout.floes.size(), content::DefaultLayout().floes.size());
        EXPECT_TRUE(log.Contains("Level 2: " + path + " is damaged (" + why + "); using the default layout"));
        EXPECT_EQ(fs::symlink_status(path).type(), type);
    }
}

}  // namespace
