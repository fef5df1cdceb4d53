// The real game (icefloe-sim) ended from outside, and two of them on one data folder: a star won in
// play is on disk soon, whether the game is then killed or asked to quit by a signal (a closed
// terminal among them), and two games started together on a fresh folder each save their stars and
// scores without losing the other's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "GameProcess.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "scores/Database.h"
#include "support/Fixture.h"

namespace {

using namespace fault_testing;
namespace files = engine::files;
using Clock = std::chrono::steady_clock;

// Level `level`: `points` points, the time runs out (the stars show), then the end screen stays
// up for as long as the run lasts.
std::string StarScript(int points) {
    std::string script;
    for (int i = 0; i < points; ++i) script += "1." + std::to_string(i) + " event IncreaseOnePoint\n";
    return script + "2.0 event TimeOver\n";
}

int StoredStars(const std::string& dataDir, int level) {
    const auto text = files::Read(dataDir + "/settings.json");
    if (!text) return -1;
    std::vector<std::string> dropped;
    std::string error;
    const auto values = engine::SettingsStore::Parse(*text, dropped, error);
    if (!values) return -2;
    const auto it = values->ints.find("Level" + std::to_string(level) + "Stars");
    return it == values->ints.end() ? 0 : it->second;
}

// The lines of a trace that tell how a save went (the button's label, the log's messages).
std::string SavingLines(const std::string& trace) {
    std::string lines;
    size_t from = 0;
    while (from < trace.size()) {
        const size_t end = std::min(trace.find('\n', from), trace.size());
        const std::string line = trace.substr(from, end - from);
        for (const char* word :
             {"Save", "saved", "rror", "arning", "lock", "busy", "PlayerInfoPanel", "quit"})
            if (line.find(word) != std::string::npos) {
                lines += line + "\n";
                break;
            }
        from = end + 1;
    }
    return lines;
}

bool Running(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

class QuitAndShareTest : public ::testing::Test {
  protected:
    // A game that plays `level` for far longer than any test waits.
    Started Play(const std::string& dataDir, int level, int points, const std::string& name) {
        std::ofstream(dir.file(name + ".script")) << StarScript(points);
        return Start({"--scene", std::to_string(level), "--seconds", "100000", "--trace-ui", "--data-dir",
                      dataDir, "--script", dir.file(name + ".script")},
                     {}, dir.file(name + ".trace"));
    }
    // Waits up to 30 s for the file to show `stars` for level 1.
    bool StarsReach(const std::string& dataDir, int level, int stars) {
        const auto until = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < until) {
            if (StoredStars(dataDir, level) >= stars) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    testing_support::TempDir dir;
};

// A star is saved while the game runs on, with no scene load or quit to save it; a kill -9 two
// seconds later leaves it and a readable file. A quit signal ends the game as the player's quit
// would (exit 0, the trace written out at the end); SIGPIPE is no reason to stop.
TEST_F(QuitAndShareTest, AStarIsOnDiskSoonAndEveryWayOfEndingTheGameKeepsIt) {
    struct Case {
        const char* what;
        int signal;
        int code;  // the game's exit code, or 128 + the signal that ended it
    };
    const Case cases[] = {
        {"killed", SIGKILL, 128 + SIGKILL},
        {"the terminal closed", SIGHUP, 0},
        {"a session ending", SIGTERM, 0},
        {"Ctrl+C", SIGINT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir data;
        const Started game = Play(data.path(), 1, 20, "game");
        ASSERT_TRUE(StarsReach(data.path(), 1, 2)) << "the two stars were saved while the game ran";
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // A closed pipe on the way is ignored.
        kill(game.pid, SIGPIPE);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(Running(game.pid)) << "SIGPIPE ended the game";
        kill(game.pid, c.signal);
        EXPECT_EQ(Wait(game), c.code);
        EXPECT_EQ(StoredStars(data.path(), 1), 2);
        const std::string trace = files::Read(dir.file("game.trace")).value_or("");
        if (c.code == 0) {
            EXPECT_NE(trace.find("active Star2 1"), std::string::npos) << trace.substr(0, 2000);
        }
        for (const std::string& name : Names(data.path()))
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
}

// Two games started at once on a fresh folder: both install the score database (taking turns), both
// save their scores, and each game's stars are in the settings file at the end.
TEST_F(QuitAndShareTest, TwoGamesOnOneFreshFolderLoseNoStarAndNoScore) {
    constexpr int kRuns = 20;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        testing_support::TempDir data;
        // Level 1 to three stars, level 2 to one; each then saves a score.
        std::ofstream(dir.file("a.script")) << StarScript(30) << "3.0 type NameInput Ann\n3.5 click SaveBtn\n"
                                            << "4.5 quit\n";
        std::ofstream(dir.file("b.script")) << StarScript(5) << "3.0 type NameInput Bo\n3.5 click SaveBtn\n"
                                            << "4.5 quit\n";
        const Started a = Start({"--scene", "1", "--seconds", "6", "--trace-ui", "--data-dir", data.path(),
                                 "--script", dir.file("a.script")},
                                {}, dir.file("a.trace"));
        const Started b = Start({"--scene", "2", "--seconds", "6", "--trace-ui", "--data-dir", data.path(),
                                 "--script", dir.file("b.script")},
                                {}, dir.file("b.trace"));
        EXPECT_EQ(Wait(a), 0);
        EXPECT_EQ(Wait(b), 0);
        for (const char* trace : {"a.trace", "b.trace"}) {
            const std::string text = files::Read(dir.file(trace)).value_or("");
            EXPECT_NE(text.find("active PlayerInfoPanel 0"), std::string::npos)
                << trace << ": the score was saved\n"
                << SavingLines(text);
            EXPECT_EQ(text.find("readonly"), std::string::npos) << trace;
        }
        EXPECT_EQ(StoredStars(data.path(), 1), 3);
        EXPECT_EQ(StoredStars(data.path(), 2), 1);
        auto db = icefloe::DatabaseConnection::Open(data.file("SHS.db"), PackagedKey());
        EXPECT_EQ(db->Query("select * from Level1").size(), 1u);
        EXPECT_EQ(db->Query("select * from Level2").size(), 1u);
    }
}

}  // namespace
