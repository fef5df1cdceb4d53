// The sea's waves: GenerateWaves on the game's own sea (the grid of every level, 96 by 80 cells made
// flat-shaded: 46,080 corners at 7,857 distinct places), beside a plain loop that does the least the
// waves need, in the same run: one sine per distinct place, handed to the corners there. Prints the
// ratio (goal: within 1.5; a sea that went back to a sine per corner, or to normals nobody reads,
// shows up as several times the reference) and how many frames a second one core could animate.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "Reporting.h"
#include "backend/headless/Headless.h"
#include "content/LevelLayout.h"
#include "content/Meshes.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "walrus/LowPolyWater.h"

namespace {

using content::SeaGrid;

struct Sea {
    headless::HeadlessGame game;
    icefloe::LowPolyWater* water = nullptr;
    Sea() {
        engine::GameObject& o = engine::GameObject::Create("SeaSurface");
        o.AddComponent<engine::MeshFilter>().sharedMesh =
            content::MakeGrid(SeaGrid::Columns(), SeaGrid::Rows(), {0, 0, 1, 1});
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
    state.counters["places"] = static_cast<double>(sea.water->wavePlaceCount());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(sea.water->mesh->vertices.size()));
}

void BM_OneSinePerPlace(benchmark::State& state) {
    Sea sea;
    const icefloe::LowPolyWater& w = *sea.water;
    // The distinct places and their wave phases, worked out beforehand, as the sea does once.
    std::unordered_map<uint64_t, uint32_t> seen;
    std::vector<float> places;
    std::vector<uint32_t> placeOf;
    for (const auto& v : w.mesh->vertices) {
        const uint64_t key = (uint64_t{std::bit_cast<uint32_t>(v.x)} << 32) | std::bit_cast<uint32_t>(v.z);
        auto [it, added] = seen.try_emplace(key, static_cast<uint32_t>(places.size()));
        if (added) {
            const float d = engine::Vector3::Distance({v.x, 0, v.z}, w.waveOriginPosition);
            places.push_back(std::fmod(d, w.waveLength) / w.waveLength * 6.2831855f);
        }
        placeOf.push_back(it->second);
    }
    std::vector<float> heights(places.size());
    std::vector<engine::Vector3> corners = w.mesh->vertices;
    // The phase of the sea's own clock, as GenerateWaves takes it.
    const float t = engine::Time::time();
    const float phase = w.waveFrequency * (t * 3.1415927f + t * 3.1415927f);
    for (auto _ : state) {
        for (size_t p = 0; p < places.size(); ++p) heights[p] = w.waveHeight * std::sin(places[p] + phase);
        for (size_t i = 0; i < corners.size(); ++i) corners[i].y = heights[placeOf[i]];
        benchmark::DoNotOptimize(corners.data());
        benchmark::ClobberMemory();
    }
    state.counters["places"] = static_cast<double>(places.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(corners.size()));
}

BENCHMARK(BM_GenerateWaves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneSinePerPlace)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto* wavesRun = reporter.Find("BM_GenerateWaves");
    const auto* referenceRun = reporter.Find("BM_OneSinePerPlace");
    const double waves = wavesRun ? wavesRun->GetAdjustedCPUTime() : 0;  // in the benchmarks' unit (us)
    const double reference = referenceRun ? referenceRun->GetAdjustedCPUTime() : 0;
    benchmark::Shutdown();
    if (waves <= 0 || reference <= 0) return bench::Missing("BM_GenerateWaves");
    std::printf(
        "waves of the game's sea (%d by %d cells): %.0f us a frame, one sine per place alone %.0f us; one "
        "core "
        "animates the sea %.0f times a second\n",
        static_cast<int>(SeaGrid::Columns().size()) - 1, static_cast<int>(SeaGrid::Rows().size()) - 1, waves,
        reference, 1e6 / waves);
    bench::Goals goals;
    goals.AtMost("waves / one sine per place", waves / reference, 1.5);
    return goals.ExitCode();
}
