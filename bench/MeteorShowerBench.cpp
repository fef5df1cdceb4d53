// A second of level 5 (the moon) under a heavy meteor shower, a point and so a meteor every half
// second: just after the start, beside the same level after ten minutes of that shower, in the same
// run. The meteors hit the walrus and the ice and are gone at the sea floor, so the late second costs
// what the early one does. Prints the ratio (goal: within 1.1) and the bodies in the world.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "Reporting.h"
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
        options.assetsDir = engine::files::PackagedAssetsDir();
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

// One level for both benchmarks, in the order they run: the late one goes on from where the early
// one left off, ten minutes further on.
Moon& TheMoon() {
    static Moon moon;
    return moon;
}

void BM_ShowerAtTheStart(benchmark::State& state) {
    Moon& moon = TheMoon();
    for (auto _ : state) moon.Second();
    state.counters["bodies"] = static_cast<double>(Moon::Bodies());
}

void BM_ShowerAfterTenMinutes(benchmark::State& state) {
    Moon& moon = TheMoon();
    static bool aged = false;
    if (!aged) {
        for (int s = 0; s < 10 * 60; ++s) moon.Second();
        aged = true;
    }
    for (auto _ : state) moon.Second();
    state.counters["bodies"] = static_cast<double>(Moon::Bodies());
}

// The fastest of a few repetitions: a shared machine's hiccups would otherwise decide the ratio.
BENCHMARK(BM_ShowerAtTheStart)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(7);
BENCHMARK(BM_ShowerAfterTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto* early = reporter.Fastest("BM_ShowerAtTheStart");
    const auto* late = reporter.Fastest("BM_ShowerAfterTenMinutes");
    benchmark::Shutdown();
    if (!early || !late || early->GetAdjustedCPUTime() <= 0) return bench::Missing("BM_ShowerAtTheStart");
    std::printf(
        "a second of meteors on the moon: %.2f ms at the start, %.2f ms after ten minutes; %.0f frames of "
        "20 ms a second on one core\n",
        early->GetAdjustedCPUTime(), late->GetAdjustedCPUTime(), 50.0 * 1000.0 / late->GetAdjustedCPUTime());
    bench::Goals goals;
    goals.AtMost("late / early", late->GetAdjustedCPUTime() / early->GetAdjustedCPUTime(), 1.1);
    return goals.ExitCode();
}
