// The desktop game's start to its first menu picture on the screen, beside a bare window's start to its
// first picture (icefloe-bare-window: an SDL window of the game's size with its OpenGL context and
// sound device, one triangle), both started the same way in the same run: each a new process on the
// run's display, timed from just before it is started to the buffer swap of its first picture (the
// program prints that moment on the steady clock, which the machine's processes share). The game is
// started twice a round: on a first run (an empty data folder) and on a later one (the same folder,
// its settings kept; the score database opens after the first frame either way, so a run that ends
// there installs none). Seven rounds, the three taken in turn; the medians are compared.
// Goal: the game's first menu picture within 70 ms of the bare window's, on a first run and later.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Programs.h"
#include "Reporting.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 7;
constexpr double kGoalMs = 70.0;

// Starts `args` (the program first), reads its standard output to its end, and returns the
// milliseconds from the start to its first picture; nothing if it failed or showed none.
std::optional<double> StartToFirstPicture(const std::vector<std::string>& args, std::string& output) {
    const bench::ProgramRun run = bench::RunProgram(args);
    output = run.output;
    if (!run.ok) return std::nullopt;
    const auto shown = bench::Printed(run.output, std::regex(R"(first picture shown at: ([0-9.]+) s)"));
    if (!shown) return std::nullopt;
    return (*shown - std::chrono::duration<double>(run.started.time_since_epoch()).count()) * 1000.0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

std::string Figures(const std::vector<double>& v) {
    std::string s;
    char one[32];
    for (double x : v) {
        std::snprintf(one, sizeof one, "%s%.0f", s.empty() ? "" : " ", x);
        s += one;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
#if defined(ICEFLOE_GAME) && defined(ICEFLOE_BARE_WINDOW)
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
        std::printf("no display: run it under xvfb-run -s '-screen 0 1280x720x24'\n");
        return bench::Missing("the start to the first menu picture");
    }
    // No sound card is needed: OpenAL Soft's silent output opens as a real device does.
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("icefloe-start-bench-" + std::to_string(getpid()));
    const std::vector<std::string> game = {
        ICEFLOE_GAME, "--windowed", "--size", "1280x720",     "--data-dir", data.string(),  "--seed",
        "1",          "--scene",    "0",      "--quit-after", "0",          "--frame-stats"};
    std::vector<double> bare, first, later;
    std::string output;
    for (int round = 0; round < kRounds; ++round) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        const auto b =
            StartToFirstPicture({ICEFLOE_BARE_WINDOW, "--seconds", "0.001", "--stats-after", "0"}, output);
        if (!b) {
            std::fputs(output.c_str(), stdout);
            return bench::Missing("the bare window's first picture");
        }
        const auto f = StartToFirstPicture(game, output);
        const auto l = f ? StartToFirstPicture(game, output) : std::nullopt;
        if (!f || !l) {
            std::fputs(output.c_str(), stdout);
            std::filesystem::remove_all(data);
            return bench::Missing("the game's first menu picture");
        }
        bare.push_back(*b);
        first.push_back(*f);
        later.push_back(*l);
    }
    std::filesystem::remove_all(data);
    const double bareMs = Median(bare), firstMs = Median(first), laterMs = Median(later);
    std::printf(
        "start to the first picture (ms), %d rounds: bare window %s; the game's menu, first run %s; "
        "later run %s\n",
        kRounds, Figures(bare).c_str(), Figures(first).c_str(), Figures(later).c_str());
    std::printf("medians: bare window %.0f ms, the game's menu %.0f ms on a first run, %.0f ms later\n",
                bareMs, firstMs, laterMs);
    bench::Goals goals;
    goals.AtMost("first run: the menu's first picture beyond the bare window's (ms)", firstMs - bareMs,
                 kGoalMs);
    goals.AtMost("later run: the menu's first picture beyond the bare window's (ms)", laterMs - bareMs,
                 kGoalMs);
    return goals.ExitCode();
#else
    std::printf("this build has no desktop game to start\n");
    return bench::Missing("the start to the first menu picture");
#endif
}
