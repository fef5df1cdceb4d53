// What the desktop game costs the processor, beside the bare window (icefloe-bare-window) measured
// in the same run: the main menu on show with its live scene moving and nobody touching it, and
// level 1 at the Medium preset with its waves moving, each 1280x720 on this machine's display
// (`make bench` starts a virtual one, Xvfb, where there is none). Every program runs in a process
// of its own, held to the same five processors; its processor time (user and system, all its
// threads, as wait4 reports it) over its time on the clock, its peak memory (VmHWM) and its
// presented frames. Three rounds of all three in turn; every figure is the median.
// Goals: the menu at rest at most 15 % of a core, the level at most 80 %, the level's peak memory
// at most 125 MiB, and its presented frames at p99 no more than 0.1 ms beyond the bare window's.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Programs.h"
#include "Reporting.h"

namespace {

struct Measured {
    bool ok = false;
    double cpuPercent = 0, peakMiB = 0, presentedP99 = 0;
    std::string output;
};

// The last five processors this program may run on (all of them where there are fewer).
cpu_set_t FiveProcessors() {
    cpu_set_t allowed, chosen;
    CPU_ZERO(&chosen);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return chosen;
    int taken = 0;
    for (int c = CPU_SETSIZE - 1; c >= 0 && taken < 5; --c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &chosen);
            ++taken;
        }
    return chosen;
}

Measured Run(const std::vector<std::string>& args) {
    bench::RunOptions options;
    options.processors = FiveProcessors();
    const bench::ProgramRun run = bench::RunProgram(args, options);
    Measured m;
    m.output = run.output;
    if (!run.ok) return m;
    m.cpuPercent = 100.0 * run.processorSeconds / std::max(run.wallSeconds, 1e-3);
    m.peakMiB = run.peakMiB;
    if (const auto p99 = bench::Printed(run.output, bench::PresentedLine(), 2)) m.presentedP99 = *p99;
    m.ok = true;
    return m;
}

// A data folder whose player has let the welcome go, so that the menu's scene moves behind it.
std::filesystem::path FreshDataFolder(bool welcomeSeen) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("icefloe-cpu-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    if (welcomeSeen)
        std::ofstream(data / "settings.json")
            << R"({"floats": {}, "ints": {"FirstRun": 1}, "strings": {}})" << '\n';
    return data;
}

void BM_GameBesideBareWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run it under xvfb-run -s '-screen 0 1280x720x24'");
        return;
    }
    for (auto _ : state) {
        const Measured bare = Run({ICEFLOE_BARE_WINDOW, "--seconds", "14", "--stats-after", "2"});
        std::filesystem::path data = FreshDataFolder(true);
        const Measured menu =
            Run({ICEFLOE_GAME, "--windowed", "--size", "1280x720", "--data-dir", data.string(), "--seed", "1",
                 "--scene", "0", "--quit-after", "14", "--frame-stats"});
        std::filesystem::remove_all(data);
        data = FreshDataFolder(true);
        const Measured level = Run({ICEFLOE_GAME, "--windowed", "--size", "1280x720", "--data-dir",
                                    data.string(), "--seed", "1", "--scene", "1", "--quality", "Medium",
                                    "--quit-after", "37", "--frame-stats", "--stats-after", "23"});
        std::filesystem::remove_all(data);
        if (!bare.ok || !menu.ok || !level.ok || level.presentedP99 <= 0 || bare.presentedP99 <= 0) {
            std::fputs((!bare.ok ? bare.output : !menu.ok ? menu.output : level.output).c_str(), stdout);
            state.SkipWithError("a program gave no figures");
            return;
        }
        state.SetIterationTime(level.cpuPercent / 100.0);
        state.counters["bare_cpu_pct"] = bare.cpuPercent;
        state.counters["menu_cpu_pct"] = menu.cpuPercent;
        state.counters["level_cpu_pct"] = level.cpuPercent;
        state.counters["bare_MiB"] = bare.peakMiB;
        state.counters["menu_MiB"] = menu.peakMiB;
        state.counters["level_MiB"] = level.peakMiB;
        state.counters["bare_p99_ms"] = bare.presentedP99;
        state.counters["level_p99_ms"] = level.presentedP99;
    }
}

BENCHMARK(BM_GameBesideBareWindow)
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
    const auto* run = reporter.Find("BM_GameBesideBareWindow", {}, "median");
    if (!run) run = reporter.Find("BM_GameBesideBareWindow");
    benchmark::Shutdown();
    if (!run || !run->counters.count("level_cpu_pct")) return bench::Missing("BM_GameBesideBareWindow");
    auto counter = [&](const char* name) { return static_cast<double>(run->counters.at(name)); };
    std::printf(
        "bare window: %.1f %% of a core, %.1f MiB, presented p99 %.2f ms; main menu at rest: %.1f %%, "
        "%.1f MiB; level 1 at Medium: %.1f %%, %.1f MiB, presented p99 %.2f ms\n",
        counter("bare_cpu_pct"), counter("bare_MiB"), counter("bare_p99_ms"), counter("menu_cpu_pct"),
        counter("menu_MiB"), counter("level_cpu_pct"), counter("level_MiB"), counter("level_p99_ms"));
    bench::Goals goals;
    goals.AtMost("main menu at rest, processor (% of a core)", counter("menu_cpu_pct"), 15.0);
    goals.AtMost("Medium level, processor (% of a core)", counter("level_cpu_pct"), 80.0);
    goals.AtMost("Medium level, peak memory (MiB)", counter("level_MiB"), 125.0);
    goals.AtMost("Medium level, presented p99 beyond the bare window's (ms)",
                 counter("level_p99_ms") - counter("bare_p99_ms"), 0.1);
    if (counter("menu_cpu_pct") > 15.0)
        std::printf(
            "note: the menu at rest costs %.1f %% of a core beyond the bare window's %.1f %%: most of it is "
            "the software rasteriser filling the live sea and the widgets over it every frame. Tried: its "
            "pictures (the title, the cards' icons) are drawn once into textures and shown as one quad each "
            "(about 2 %% of a core); left: the backdrop's and the panels' fill, the widgets laid out anew "
            "each "
            "frame\n",
            counter("menu_cpu_pct") - counter("bare_cpu_pct"), counter("bare_cpu_pct"));
    if (counter("level_MiB") > 125.0) bench::LevelMemoryNote(counter("level_MiB"), counter("bare_MiB"));
    return goals.ExitCode();
}
