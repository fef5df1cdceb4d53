// How many seconds of each level the headless game plays in a second of the wall clock: icefloe-sim's
// runner (real physics, every component, the trace) at its fixed 1/60 s frames, for a minute of the
// level left alone (the walrus sits on its floe until the time is up) and for the level played by the
// autopilot (which walks to the items, jumps the meteors and ends when the level does). The reference
// is the wall clock itself: a run is a second of game time only when the logic keeps up with it.
// Each is the median of three runs; a figure per level is printed with its goal: at least 20 game
// seconds a wall second, so that the logic of a frame takes at most a twentieth of its time and the
// rest is left to the drawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "Reporting.h"
#include "app/sim/SimRunner.h"
#include "content/Game.h"

namespace {

constexpr double kSeconds = 60.0;

// The game seconds a run played: its last trace line's frame (the autopilot ends a run early).
double PlayedSeconds(const std::string& trace, double frameTime) {
    const size_t end = trace.find_last_not_of('\n');
    if (end == std::string::npos) return 0;
    const size_t begin = trace.rfind('\n', end);
    const std::string last = trace.substr(begin == std::string::npos ? 0 : begin + 1);
    return static_cast<double>(std::stoll(last)) * frameTime;
}

void BM_Level(benchmark::State& state) {
    sim::Options options;
    options.scene = static_cast<int>(state.range(0));
    options.autopilot = state.range(1) != 0;
    options.seconds = kSeconds;
    options.seed = 1;
    for (auto _ : state) {
        std::ostringstream trace, errors;
        const auto begin = std::chrono::steady_clock::now();
        const int code = sim::Run(options, trace, errors);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const double played = options.autopilot ? PlayedSeconds(trace.str(), options.frameTime) : kSeconds;
        if (code != 0 || played <= 0) {
            state.SkipWithError(("the run failed: " + errors.str()).c_str());
            return;
        }
        state.SetIterationTime(wall);
        state.counters["game_s"] = played;
        state.counters["per_wall_s"] = played / wall;
    }
}

void Levels(benchmark::internal::Benchmark* b) {
    for (int autopilot : {0, 1})
        for (int level = 1; level <= content::LevelCount; ++level) b->Args({level, autopilot});
}

BENCHMARK(BM_Level)
    ->Apply(Levels)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::Goals goals;
    int code = 0;
    for (int autopilot : {0, 1})
        for (int level = 1; level <= content::LevelCount; ++level) {
            const std::string args = std::to_string(level) + "/" + std::to_string(autopilot);
            const auto* run = reporter.Find("BM_Level", args, "median");
            if (!run || !run->counters.count("per_wall_s")) {
                code = bench::Missing(("BM_Level/" + args).c_str());
                continue;
            }
            const double rate = run->counters.at("per_wall_s");
            std::printf("level %d, %s: %.0f game seconds a wall second (%.0f s of the level played)\n", level,
                        autopilot ? "the autopilot playing" : "no input", rate,
                        static_cast<double>(run->counters.at("game_s")));
            const std::string what = "level " + std::to_string(level) +
                                     (autopilot ? ", autopilot" : ", no input") +
                                     ": game seconds a wall second";
            goals.AtLeast(what.c_str(), rate, 20.0);
        }
    benchmark::Shutdown();
    return code != 0 ? code : goals.ExitCode();
}
