// The desktop game in its window, asked to quit from outside: the terminal it was started from
// closes (SIGHUP) or the session ends (SIGTERM). It quits as the player's quit would, with its
// settings saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "support/Fixture.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

TEST(QuitSignalTest, AClosedTerminalOrAnEndingSessionQuitsTheGameWithItsSettingsSaved) {
    if (const std::string why = desktop_testing::UseVirtualDisplay(); !why.empty()) SKIP_TEST_BECAUSE(why);
    // Set in this process and inherited through environ, so that OpenAL Soft in the game needs no
    // sound device.
    setenv("ALSOFT_DRIVERS", "null", 1);
    for (int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        // A new folder for each signal: settings left by the first run would end the second run's
        // wait at once.
        testing_support::TempDir dir;
        const std::string data = dir.file("data");
        const std::string program = std::string(ICEFLOE_BINARY_DIR) + "/bin/icefloe";
        std::vector<std::string> args = {program, "--windowed", "--data-dir", data, "--scene", "0"};
        std::vector<char*> argv;
        // These pointers lead into the strings of args, which must stay unchanged until the spawn;
        // the null after them ends the list.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string log = dir.file("log.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The actions run in order: stdout is opened on the log first, then stderr becomes a copy
        // of it, so both land in one file.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);

        // The menu has stored where it opened.
        const std::string settings = data + "/settings.json";
        auto until = Clock::now() + std::chrono::seconds(30);
        while (!engine::files::Exists(settings) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(engine::files::Exists(settings));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));

        kill(pid, signal);
        int status = 0;
        until = Clock::now() + std::chrono::seconds(20);
        // With WNOHANG, waitpid gives 0 while the game still runs, and its pid once it has ended,
        // with status filled in. Past 20 seconds the game is killed and waited for again, so no
        // process outlives the test.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > until) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the game did not quit";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A signal's default action would end the process with WIFSIGNALED set, so only a normal
        // exit with code 0 passes. On failure the game's log is printed.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? std::string("ended by ") + strsignal(WTERMSIG(status)) : "exit code")
            << "\n"
            << engine::files::Read(log).value_or("");
        // Loaded after the process has ended, so this is the file as the game left it.
        engine::SettingsStore store(settings);
        store.Load();
        EXPECT_FALSE(store.readFailed());
        EXPECT_TRUE(store.HasKey("LevelSelect")) << engine::files::Read(settings).value_or("");
    }
}

}  // namespace
