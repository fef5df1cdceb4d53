// A minute of level 5 (the moon) under a heavy meteor shower, a point and so a meteor every half
// second: the shower's fourth minute beside its fourteenth, ten minutes more of it later, on the same
// level. A second's cost climbs over the shower's first three minutes (from about 4.6 to 5.3 ms here)
// and then holds: the early minute is taken on that plateau, like the late one. Each repetition plays a fresh
// level through both, so that every early minute is like every other and every late one too; the
// medians of the repetitions are compared (goal: late within 1.1 of early). The meteors hit the walrus
// and the ice and are gone at the sea floor, so the late minute costs what the early one does.
// Prints the ratio, the bodies in the world at the end of each minute and the frames of 20 ms a second
// the level's logic could run at on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "Reporting.h"
#include "app/Icefloe.h"
#include "backend/headless/Headless.h"
#include "content/Game.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kFrame = 0.02f;  // one physics step a frame

struct Moon {
    std::unique_ptr<headless::HeadlessGame> game;
    Moon() {
        headless::HeadlessGame::Options options;
        options.assetsDir = engine::files::PackagedAssetsDir(app::Icefloe().folderName);
        game = std::make_unique<headless::HeadlessGame>(options);
        content::RegisterGame();
        game->engine().LoadFirstScene(5);
        // Past the opening, and past the quality adaption's first look at the frame rate, which turns
        // the waves of the sea on 10 s into a level.
        game->RunFor(12.0f, kFrame);
        // The walrus holds its place, so that the meteors keep coming down on the ice around it.
        if (engine::GameObject* walrus = engine::GameObject::FindWithTag("Walrus"))
            for (auto* body : walrus->GetComponentsInChildren<engine::Rigidbody>())
                body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    }
    void Second() {
        for (int half = 0; half < 2; ++half) {
            icefloe::EventManager::TriggerEvent(icefloe::events::IncreaseOnePoint);
            icefloe::EventManager::TriggerEvent(icefloe::events::TimeAdded);
            game->RunFor(0.5f, kFrame);
        }
    }
    static size_t Bodies() { return engine::FindObjectsOfType<engine::Rigidbody>().size(); }
};

// The processor time of this thread: the level runs on it alone, and other work on a shared machine
// counts less than in the wall clock's time.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Milliseconds of processor time of a second of the shower, over a minute of them.
double Minute(Moon& moon) {
    const double begin = ThreadSeconds();
    for (int s = 0; s < 60; ++s) moon.Second();
    return (ThreadSeconds() - begin) * 1000.0 / 60.0;
}

void BM_ShowerMinutes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto moon = std::make_unique<Moon>();
        for (int s = 0; s < 3 * 60; ++s) moon->Second();
        state.ResumeTiming();
        const double early = Minute(*moon);
        const double earlyBodies = static_cast<double>(Moon::Bodies());
        state.PauseTiming();
        for (int s = 0; s < 10 * 60; ++s) moon->Second();
        state.ResumeTiming();
        const double late = Minute(*moon);
        state.PauseTiming();
        state.counters["early_ms"] = early;
        state.counters["late_ms"] = late;
        state.counters["early_bodies"] = earlyBodies;
        state.counters["late_bodies"] = static_cast<double>(Moon::Bodies());
        state.SetIterationTime(late / 1000.0);
        moon.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ShowerMinutes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto* run = reporter.Find("BM_ShowerMinutes", {}, "median");
    benchmark::Shutdown();
    if (!run || !run->counters.count("early_ms")) return bench::Missing("BM_ShowerMinutes");
    auto counter = [&](const char* name) { return static_cast<double>(run->counters.at(name)); };
    const double early = counter("early_ms"), late = counter("late_ms");
    if (early <= 0) return bench::Missing("BM_ShowerMinutes");
    std::printf(
        "a second of meteors on the moon (medians of fresh levels): %.2f ms in the fourth minute (%.0f "
        "bodies), "
        "%.2f ms in the fourteenth (%.0f bodies); %.0f frames of 20 ms a second on one core\n",
        early, counter("early_bodies"), late, counter("late_bodies"), 50.0 * 1000.0 / late);
    bench::Goals goals;
    goals.AtMost("late / early", late / early, 1.1);
    return goals.ExitCode();
}
