// icefloe-sim's autopilot plays every level on twenty seeds from the runner's command line, several runs
// at a time: each level scores at least 5 points on every seed and at least 15 on most, the walrus
// never gets caught anywhere (every touch while it rests on the ice is followed by a jump within a
// second), and levels 1 to 4 reach the bonus minigame on at least one seed. Prints the table of
// points (and minigames) per level and seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers the same checks on the first seed, each run a shorter level (the table of all
// ten seeds comes from the plain build).
constexpr int Seeds = 1;
constexpr int Seconds = 60;
#else
constexpr int Seeds = 20;
constexpr int Seconds = 150;  // a level still going after this long is going well
#endif

struct LevelRun {
    int level = 0, seed = 0;
    int score = -1, minigames = 0;
    bool playing = false;  // the level still ran when the run stopped
    int touchesOnIce = 0;
    std::vector<std::string> unanswered;  // touches on the ice that no jump followed within a second
    int recalibrations = 0;
    int code = -1;
};

// One level played by the autopilot: the runner's trace, read as it comes.
LevelRun Play(int level, int seed) {
    LevelRun run;
    run.level = level;
    run.seed = seed;
    const std::string command = std::string(ICEFLOE_BINARY_DIR "/bin/icefloe-sim --autopilot --scene ") +
                                std::to_string(level) + " --seed " + std::to_string(seed) + " --seconds " +
                                std::to_string(Seconds) + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    std::vector<std::pair<double, std::string>> touches;  // level time, the line
    std::vector<double> jumps;
    double last = 0;  // level time of the run's last line
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) {
        std::istringstream line(buffer);
        long frame;
        double real, at;
        std::string kind, what;
        if (!(line >> frame >> real >> at >> kind >> what)) continue;
        last = at;
        if (kind == "event" && what == "Recalibrate") {
            ++run.recalibrations;
        } else if (kind == "sound" && what == "play") {
            std::string name;
            line >> name;
            if (name == "Jump") jumps.push_back(at);
        } else if (kind == "autopilot" && what == "touch") {
            double x, z;
            int ice = 0;
            line >> x >> z >> ice;
            if (ice == 1) touches.emplace_back(at, buffer);
        } else if (kind == "autopilot" && what == "end") {
            std::string word;
            line >> word >> run.score >> word >> run.minigames >> word;
            run.playing = word == "playing";
        }
    }
    run.code = pclose(out);
    run.touchesOnIce = static_cast<int>(touches.size());
    // A touch in the run's last second has no second left to be answered in.
    for (const auto& [at, text] : touches)
        if (at < last - 1.0 && std::none_of(jumps.begin(), jumps.end(),
                                            [at = at](double j) { return j >= at && j - at <= 1.0; }))
            run.unanswered.push_back(text);
    return run;
}

TEST(AutopilotSimTest, EveryLevelPlaysWellOnEverySeedAndTheWalrusNeverGetsCaught) {
    std::vector<LevelRun> runs;
    for (int level = 1; level <= 5; ++level)
        for (int seed = 1; seed <= Seeds; ++seed) runs.push_back({level, seed});
    // Several runs at once, each a program of its own.
    std::atomic<size_t> next{0};
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i = next++; i < runs.size(); i = next++) runs[i] = Play(runs[i].level, runs[i].seed);
        });
    for (auto& t : pool) t.join();

    std::ostringstream table;
    table << "points (and minigames) per level and seed, " << Seconds << " s at most, + still playing\n"
          << "level";
    for (int seed = 1; seed <= Seeds; ++seed) table << std::setw(8) << ("seed " + std::to_string(seed));
    table << '\n';
    for (int level = 1; level <= 5; ++level) {
        table << std::setw(5) << level;
        for (const LevelRun& r : runs) {
            if (r.level != level) continue;
            std::ostringstream cell;
            cell << r.score;
            if (r.minigames) cell << '(' << r.minigames << ')';
            if (r.playing) cell << '+';
            table << std::setw(8) << cell.str();
        }
        table << '\n';
    }
    std::cout << table.str();

    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        int good = 0, minigames = 0, touches = 0;
        for (const LevelRun& r : runs) {
            if (r.level != level) continue;
            SCOPED_TRACE("seed " + std::to_string(r.seed));
            EXPECT_EQ(r.code, 0);
            EXPECT_GE(r.score, 5);
            good += r.score >= 15;
            minigames += r.minigames;
            touches += r.touchesOnIce;
            EXPECT_EQ(r.recalibrations, 0) << "the autopilot never recalibrates";
            for (const std::string& touch : r.unanswered) ADD_FAILURE() << "no jump after " << touch;
        }
        if (Seeds >= 4) {
            EXPECT_GT(touches, 0) << "the walrus jumped at all";
            EXPECT_GT(good, Seeds / 2) << "at least 15 points on most seeds";
            if (level <= 4) {
                EXPECT_GE(minigames, 1) << "the minigame on at least one seed";
            }
        }
    }
}

}  // namespace
