// The settings store on real files.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Files.h"
#include "engine/Settings.h"
#include "support/Fixture.h"

namespace {

using engine::SettingsStore;

TEST(SettingsStoreTest, ValuesSurviveASaveAndAKeyHoldsOneType) {
    testing_support::TempDir dir;
    {
        SettingsStore store(dir.file("settings.json"));
        store.Load();
        EXPECT_EQ(store.GetInt("RememberJoy", 0), 0);
        store.SetInt("RememberJoy", 1);
        store.SetFloat("Volume", 0.25f);
        store.SetString("Name", "Zoë \"; DROP TABLE Level1; --");
        store.SetInt("Music", 3);
        store.SetFloat("Music", 0.75f);
        ASSERT_TRUE(store.Save());
    }
    SettingsStore store(dir.file("settings.json"));
    store.Load();
    EXPECT_EQ(store.GetInt("RememberJoy"), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(store.GetString("Name"), "Zoë \"; DROP TABLE Level1; --");
    EXPECT_FLOAT_EQ(store.GetFloat("Music"), 0.75f);
    EXPECT_EQ(store.GetInt("Music", -1), -1) << "the int was replaced by the float";
    EXPECT_TRUE(store.HasKey("Music"));
    EXPECT_FALSE(store.HasKey("Email"));
}

TEST(SettingsStoreTest, ADamagedFileIsKeptAsideAndTheStoreStartsFromDefaults) {
    for (const char* damage : {"{\"ints\": {\"Level1Stars\": 3", "[1, 2, 3]", "{\"ints\": {\"Level1Stars\": \"three\"}}"}) {
        testing_support::TempDir dir;
        const std::string path = dir.file("settings.json");
        ASSERT_TRUE(engine::files::WriteAtomic(path, damage));
        testing_support::LogCapture log;
        SettingsStore store(path);
        store.Load();
        EXPECT_EQ(store.GetInt("Level1Stars", 0), 0) << damage;
        EXPECT_TRUE(log.Contains("damaged")) << damage;
        EXPECT_EQ(engine::files::Read(path + ".damaged").value_or(""), damage) << "the damaged file is kept";
        store.SetInt("Level1Stars", 1);
        ASSERT_TRUE(store.Save());
        SettingsStore again(path);
        again.Load();
        EXPECT_EQ(again.GetInt("Level1Stars"), 1);
    }
}

TEST(SettingsStoreTest, SavingReplacesTheFileAtomically) {
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.json");
    SettingsStore store(path);
    store.SetInt("FirstRun", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("FirstRun", 0);
    ASSERT_TRUE(store.Save());
    // Only the file itself is left: no temporary file beside it.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.json"}));

    // A folder that cannot be written keeps the values in memory and says so.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);  // a directory where the file should be
    testing_support::LogCapture log;
    store.SetInt("FirstRun", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetInt("FirstRun"), 1);
    EXPECT_TRUE(store.dirty());
    EXPECT_TRUE(log.Contains("could not be saved"));
}

}  // namespace
