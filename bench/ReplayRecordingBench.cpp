// Ten seconds of level 1 played by the autopilot, frame by frame through the engine, with the run
// being recorded for its replay beside the same ten seconds without recording, in the same run: the
// same seed, the same input, the same frames. Recording must cost the frame loop nothing that shows
// (goal: within 3 %). Also packs the replay of up to two minutes of the level (it may end sooner) and
// prints what that costs and how big it is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "Reporting.h"
#include "app/Icefloe.h"
#include "app/sim/Autopilot.h"
#include "backend/headless/Headless.h"
#include "content/Game.h"
#include "content/Replays.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Replay.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;

struct Level {
    std::unique_ptr<headless::HeadlessGame> game;
    Level() {
        headless::HeadlessGame::Options options;
        options.assetsDir = engine::files::PackagedAssetsDir(app::Icefloe().folderName);
        options.seed = 3;  // a seed on which the autopilot plays level 1 for two minutes and more
        game = std::make_unique<headless::HeadlessGame>(options);
        content::RegisterGame();
    }
    // Level 1 from its start, past the opening freeze, then `frames` frames played; only the frames
    // after the opening are timed.
    void Play(benchmark::State& state, bool record, int frames) {
        state.PauseTiming();
        if (record)
            content::RecordLevels(game->engine());
        else
            game->engine().RecordScenes(nullptr, nullptr);
        sim::Autopilot pilot([](const std::string&) {});
        game->engine().LoadFirstScene(1);
        float now = 0;
        for (int i = 0; i < 90; ++i, now += kFrame) {
            pilot.Drive(game->input(), now);
            game->engine().Frame(kFrame);
        }
        state.ResumeTiming();
        for (int i = 0; i < frames; ++i, now += kFrame) {
            pilot.Drive(game->input(), now);
            game->engine().Frame(kFrame);
        }
    }
};

Level& TheLevel() {
    static Level level;
    return level;
}

void BM_LevelFramesPlain(benchmark::State& state) {
    for (auto _ : state) TheLevel().Play(state, false, kFrames);
}

void BM_LevelFramesRecorded(benchmark::State& state) {
    for (auto _ : state) TheLevel().Play(state, true, kFrames);
    const engine::Replay* r = TheLevel().game->engine().recording();
    state.counters["frames"] = r ? static_cast<double>(r->frames.size()) : 0;
}

// The fastest of several repetitions, the two taking turns: a shared machine's hiccups would otherwise
// decide the ratio.
BENCHMARK(BM_LevelFramesPlain)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(7);
BENCHMARK(BM_LevelFramesRecorded)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto* plain = reporter.Fastest("BM_LevelFramesPlain");
    const auto* recorded = reporter.Fastest("BM_LevelFramesRecorded");
    benchmark::Shutdown();
    if (!plain || !recorded || plain->GetAdjustedCPUTime() <= 0) return bench::Missing("BM_LevelFramesPlain");

    // Up to two minutes of the level recorded (it ends sooner when the level does), packed as it is
    // kept with its score.
    Level& level = TheLevel();
    content::RecordLevels(level.game->engine());
    sim::Autopilot pilot([](const std::string&) {});
    level.game->engine().LoadFirstScene(1);
    float now = 0;
    for (int i = 0; i < 120 * 60; ++i, now += kFrame) {
        pilot.Drive(level.game->input(), now);
        level.game->engine().Frame(kFrame);
    }
    const engine::Replay* run = level.game->engine().recording();
    if (!run) return bench::Missing("a recorded two-minute run");
    const auto start = std::chrono::steady_clock::now();
    const std::string packed = engine::EncodeReplay(*run);
    const double packMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    std::printf(
        "%d level frames: %.2f ms without recording, %.2f ms recorded; a recorded run of %zu frames packs "
        "into %zu bytes in %.1f ms\n",
        kFrames, plain->GetAdjustedCPUTime(), recorded->GetAdjustedCPUTime(), run->frames.size(),
        packed.size(), packMs);
    bench::Goals goals;
    goals.AtMost("recorded / plain", recorded->GetAdjustedCPUTime() / plain->GetAdjustedCPUTime(), 1.03);
    goals.AtMost("replay bytes of the run / 65536", static_cast<double>(packed.size()) / 65536.0, 1.0);
    return goals.ExitCode();
}
