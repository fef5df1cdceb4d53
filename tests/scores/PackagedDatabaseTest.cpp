// The score database the build packages, read with the sqlcipher shell: its tables with the key,
// nothing without it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Configuration.h"
#include "engine/Files.h"
#include "support/Fixture.h"

namespace {

const std::string kPackaged = ICEFLOE_BINARY_DIR "/share/icefloe/SHS.db";

// Runs the sqlcipher shell on the packaged database with `script` on its standard input (so that the
// key never appears on a command line) and returns what it printed.
std::string Shell(const std::string& script) {
    testing_support::TempDir dir;
    const std::string input = dir.file("script.sql");
    if (!engine::files::WriteAtomic(input, script)) return "cannot write the script";
    const std::string command = "sqlcipher -batch '" + kPackaged + "' < '" + input + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot start sqlcipher";
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string PackagedKey() {
    std::string error;
    const auto config = engine::Configuration::Load(ICEFLOE_BINARY_DIR "/share/icefloe/icefloe.conf", error);
    return config ? config->Get("database_key").value_or("") : "";
}

TEST(PackagedDatabaseTest, TheShellReadsTheTablesWithTheKeyAndNothingWithoutIt) {
    ASSERT_TRUE(engine::files::Exists(kPackaged)) << "the build makes " << kPackaged;
    const std::string key = PackagedKey();
    ASSERT_EQ(key.size(), 6u) << "the packaged configuration holds the key";

    const std::string tables =
        Shell("PRAGMA key = '" + key +
              "';\n"
              "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Level%' ORDER BY name;\n"
              "PRAGMA table_info(Level3);\n");
    EXPECT_EQ(tables,
              "Level1\nLevel2\nLevel3\nLevel4\nLevel5\n"
              "0|id|INTEGER|0||1\n1|player_name|TEXT|0||0\n2|player_email|TEXT|0||0\n3|score|INTEGER|0||0\n");

    for (const std::string& withoutKey : {std::string(), std::string("PRAGMA key = 'xxxxxx';\n")}) {
        const std::string out = Shell(withoutKey + "SELECT name FROM sqlite_master;\n");
        EXPECT_NE(out.find("file is encrypted or is not a database"), std::string::npos) << out;
        EXPECT_EQ(out.find("Level"), std::string::npos) << out;
    }
}

}  // namespace
