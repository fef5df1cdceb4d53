// The reader of the build's configuration file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/Configuration.h"
#include "engine/Files.h"
#include "support/Fixture.h"

namespace {

using engine::Configuration;

TEST(ConfigurationTest, ReadsKeyValueLinesAndSkipsComments) {
    std::string error;
    // The byte order mark sits right before the first "#". Were it not skipped, that line would be
    // no comment and, having no "=", would fail the whole parse. The "\r" of the Windows line ends
    // and the spaces around the key must go too, or "Ab12cd" would not compare equal.
    const auto config = Configuration::Parse(
        "\xEF\xBB\xBF# settings\r\n\n  database_key =  Ab12cd  \r\n"
        "admin_password=#not a comment\n   # indented comment\nmaker_url = https://x.example/a=b\nempty =\n",
        "icefloe.conf", error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->Get("database_key"), "Ab12cd");
    // A "#" opens a comment only where a line begins, after spaces at most, so a value may start
    // with one.
    EXPECT_EQ(config->Get("admin_password"), "#not a comment");
    EXPECT_EQ(config->Get("maker_url"), "https://x.example/a=b");
    // Get tells a key set to nothing, "", from a key that is absent, nullopt. Require treats both
    // as missing.
    EXPECT_EQ(config->Get("empty"), "");
    EXPECT_EQ(config->Get("missing"), std::nullopt);
}

TEST(ConfigurationTest, ADamagedFileIsNamedWithItsLineButNeverItsContent) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text puts "Secret" where a careless message would quote it: in a line without "=",
    // after an empty key, after a key with a space inside, and in both values of a repeated key.
    // Lines count from 1, and a repeated key is reported at its second place.
    const Case cases[] = {
        {"database_key = Ab12cd\nSecretWithoutEquals\n",
         "The configuration file c.conf is damaged at line 2: expected \"key = value\""},
        {"= Secret\n", "The configuration file c.conf is damaged at line 1: expected \"key = value\""},
        {"admin password = Secret\n",
         "The configuration file c.conf is damaged at line 1: expected \"key = value\""},
        {"admin_password = Secret\nadmin_password = Secret2\n",
         "The configuration file c.conf sets admin_password a second time at line 2"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Configuration::Parse(c.text, "c.conf", error)) << c.text;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(error.find("Secret"), std::string::npos);
    }
}

TEST(ConfigurationTest, MissingFilesAndSettingsGetClearMessages) {
    testing_support::TempDir dir;
    std::string error;
    EXPECT_FALSE(Configuration::Load(dir.file("icefloe.conf"), error));
    EXPECT_EQ(error, "The configuration file " + dir.file("icefloe.conf") + " does not exist");

    ASSERT_TRUE(
        engine::files::WriteAtomic(dir.file("icefloe.conf"), "admin_password = Tusk-Ice9\nmaker_url =\n"));
    const auto config = Configuration::Load(dir.file("icefloe.conf"), error);
    ASSERT_TRUE(config);
    // Capturing starts after Load, so the lines counted below come from Require alone.
    testing_support::LogCapture log;
    EXPECT_EQ(config->Require("admin_password"), "Tusk-Ice9");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(config->Require("database_key"), std::nullopt);
    EXPECT_EQ(config->Require("maker_url"), std::nullopt) << "an empty value is no value";
    // One line for each of the two settings refused, none for the one found. It is an ASSERT
    // because the next check indexes the list.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].second,
              "The setting database_key is missing from the configuration file " + dir.file("icefloe.conf"));
}

// The build settings are read only from a regular file of at most 64 KiB: a FIFO in their place used
// to hang the start, a link to a device to be read without end.
TEST(ConfigurationTest, WhatIsNoRegularFileOrTooLargeIsNotRead) {
    testing_support::TempDir dir;
    const std::string path = dir.file("icefloe.conf");
    const std::string line = "maker_url = https://x.example/\n";
    // Comment lines of 63 bytes are added until the text passes the bound: at 64 KiB that takes
    // 1041 lines, 65583 bytes. They are valid lines, so size alone can be what gets the file
    // refused.
    std::string large;
    while (large.size() <= Configuration::MaxFileBytes) large += "# " + std::string(60, 'c') + "\n";
    // The first of each pair is also the text that the error must contain.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a character device", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
        {"larger than 64 KiB", [&] { ASSERT_TRUE(engine::files::WriteAtomic(path, large + line)); }},
    };
    for (const auto& [why, make] : cases) {
        SCOPED_TRACE(why);
        // The name must be free, since mkfifo and create_symlink fail on one that exists. Removing
        // a link takes the link, not the device behind it, and removing nothing in the first round
        // is no error.
        std::filesystem::remove(path);
        make();
        // Opening a FIFO that has no writer blocks, and /dev/zero has no end, so a lost check
        // would stall the run rather than fail it.
        const testing_support::HangGuard guard(20);
        std::string error;
        EXPECT_FALSE(Configuration::Load(path, error));
        EXPECT_NE(error.find("The configuration file " + path + " cannot be read ("), std::string::npos)
            << error;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
    // As large as the bound is read.
    std::filesystem::remove(path);
    // Leaves exactly room for the 31 bytes of the setting. At 64 KiB the cut falls at byte 65505,
    // inside a comment line, so the last byte is made a line end: otherwise the setting would
    // become part of that comment.
    large.resize(Configuration::MaxFileBytes - line.size());
    large.back() = '\n';
    ASSERT_TRUE(engine::files::WriteAtomic(path, large + line));
    std::string error;
    const auto config = Configuration::Load(path, error);
    ASSERT_TRUE(config) << error;
    // The setting is the file's last line, so finding it shows that the file was read to its end.
    EXPECT_EQ(config->Get("maker_url"), "https://x.example/");
}

// Each program looks for its own file under its own variable: another program's variable is not its.
TEST(ConfigurationTest, TheFlagComesBeforeTheEnvironmentAndTheEnvironmentBeforeTheDefault) {
    engine::AppDescription game, other;
    game.configFileName = "icefloe.conf";
    game.configVariable = "ICEFLOE_CONFIG";
    other.configFileName = "drift.conf";
    other.configVariable = "DRIFT_CONFIG";
    // The environment belongs to the whole process, so both variables are kept, cleared for the
    // first checks and put back at the end. nullopt marks one that was not set, which differs from
    // one set to "".
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : {"ICEFLOE_CONFIG", "DRIFT_CONFIG"}) {
        const char* v = std::getenv(name);
        saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
        unsetenv(name);
    }
    EXPECT_EQ(Configuration::Choose("", "/opt/share/icefloe", game).path, "/opt/share/icefloe/icefloe.conf");
    // A path from the default folder is not "named", one from the variable is.
    EXPECT_FALSE(Configuration::Choose("", "/opt/share/icefloe", game).named);
    EXPECT_EQ(Configuration::Choose("", "/opt/share/drift", other).path, "/opt/share/drift/drift.conf");
    setenv("ICEFLOE_CONFIG", "/etc/icefloe.conf", 1);
    EXPECT_EQ(Configuration::Choose("", "/opt", game).path, "/etc/icefloe.conf");
    EXPECT_TRUE(Configuration::Choose("", "/opt", game).named);
    EXPECT_EQ(Configuration::Choose("", "/opt", other).path, "/opt/drift.conf") << "not its variable";
    setenv("DRIFT_CONFIG", "/etc/drift.conf", 1);
    EXPECT_EQ(Configuration::Choose("", "/opt", other).path, "/etc/drift.conf");
    // Both variables are still set here, so the flag has to win over each. Its relative path comes
    // back unchanged.
    EXPECT_EQ(Configuration::Choose("my.conf", "/opt", game).path, "my.conf");
    EXPECT_EQ(Configuration::Choose("my.conf", "/opt", other).path, "my.conf");
    for (const auto& [name, value] : saved)
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
}

}  // namespace
