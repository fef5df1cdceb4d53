// The desktop game on a large screen where the pictures are drawn in software: level 1 at Medium,
// full screen on a virtual display (Xvfb) of 1920x1080 and of 2560x1440, with the automatic render
// scale and at 100 %, beside the same level in a 1280x720 window, the size that holds 60 frames a
// second. Every run is its own process held to four cores (and Mesa's software rasteriser to four
// threads, as on a four-core machine), each figure the median of three runs of all five, taken in turn.
// Goals: at 1920x1080 with the automatic render scale at least 55 frames a second presented, the widgets
// drawn at the display's full 1920x1080 (the painter's drawable) and the 3D scene within the software
// rasteriser's pixels (RenderResolution::kSoftwareScenePixels) at both sizes.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Programs.h"
#include "Reporting.h"

namespace {

constexpr int kCores = 4;
constexpr long kScenePixels = 1280L * 720L;

struct Measured {
    bool ok = false;
    double fps = 0, presentedP99 = 0;
    int widgetsWidth = 0, widgetsHeight = 0, sceneWidth = 0, sceneHeight = 0;
    std::string output;
};

// Runs `args` (the program first) to its end on `display`, held to the first kCores processors.
Measured Run(const std::vector<std::string>& args, const std::string& display) {
    bench::RunOptions options;
    options.display = display;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    for (int c = 0; c < kCores; ++c) CPU_SET(c, &cores);
    options.processors = cores;
    options.environment = {{"LP_NUM_THREADS", std::to_string(kCores)}};
    const bench::ProgramRun run = bench::RunProgram(args, options);
    Measured m;
    m.output = run.output;
    if (!run.ok) return m;
    const std::regex frames(R"(frames: [0-9]+ in [0-9.]+ s \(([0-9.]+) per second\))");
    const std::regex sizes(R"(the 3D scene at ([0-9]+)x([0-9]+), the widgets at ([0-9]+)x([0-9]+))");
    const auto fps = bench::Printed(run.output, frames);
    const auto p99 = bench::Printed(run.output, bench::PresentedLine(), 2);
    std::smatch found;
    if (!fps || !p99 || !std::regex_search(run.output, found, sizes)) return m;
    m.fps = *fps;
    m.presentedP99 = *p99;
    m.sceneWidth = std::stoi(found[1]);
    m.sceneHeight = std::stoi(found[2]);
    m.widgetsWidth = std::stoi(found[3]);
    m.widgetsHeight = std::stoi(found[4]);
    m.ok = true;
    return m;
}

// A virtual display of its own size for the runs on it, closed with the object.
class VirtualDisplay {
  public:
    VirtualDisplay(int width, int height) {
        int fd[2];
        if (pipe(fd) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fd[0]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            const std::string displayFd = std::to_string(fd[1]);
            execlp("Xvfb", "Xvfb", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-displayfd",
                   displayFd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fd[1]);
        char number[32] = {};
        const ssize_t n = pid_ > 0 ? read(fd[0], number, sizeof number - 1) : -1;
        close(fd[0]);
        if (n <= 0) return;
        std::string digits(number);
        while (!digits.empty() && (digits.back() == '\n' || digits.back() == ' ')) digits.pop_back();
        if (!digits.empty()) name_ = ":" + digits;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// One run of level 1 at Medium; `renderScale` 0 leaves the automatic one, else it is stored first.
Measured Level(const std::string& display, bool fullscreen, int renderScale) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("icefloe-bench-large-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    if (renderScale > 0)
        std::ofstream(data / "settings.json") << R"({"ints": {"RenderScale": )" << renderScale << "}}";
    // The window at 1280x720 whole (it would otherwise fit itself inside the display of that size).
    std::vector<std::string> args = {ICEFLOE_GAME,
                                     fullscreen ? "--fullscreen" : "--windowed",
                                     "--data-dir",
                                     data.string(),
                                     "--seed",
                                     "1",
                                     "--scene",
                                     "1",
                                     "--quality",
                                     "Medium",
                                     "--quit-after",
                                     "24",
                                     "--frame-stats",
                                     "--stats-after",
                                     "10"};
    if (!fullscreen) args.insert(args.end(), {"--size", "1280x720"});
    const Measured m = Run(args, display);
    std::filesystem::remove_all(data);
    return m;
}

struct Case {
    const char* name;
    int width, height;  // of the display; 0: the run's own display, in a 1280x720 window
    int renderScale;
};
const Case kCases[] = {{"window_1280x720", 0, 0, 0},
                       {"full_1920x1080_auto", 1920, 1080, 0},
                       {"full_1920x1080_100", 1920, 1080, 100},
                       {"full_2560x1440_auto", 2560, 1440, 0},
                       {"full_2560x1440_100", 2560, 1440, 100}};

void BM_LargeScreens(benchmark::State& state) {
    const char* own = std::getenv("DISPLAY");
    if (!own || !*own) {
        state.SkipWithError("no display: run it under xvfb-run -s '-screen 0 1280x720x24'");
        return;
    }
    for (auto _ : state) {
        std::map<std::pair<int, int>, std::unique_ptr<VirtualDisplay>> displays;
        double seconds = 0;
        for (const Case& c : kCases) {
            std::string display = own;
            if (c.width > 0) {
                auto& d = displays[{c.width, c.height}];
                if (!d) d = std::make_unique<VirtualDisplay>(c.width, c.height);
                display = d->name();
            }
            if (display.empty()) {
                state.SkipWithError("no virtual display of that size (Xvfb)");
                return;
            }
            const Measured m = Level(display, c.width > 0, c.renderScale);
            if (!m.ok) {
                std::fputs(m.output.c_str(), stdout);
                state.SkipWithError("the game gave no frame figures");
                return;
            }
            const std::string name = c.name;
            state.counters[name + "_fps"] = m.fps;
            state.counters[name + "_p99_ms"] = m.presentedP99;
            state.counters[name + "_scene_px"] = static_cast<double>(m.sceneWidth) * m.sceneHeight;
            state.counters[name + "_widgets_w"] = m.widgetsWidth;
            state.counters[name + "_widgets_h"] = m.widgetsHeight;
            seconds += 1.0 / m.fps;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_LargeScreens)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto* run = reporter.Find("BM_LargeScreens", {}, "median");
    if (!run) run = reporter.Find("BM_LargeScreens");
    benchmark::Shutdown();
    if (!run || !run->counters.count("full_1920x1080_auto_fps")) return bench::Missing("BM_LargeScreens");
    auto counter = [&](const std::string& name) { return static_cast<double>(run->counters.at(name)); };
    std::printf("level 1 at Medium on %d cores, frames a second presented (p99 ms), the 3D scene's pixels:\n",
                kCores);
    for (const Case& c : kCases) {
        const std::string n = c.name;
        std::printf("  %-22s %5.1f fps (p99 %5.1f ms), scene %.0f px, widgets %.0fx%.0f\n", c.name,
                    counter(n + "_fps"), counter(n + "_p99_ms"), counter(n + "_scene_px"),
                    counter(n + "_widgets_w"), counter(n + "_widgets_h"));
    }
    bench::Goals goals;
    goals.AtLeast("1920x1080 full screen, automatic render scale: frames a second",
                  counter("full_1920x1080_auto_fps"), 55.0);
    goals.AtLeast("1920x1080 full screen: the widgets' drawable width",
                  counter("full_1920x1080_auto_widgets_w"), 1920);
    goals.AtLeast("1920x1080 full screen: the widgets' drawable height",
                  counter("full_1920x1080_auto_widgets_h"), 1080);
    for (const char* size : {"1920x1080", "2560x1440"})
        goals.AtMost((std::string(size) + " automatic: the 3D scene's pixels").c_str(),
                     counter(std::string("full_") + size + "_auto_scene_px"),
                     static_cast<double>(kScenePixels));
    return goals.ExitCode();
}
