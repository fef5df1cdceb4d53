// The real game with its score database locked by another process from the start: the boards say
// that they cannot be read, and no point of the level passes for a new best.
#include <gtest/gtest.h>

#include <fstream>

#include "GameProcess.h"
#include "engine/Files.h"
#include "scores/Database.h"
#include "support/Fixture.h"

namespace {

using namespace fault_testing;
namespace files = engine::files;

// Each locked case is paired with a readable one that runs the same script on the same seeded
// board, so what differs between their traces comes from the lock alone.
TEST(LockedBoardTest, ABoardThatCannotBeReadSaysSoAndShowsNoNewBest) {
    struct Case {
        const char* what;
        bool locked;
        int scene;
        const char* script;
        // Both lists are matched as substrings of the whole run's trace: a `shown` line must turn
        // up at some moment, a `notShown` line at no moment.
        std::vector<std::string> shown, notShown;
    };
    // Two points in all, so the HUD ends at 2. Bo's 30 is far above that, so a new best, or a high
    // score of 2, could only come from taking an unreadable board for an empty one.
    const std::string onePoint = "1.0 event IncreaseOnePoint\n1.5 event IncreaseOnePoint\n";
    const std::string toBoards = "0.5 click FirstRunOkBtn\n1.0 click ScoresBtn\n";
    const Case cases[] = {
        {"a level, locked",
         true,
         1,
         onePoint.c_str(),
         {"text HighscoreTxt : ?", "text HudScoreTxt 2"},
         {"active NewBestLabel 1", "text HighscoreTxt : 2"}},
        {"a level, readable",
         false,
         1,
         onePoint.c_str(),
         {"text HighscoreTxt : 30", "text HudScoreTxt 2"},
         {"active NewBestLabel 1", "text HighscoreTxt : ?"}},
        {"the menu's boards, locked",
         true,
         0,
         toBoards.c_str(),
         {"text HighScoreTxt1 The scores cannot be read now", "active Scoreboards 1"},
         {"text HighScoreTxt1 HIGHSCORE : 0"}},
        {"the menu's boards, readable",
         false,
         0,
         toBoards.c_str(),
         {"text HighScoreTxt1 HIGHSCORE : 30", "text Name Bo"},
         {"cannot be read now"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir, data;
        const std::string database = data.file("SHS.db");
        ASSERT_TRUE(files::WriteAtomic(database, files::Read(kPackaged).value()));
        // The connection is a temporary, gone at the end of this statement, so the row is in place
        // and the seeding is over before the Locker asks for its exclusive transaction.
        icefloe::DatabaseConnection::Open(database, PackagedKey())
            ->Execute("insert into Level1 (player_name, player_email, score) values ('Bo', '', 30)");
        std::ofstream(dir.file("play.script")) << c.script;
        std::string trace;
        {
            // Declared outside the `if` so that the lock lasts until the game has ended; the end
            // of this block kills the locking process, before `data` is removed.
            std::unique_ptr<Locker> locker;
            // The constructor returns only after the child has reported back, which it does after
            // BEGIN EXCLUSIVE, so the game never sees the database unlocked.
            if (c.locked) locker = std::make_unique<Locker>(database, PackagedKey());
            const Started game = Start({"--scene", std::to_string(c.scene), "--seconds", "4", "--trace-ui",
                                        "--data-dir", data.path(), "--script", dir.file("play.script")},
                                       {}, dir.file("trace.txt"));
            // A locked database must not make the game fail either. The trace is read only after
            // the exit, when nothing more is written to it.
            EXPECT_EQ(Wait(game), 0);
            trace = files::Read(dir.file("trace.txt")).value_or("");
        }
        for (const std::string& line : c.shown)
            EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace.substr(0, 3000);
        // An empty trace would pass this check; the `shown` lines above are what prove that the
        // game got as far as the board.
        for (const std::string& line : c.notShown) EXPECT_EQ(trace.find(line), std::string::npos) << line;
    }
}

}  // namespace
