// The sea's waves: GenerateWaves on a flat-shaded sea of 20,000 triangles (60,000 vertices), beside a
// loop that computes only the same 60,000 sines, in the same run. Prints the ratio (goal: within 1.5)
// and how many frames a second one core could animate the sea at.
#include <benchmark/benchmark.h>

#include "Reporting.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "backend/headless/Headless.h"
#include "content/Meshes.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "walrus/LowPolyWater.h"

namespace {

// 100 by 100 cells of two triangles each.
constexpr int Cells = 100;


struct Sea {
    headless::HeadlessGame game;
    icefloe::LowPolyWater* water = nullptr;
    Sea() {
        engine::GameObject& o = engine::GameObject::Create("SeaSurface");
        o.AddComponent<engine::MeshFilter>().sharedMesh = content::MakeGrid(160, 120, Cells, Cells, {0, 0, 1, 1});
        water = &o.AddComponent<icefloe::LowPolyWater>();
        game.Step();  // the sea is made flat-shaded as the scene starts
    }
};

void BM_GenerateWaves(benchmark::State& state) {
    Sea sea;
    for (auto _ : state) {
        sea.water->GenerateWaves();
        benchmark::DoNotOptimize(sea.water->mesh->vertices.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sea.water->vertices.size()));
}

void BM_SinesOnly(benchmark::State& state) {
    Sea sea;
    // The same arguments the waves pass to the sine, worked out beforehand.
    const icefloe::LowPolyWater& w = *sea.water;
    std::vector<float> arguments;
    for (const auto& v : w.vertices) {
        const float d = engine::Vector3::Distance({v.x, 0, v.z}, w.waveOriginPosition);
        arguments.push_back(std::fmod(d, w.waveLength) / w.waveLength * 6.2831855f);
    }
    std::vector<float> heights(arguments.size());
    float phase = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < arguments.size(); ++i) heights[i] = w.waveHeight * std::sin(arguments[i] + phase);
        benchmark::DoNotOptimize(heights.data());
        benchmark::ClobberMemory();
        phase += 0.05f;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(arguments.size()));
}

BENCHMARK(BM_GenerateWaves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SinesOnly)->Unit(benchmark::kMicrosecond);


}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto* wavesRun = reporter.Find("BM_GenerateWaves");
    const auto* sinesRun = reporter.Find("BM_SinesOnly");
    const double waves = wavesRun ? wavesRun->GetAdjustedCPUTime() : 0;  // in the benchmarks' unit (us)
    const double sines = sinesRun ? sinesRun->GetAdjustedCPUTime() : 0;
    if (waves > 0 && sines > 0)
        std::printf("waves of %d triangles: %.0f us a frame, the sines alone %.0f us -> waves/sines %.2f (goal <= 1.5); "
                    "one core animates the sea %.0f times a second\n",
                    2 * Cells * Cells, waves, sines, waves / sines, 1e6 / waves);
    benchmark::Shutdown();
    return 0;
}
