// Crash consistency: a process saves settings and scores (and, in some tries, first installs the
// packaged database) and is killed with SIGKILL at a random moment. Afterwards both stores open, and
// every value whose save had been confirmed before the kill is there.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "GameProcess.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "scores/Database.h"
#include "scores/ScoreDatabase.h"
#include "scores/ScoreQueries.h"
#include "support/Fixture.h"

#ifndef ICEFLOE_CRASH_TRIES
#define ICEFLOE_CRASH_TRIES 200
#endif

namespace {

using namespace fault_testing;
namespace files = engine::files;

std::string Named(const std::string& prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

// The saving process: after each save that returned success it writes "s <n>" (settings) or
// "d <n>" (database) to `out`; "ready" once the database is open. It never returns.
[[noreturn]] void SaveUntilKilled(int out, const std::string& dir, const std::string& key, int attempt,
                                  bool install) {
    const auto say = [&](const std::string& line) {
        (void)!write(out, (line + "\n").data(), line.size() + 1);
    };
    try {
        const std::string database = dir + "/SHS.db";
        if (install) {
            icefloe::ScoreDatabase::Install(kPackaged, database, key);
            say("installed");
        }
        engine::SettingsStore store(dir + "/settings.json");
        store.Load();
        auto db = icefloe::DatabaseConnection::Open(database, key);
        db->Execute("select count(*) from Level1");  // the key's derivation, before the first save
        say("ready");
        const std::string prefix = Named("T", attempt) + "K";
        for (int n = 1;; ++n) {
            store.SetInt(Named(prefix, n), n);
            store.SetString("Name", Named(prefix, n));
            if (store.Save()) say(Named("s ", n));
            icefloe::ScoreQueries::StoreResult(*db, 1 + n % 5, Named(prefix, n), "", n);
            say(Named("d ", n));
        }
    } catch (const std::exception& e) {
        say(std::string("error ") + e.what());
    }
    _exit(3);
}

TEST(CrashConsistencyTest, AKillAtAnyMomentLosesNoConfirmedValue) {
    const std::string key = PackagedKey();
    const int tries = [] {
        const char* n = std::getenv("ICEFLOE_CRASH_TRIES");
        return n ? std::max(1, std::atoi(n)) : ICEFLOE_CRASH_TRIES;
    }();
    std::mt19937 random(20261223);
    std::unique_ptr<testing_support::TempDir> dir;
    int killedSaving = 0;
    using Clock = std::chrono::steady_clock;
    std::chrono::microseconds roundTime{10000};     // one round of saving, as last measured
    std::chrono::microseconds installTime{100000};  // the install, from the start of the process
    for (int attempt = 0; attempt < tries; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        // Every tenth try starts on an empty folder: the packaged copy is installed first.
        if (attempt % 10 == 0) dir = std::make_unique<testing_support::TempDir>();
        const bool install = !files::Exists(dir->file("SHS.db"));
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            SaveUntilKilled(channel[1], dir->path(), key, attempt, install);
        }
        close(channel[1]);
        const auto forked = Clock::now();
        // Install tries die anywhere from the copy on; the others while they save, within a few
        // rounds of saving (the window follows how long a round took in the last try: disks and
        // sanitizer builds differ).
        std::string received;
        Clock::time_point ready{}, firstRound{}, installed{};
        // Reads what the saver says until `until` (or, with `untilReady`, until it is ready).
        const auto readFor = [&](Clock::time_point until, bool untilReady) {
            pollfd p{channel[0], POLLIN, 0};
            char buffer[256];
            for (;;) {
                if (untilReady && received.find("ready\n") != std::string::npos) return;
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
                if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return;
                const ssize_t n = read(channel[0], buffer, sizeof buffer);
                if (n <= 0) return;
                received.append(buffer, static_cast<size_t>(n));
                if (firstRound == Clock::time_point{} && received.find("d 1\n") != std::string::npos)
                    firstRound = Clock::now();
                if (installed == Clock::time_point{} && received.find("installed\n") != std::string::npos)
                    installed = Clock::now();
            }
        };
        if (!install) {
            readFor(Clock::now() + std::chrono::seconds(10), true);
            ASSERT_NE(received.find("ready\n"), std::string::npos) << received;
            ready = Clock::now();
        }
        const auto window = install ? installTime + installTime / 2
                                    : std::max(std::chrono::microseconds(10000), roundTime * 4);
        readFor(
            Clock::now() + std::chrono::microseconds(random() % static_cast<uint64_t>(window.count() + 1)),
            false);
        kill(child, SIGKILL);
        if (!install && firstRound != Clock::time_point{})
            roundTime = std::chrono::duration_cast<std::chrono::microseconds>(firstRound - ready);
        if (install && installed != Clock::time_point{})
            installTime = std::chrono::duration_cast<std::chrono::microseconds>(installed - forked);
        else if (install)
            installTime = std::min(installTime * 2, std::chrono::microseconds(5000000));
        int status = 0;
        waitpid(child, &status, 0);
        char buffer[4096];
        for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<size_t>(n));
        close(channel[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << received;
        ASSERT_EQ(received.find("error"), std::string::npos) << received;

        std::set<int> settingsSaved, scoresSaved;
        std::istringstream lines(received);
        for (std::string kind; lines >> kind;) {
            if (kind == "ready" || kind == "installed") continue;
            int n = 0;
            lines >> n;
            (kind == "s" ? settingsSaved : scoresSaved).insert(n);
        }
        if (!settingsSaved.empty() || !scoresSaved.empty()) ++killedSaving;

        // The settings read back whole, with every confirmed save; the killed save's temporary file
        // goes at this start.
        testing_support::LogCapture log;
        engine::SettingsStore store(dir->file("settings.json"));
        store.Load();
        EXPECT_FALSE(log.Contains("damaged"));
        EXPECT_FALSE(store.readFailed());
        const std::string prefix = Named("T", attempt) + "K";
        for (int n : settingsSaved) EXPECT_EQ(store.GetInt(Named(prefix, n), -1), n) << "settings save " << n;
        for (const std::string& name : Names(dir->path()))
            EXPECT_EQ(name.find("settings.json.tmp-"), std::string::npos) << name;

        // The score database opens with the key, passes its check, and holds every confirmed row.
        if (!files::Exists(dir->file("SHS.db"))) {
            // Killed during the install: the next menu start removes the unfinished copy and installs
            // again (as the next try does).
            EXPECT_TRUE(scoresSaved.empty());
            files::RemoveStaleTemporaries(dir->file("SHS.db"));
            for (const std::string& name : Names(dir->path()))
                EXPECT_EQ(name.rfind("SHS.db", 0), std::string::npos)
                    << name << ": only a checked copy is installed";
            continue;
        }
        auto db = icefloe::DatabaseConnection::Open(dir->file("SHS.db"), key);
        const auto health = icefloe::ScoreDatabase::Check(*db);
        ASSERT_TRUE(health.sound()) << health.reason;
        std::set<std::string> names;
        for (int level = 1; level <= 5; ++level)
            for (const auto& row : db->Query("select * from Level" + std::to_string(level)))
                names.insert(row.player_name);
        for (int n : scoresSaved) EXPECT_EQ(names.count(Named(prefix, n)), 1u) << "score save " << n;
        if (HasFailure()) return;
    }
    // Most kills must have struck while saving, or the test proves little.
    EXPECT_GT(killedSaving, tries / 3);
    std::printf("%d of %d kills struck while saving (a round of saving took %lld us)\n", killedSaving, tries,
                static_cast<long long>(roundTime.count()));
}

}  // namespace
