// When the settings reach their file: soon after a change, again after a failure, and without
// losing what another game on the same data folder saved meanwhile. Real files and a real second
// process holding the folder's lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/Files.h"
#include "engine/FolderLock.h"
#include "engine/Settings.h"
#include "engine/SettingsSaver.h"
#include "support/Fixture.h"

namespace {

using engine::SettingsStore;

SettingsStore Loaded(const std::string& path) {
    SettingsStore store(path);
    store.Limit("Level1Stars", 0, 3);
    store.KeepHighest("Level1Stars");
    store.Load();
    return store;
}

// Two games started on one folder, each changing what its player changed, save one after the
// other: the file keeps both games' changes, a best result the higher of the two, any other key
// the later save's value.
TEST(SettingsSavingTest, TwoGamesOnOneFolderKeepEachOthersChanges) {
    struct Case {
        const char* what;
        std::function<void(SettingsStore&)> first, second;  // the first game saves first
        std::function<void(const SettingsStore&)> expect;
    };
    const Case cases[] = {
        {"different keys", [](SettingsStore& s) { s.SetInt("Level1Stars", 3); },
         [](SettingsStore& s) { s.SetFloat("Volume", 0.25f); },
         [](const SettingsStore& s) {
             EXPECT_EQ(s.GetInt("Level1Stars"), 3);
             EXPECT_FLOAT_EQ(s.GetFloat("Volume"), 0.25f);
         }},
        {"fewer stars saved last", [](SettingsStore& s) { s.SetInt("Level1Stars", 3); },
         [](SettingsStore& s) { s.SetInt("Level1Stars", 2); },
         [](const SettingsStore& s) { EXPECT_EQ(s.GetInt("Level1Stars"), 3); }},
        {"more stars saved last", [](SettingsStore& s) { s.SetInt("Level1Stars", 2); },
         [](SettingsStore& s) { s.SetInt("Level1Stars", 3); },
         [](const SettingsStore& s) { EXPECT_EQ(s.GetInt("Level1Stars"), 3); }},
        {"one name, then another", [](SettingsStore& s) { s.SetString("Name", "Ann"); },
         [](SettingsStore& s) { s.SetString("Name", "Bo"); },
         [](const SettingsStore& s) {
             EXPECT_EQ(s.GetString("Name"), "Bo");
             EXPECT_EQ(s.GetInt("Level1Stars"), 1) << "the stars neither changed";
         }},
        {"a key deleted by one, stars won by the other", [](SettingsStore& s) { s.DeleteKey("Volume"); },
         [](SettingsStore& s) { s.SetInt("Level1Stars", 2); },
         [](const SettingsStore& s) {
             EXPECT_FALSE(s.HasKey("Volume"));
             EXPECT_EQ(s.GetInt("Level1Stars"), 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const std::string path = dir.file("settings.json");
        {
            SettingsStore before(path);
            before.SetInt("Level1Stars", 1);
            before.SetFloat("Volume", 0.5f);
            ASSERT_TRUE(before.Save());
        }
        SettingsStore first = Loaded(path), second = Loaded(path);
        c.first(first);
        c.second(second);
        ASSERT_TRUE(first.Save());
        ASSERT_TRUE(second.Save());
        c.expect(second);  // the later game holds the merged values too
        c.expect(Loaded(path));
    }
}

// Another process holding the data folder's lock (as a game does while it saves or installs its
// database). Ended with the object.
class OtherGame {
  public:
    OtherGame(const std::string& folder, double holdSeconds) {
        int ready[2];
        if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            ::flock(fd, LOCK_EX);
            (void)!write(ready[1], "x", 1);
            std::this_thread::sleep_for(std::chrono::duration<double>(holdSeconds));
            _exit(0);
        }
        char x;
        (void)!read(ready[0], &x, 1);
        close(ready[0]);
        close(ready[1]);
    }
    ~OtherGame() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

  private:
    pid_t pid_ = -1;
};

TEST(SettingsSavingTest, ASaveWaitsForAnotherGamesTurnAndKeepsItsChangesIfItNeverComes) {
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.json");
    SettingsStore store = Loaded(path);
    store.SetInt("Level1Stars", 2);
    {
        const OtherGame other(dir.path(), 0.3);
        EXPECT_TRUE(store.Save()) << "a short turn of the other game is waited for";
    }
    EXPECT_EQ(Loaded(path).GetInt("Level1Stars"), 2);

    store.SetInt("Level1Stars", 3);
    testing_support::LogCapture log;
    {
        const OtherGame other(dir.path(), engine::FolderLock::SaveWait + 2);
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(log.Contains("kept its data folder locked"));
        EXPECT_TRUE(store.saveFailing());
        EXPECT_TRUE(store.Unsaved("Level1Stars"));
        EXPECT_EQ(Loaded(path).GetInt("Level1Stars"), 2);
    }
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.saveFailing());
    EXPECT_EQ(Loaded(path).GetInt("Level1Stars"), 3);
}

// The saver on its own, on the real times it is called with: a burst of changes makes one save half
// a second after its first change, and a failed save is tried again a second later.
TEST(SettingsSavingTest, ChangesAreSavedSoonOnceForABurstAndAgainAfterAFailure) {
    testing_support::TempDir dir;
    const std::string folder = dir.file("data");
    const std::string path = folder + "/settings.json";
    SettingsStore store(path);
    store.Load();
    engine::SettingsSaver saver(store);
    const auto stored = [&] { return Loaded(path).GetInt("Level1Stars", -1); };

    std::filesystem::create_directory(folder);
    saver.Tick(10.0);
    store.SetInt("Level1Stars", 1);
    saver.Tick(10.1);
    store.SetFloat("Volume", 0.75f);
    saver.Tick(10.4);
    EXPECT_FALSE(engine::files::Exists(path))
        << "a burst is saved once, half a second after its first change";
    saver.Tick(10.62);
    EXPECT_EQ(stored(), 1);
    EXPECT_FLOAT_EQ(Loaded(path).GetFloat("Volume"), 0.75f);

    // The folder goes (an unplugged disk): the save fails and waits; back, the next try saves.
    std::filesystem::remove_all(folder);
    testing_support::LogCapture log;
    store.SetInt("Level1Stars", 2);
    saver.Tick(11.0);
    saver.Tick(11.6);
    EXPECT_TRUE(store.saveFailing());
    EXPECT_TRUE(log.Contains("The settings could not be saved"));
    std::filesystem::create_directory(folder);
    saver.Tick(12.0);
    EXPECT_EQ(stored(), -1) << "the retry waits a second";
    saver.Tick(12.7);
    EXPECT_EQ(stored(), 2);
    EXPECT_FALSE(store.saveFailing());
}

// The running engine saves a change within a second of it, with no scene load or quit to do it.
class EngineSavingTest : public testing_support::GameTest {
  protected:
    static headless::HeadlessGame::Options WithData(const testing_support::TempDir& dir) {
        headless::HeadlessGame::Options options;
        options.dataDir = dir.path();
        return options;
    }
    EngineSavingTest() : GameTest(WithData(data_)) {}
    static inline testing_support::TempDir data_;
};

TEST_F(EngineSavingTest, ASettingChangedInPlayIsInTheFileWithinASecond) {
    Step(5);
    engine().settings().SetFloat("Volume", 0.3f);
    Step(20);
    EXPECT_FALSE(Loaded(data_.file("settings.json")).HasKey("Volume")) << "not at once";
    Step(40);
    EXPECT_FLOAT_EQ(Loaded(data_.file("settings.json")).GetFloat("Volume", -1), 0.3f);
}

}  // namespace
