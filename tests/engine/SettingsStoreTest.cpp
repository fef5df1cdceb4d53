// The settings store on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "engine/Files.h"
#include "engine/Settings.h"
#include "support/Fixture.h"

namespace {

using engine::SettingsStore;
namespace fs = std::filesystem;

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
    for (const char* damage :
         {"{\"ints\": {\"Level1Stars\": 3", "[1, 2, 3]", "{\"ints\": [3]}", "", "\xff"}) {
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
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename());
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

// A file the reader can open but not read (here a folder in its place; the fault-injection test
// gives it an I/O error part-way) is not damage: it stays where it is and nothing is saved over it.
TEST(SettingsStoreTest, AFileThatCannotBeReadIsLeftAloneAndNeverSavedOver) {
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.json");
    std::filesystem::create_directory(path);
    testing_support::LogCapture log;
    SettingsStore store(path);
    store.Load();
    EXPECT_TRUE(store.readFailed());
    EXPECT_TRUE(log.Contains("could not be read"));
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    store.SetInt("Level1Stars", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(log.Contains("The settings are not saved"));
}

// A value that is not of its section's kind or out of range is left out, logged, and reads as the
// key's default; every other key stays, and the file is not taken for damaged.
TEST(SettingsStoreTest, AnInvalidValueFallsBackToItsDefaultAndTheOtherKeysStay) {
    struct Case {
        const char* section;
        const char* value;
    };
    const Case cases[] = {{"floats", "1e39"},        {"floats", "-1e300"},    {"floats", "null"},
                          {"floats", "\"loud\""},    {"ints", "99999999999"}, {"ints", "-2147483649"},
                          {"ints", "true"},          {"ints", "2.5"},         {"ints", "[3]"},
                          {"strings", "{\"a\": 1}"}, {"strings", "7"}};
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        const std::string path = dir.file("settings.json");
        const std::string text = std::string(
                                     "{\"ints\": {\"Level2Stars\": 2}, \"floats\": {\"Music\": 0.25}, "
                                     "\"strings\": {\"Name\": \"Ann\"}, \"") +
                                 c.section + "\": {\"Bad\": " + c.value +
                                 ", \"Level2Stars\": 2, \"Music\": 0.25, "
                                 "\"Name\": \"Ann\"}}";
        ASSERT_TRUE(engine::files::WriteAtomic(path, text));
        testing_support::LogCapture log;
        SettingsStore store(path);
        store.Load();
        SCOPED_TRACE(std::string(c.section) + " " + c.value);
        EXPECT_FALSE(store.HasKey("Bad"));
        EXPECT_FLOAT_EQ(store.GetFloat("Bad", 0.5f), 0.5f);
        EXPECT_EQ(store.GetInt("Bad", 7), 7);
        EXPECT_TRUE(log.Contains("\"Bad\""));
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
        // A section given twice counts once (the JSON reader keeps the last); the keys all stay.
        EXPECT_EQ(store.GetString("Name"), "Ann");
        store.SetInt("FirstRun", 1);
        ASSERT_TRUE(store.Save());
        SettingsStore again(path);
        again.Load();
        EXPECT_EQ(again.values(), store.values()) << "what was saved reads back the same";
    }
}

TEST(SettingsStoreTest, RangesOfKeysApplyToLoadedAndNewValues) {
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.json");
    ASSERT_TRUE(engine::files::WriteAtomic(
        path,
        R"({"ints": {"Level1Stars": 1000000000, "Level2Stars": 3}, "floats": {"Volume": 5, "Music": 0.75}})"));
    testing_support::LogCapture log;
    SettingsStore store(path);
    store.Load();
    store.Limit("Volume", 0, 1);
    store.Limit("Level1Stars", 0, 3);
    store.Limit("Level2Stars", 0, 3);
    EXPECT_FLOAT_EQ(store.GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(store.GetInt("Level1Stars", 0), 0);
    EXPECT_EQ(store.GetInt("Level2Stars", 0), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("Music"), 0.75f);
    EXPECT_TRUE(log.Contains("\"Volume\" (5) is out of its range"));
    EXPECT_TRUE(log.Contains("\"Level1Stars\" (1000000000) is out of its range"));

    store.SetInt("Level2Stars", 4);
    store.SetFloat("Music", std::numeric_limits<float>::infinity());
    store.SetFloat("Other", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store.GetInt("Level2Stars"), 3) << "a value out of range is never stored";
    EXPECT_FLOAT_EQ(store.GetFloat("Music"), 0.75f) << "infinity would be written as null";
    EXPECT_FALSE(store.HasKey("Other"));

    // A range set before the load applies to the file read.
    SettingsStore limited(path);
    limited.Limit("Volume", 0, 1);
    limited.Load();
    EXPECT_FALSE(limited.HasKey("Volume"));
}

// Deep nesting used to overflow the stack at every start, before the file could be moved aside.
TEST(SettingsStoreTest, ADeeplyNestedFileIsDamagedNotACrash) {
    const std::string deep(200000, '['), closed = deep + std::string(200000, ']');
    for (const std::string& text :
         {deep, "{\"ints\": {\"Level1Stars\": " + closed + "}}", "{\"x\": " + closed + "}",
          "{\"x\": " + std::string(SettingsStore::MaxDepth, '[') + std::string(SettingsStore::MaxDepth, ']') +
              "}"}) {
        testing_support::TempDir dir;
        const std::string path = dir.file("settings.json");
        ASSERT_TRUE(engine::files::WriteAtomic(path, text));
        testing_support::LogCapture log;
        SettingsStore store(path);
        store.Load();
        EXPECT_TRUE(log.Contains("damaged")) << text.substr(0, 40);
        EXPECT_EQ(engine::files::Read(path + ".damaged").value_or("").size(), text.size());
    }
    // Nesting within the bound is read (an unknown section is ignored).
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.json");
    const int inner = SettingsStore::MaxDepth - 2;
    ASSERT_TRUE(engine::files::WriteAtomic(
        path,
        "{\"ints\": {\"FirstRun\": 1}, \"x\": " + std::string(inner, '[') + std::string(inner, ']') + "}"));
    SettingsStore store(path);
    store.Load();
    EXPECT_EQ(store.GetInt("FirstRun"), 1);
}

// A settings file that is no regular file, or larger than any the game writes, is damaged: it is kept
// aside as it is (a FIFO as a FIFO, a link as the link), never read. A FIFO used to hang the start, a
// link to a device to be read without end, a huge file to be read whole.
TEST(SettingsStoreTest, WhatIsNoRegularFileOrTooLargeIsKeptAsideUnread) {
    const std::string note = "{\"strings\": {\"Notes\": \"";
    const auto noteOf = [&](size_t size) { return note + std::string(size - note.size() - 3, 'n') + "\"}}"; };
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        fs::file_type kept;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, fs::file_type::fifo},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         fs::file_type::symlink},
        {"a link to /dev/urandom", [](const std::string& p) { fs::create_symlink("/dev/urandom", p); },
         fs::file_type::symlink},
        {"a file of 2 GiB",
         [](const std::string& p) {
             ASSERT_TRUE(engine::files::WriteAtomic(p, "{}"));
             fs::resize_file(p, size_t{2} << 30);
         },
         fs::file_type::regular},
        {"a byte more than the largest settings file",
         [&](const std::string& p) {
             ASSERT_TRUE(engine::files::WriteAtomic(p, noteOf(SettingsStore::MaxFileBytes + 1)));
         },
         fs::file_type::regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const std::string path = dir.file("settings.json");
        c.make(path);
        testing_support::LogCapture log;
        SettingsStore store(path);
        {
            const testing_support::HangGuard guard(20);
            store.Load();
        }
        EXPECT_TRUE(log.Contains("is damaged")) << c.what;
        EXPECT_FALSE(store.readFailed());
        EXPECT_EQ(fs::symlink_status(path + ".damaged").type(), c.kept);
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        store.SetInt("Level1Stars", 2);
        ASSERT_TRUE(store.Save());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        SettingsStore again(path);
        again.Load();
        EXPECT_EQ(again.GetInt("Level1Stars"), 2);
    }
    // A file as large as the bound is read.
    testing_support::TempDir dir;
    ASSERT_TRUE(engine::files::WriteAtomic(dir.file("settings.json"), noteOf(SettingsStore::MaxFileBytes)));
    SettingsStore store(dir.file("settings.json"));
    store.Load();
    EXPECT_EQ(store.GetString("Notes").size(), SettingsStore::MaxFileBytes - note.size() - 3);
}

// Settings kept elsewhere through a link stay there: a save replaces the file the link leads to. A
// link whose target cannot be reached now (a drive that is away) used to be taken for a first run and
// replaced by a file of default settings; it is left as it is until its target is back.
TEST(SettingsStoreTest, ALinkStaysALinkAndOneThatLeadsNowhereIsLeftAlone) {
    testing_support::TempDir data, drive;
    const std::string path = data.file("settings.json"), target = drive.file("icefloe/settings.json");
    fs::create_symlink(target, path);
    testing_support::LogCapture log;
    {
        SettingsStore store(path);
        store.Load();
        EXPECT_TRUE(store.readFailed());
        EXPECT_TRUE(log.Contains("could not be read (its link leads to " + target +
                                 ", which cannot be reached: No such file or directory)"));
        store.SetInt("Level1Stars", 1);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(fs::read_symlink(path), target);
    EXPECT_FALSE(fs::exists(drive.file("icefloe")));

    // The drive is back.
    ASSERT_TRUE(engine::files::CreateDirectories(drive.file("icefloe")));
    ASSERT_TRUE(engine::files::WriteAtomic(target, R"({"ints": {"Level1Stars": 3, "Level2Stars": 2}})"));
    SettingsStore store(path);
    store.Load();
    EXPECT_FALSE(store.readFailed());
    EXPECT_EQ(store.GetInt("Level1Stars"), 3);
    store.SetInt("Level3Stars", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(fs::read_symlink(path), target) << "still a link";
    SettingsStore again(target);
    again.Load();
    EXPECT_EQ(again.GetInt("Level2Stars"), 2);
    EXPECT_EQ(again.GetInt("Level3Stars"), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(drive.file("icefloe")), {}), 1)
        << "no temporary file left";
}

// A save killed between writing its temporary file and renaming it leaves "settings.json.tmp-<pid>";
// the next start removes those of processes that no longer run.
TEST(SettingsStoreTest, TemporaryFilesOfKilledSavesAreRemovedAtTheNextStart) {
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.json");
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);  // a process id that no longer runs
    const std::string dead = path + ".tmp-" + std::to_string(child);
    const std::string running = path + ".tmp-" + std::to_string(getppid());
    const std::string other = path + ".tmp-notes";
    for (const auto& p : {dead, running, other, path}) ASSERT_TRUE(engine::files::WriteAtomic(p, "{}"));
    SettingsStore store(path);
    store.Load();
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(running)) << "another running game may be saving";
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
