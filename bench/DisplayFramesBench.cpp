// The desktop game's frames and memory on this machine's display, beside a bare window drawn and
// paced the same way (icefloe-bare-window) in the same run: level 1 at the Medium preset, 1280x720,
// its waves moving (frames from 23 s on), against the bare window's cleared picture with one
// triangle. Each runs in a process of its own on the run's display (`make bench` starts a virtual
// one, Xvfb, where there is none); a run's peak memory is its process's (VmHWM, as wait4 reports
// it), and every figure is the median of three runs of both, taken in turn.
// Goals: presented frames (buffer swap to buffer swap) at p99 within 17 ms and no more than 0.1 ms
// beyond the bare window's (the game's frames add no unevenness of their own); peak memory in the
// level at most 120 MiB. What the bare window takes is what the display, the graphics driver and
// the sound library cost before anything of the game's own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Programs.h"
#include "Reporting.h"

namespace {

struct Measured {
    bool ok = false;
    double presentedP50 = 0, presentedP99 = 0, workP99 = 0;  // milliseconds
    double peakMiB = 0;
    std::string output;
};

// Runs `args` (the program first) to its end with its standard output read; its peak memory from
// the kernel's account of it.
Measured Run(const std::vector<std::string>& args) {
    const bench::ProgramRun run = bench::RunProgram(args);
    Measured m;
    m.output = run.output;
    if (!run.ok) return m;
    m.peakMiB = run.peakMiB;
    const std::regex work(R"(frame time \(work\) ms: p50 [0-9.]+ +p90 [0-9.]+ +p99 ([0-9.]+))");
    const auto p50 = bench::Printed(run.output, bench::PresentedLine(), 1);
    const auto p99 = bench::Printed(run.output, bench::PresentedLine(), 2);
    if (!p50 || !p99) return m;
    m.presentedP50 = *p50;
    m.presentedP99 = *p99;
    if (const auto w = bench::Printed(run.output, work)) m.workP99 = *w;
    m.ok = true;
    return m;
}

void BM_MediumLevelBesideBareWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run it under xvfb-run -s '-screen 0 1280x720x24'");
        return;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("icefloe-bench-" + std::to_string(getpid()));
    for (auto _ : state) {
        const Measured bare = Run({ICEFLOE_BARE_WINDOW, "--seconds", "16", "--stats-after", "2"});
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        const Measured level = Run({ICEFLOE_GAME, "--windowed", "--size", "1280x720", "--data-dir",
                                    data.string(), "--seed", "1", "--scene", "1", "--quality", "Medium",
                                    "--quit-after", "37", "--frame-stats", "--stats-after", "23"});
        std::filesystem::remove_all(data);
        if (!bare.ok || !level.ok) {
            std::fputs((bare.ok ? level.output : bare.output).c_str(), stdout);
            state.SkipWithError(bare.ok ? "the game gave no frame figures"
                                        : "the bare window gave no frame figures");
            return;
        }
        state.SetIterationTime(level.presentedP99 / 1000.0);
        state.counters["level_p50_ms"] = level.presentedP50;
        state.counters["level_p99_ms"] = level.presentedP99;
        state.counters["level_work_p99_ms"] = level.workP99;
        state.counters["level_MiB"] = level.peakMiB;
        state.counters["bare_p99_ms"] = bare.presentedP99;
        state.counters["bare_MiB"] = bare.peakMiB;
    }
}

BENCHMARK(BM_MediumLevelBesideBareWindow)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No sound card is needed: OpenAL Soft's silent output mixes all the same.
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto* run = reporter.Find("BM_MediumLevelBesideBareWindow", {}, "median");
    if (!run) run = reporter.Find("BM_MediumLevelBesideBareWindow");
    benchmark::Shutdown();
    if (!run || !run->counters.count("level_p99_ms")) return bench::Missing("BM_MediumLevelBesideBareWindow");
    auto counter = [&](const char* name) { return static_cast<double>(run->counters.at(name)); };
    std::printf(
        "level 1 at Medium, 1280x720: presented frames p50 %.2f ms, p99 %.2f ms (work p99 %.2f ms), peak "
        "memory %.1f MiB; the bare window: p99 %.2f ms, %.1f MiB\n",
        counter("level_p50_ms"), counter("level_p99_ms"), counter("level_work_p99_ms"), counter("level_MiB"),
        counter("bare_p99_ms"), counter("bare_MiB"));
    bench::Goals goals;
    goals.AtMost("Medium level, presented frames p99 (ms)", counter("level_p99_ms"), 17.0);
    goals.AtMost("Medium level, presented p99 beyond the bare window's (ms)",
                 counter("level_p99_ms") - counter("bare_p99_ms"), 0.1);
    goals.AtMost("Medium level, peak memory (MiB)", counter("level_MiB"), 120.0);
    if (counter("level_MiB") > 120.0) bench::LevelMemoryNote(counter("level_MiB"), counter("bare_MiB"));
    return goals.ExitCode();
}
