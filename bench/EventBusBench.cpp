// The cost of one trigger on the level's event bus, with 1 and 16 listeners, beside a plain loop over
// std::function and beside Boost.Signals2, in the same run. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "backend/headless/Headless.h"
#include "engine/GameObject.h"
#include "level/EventManager.h"

namespace {

using icefloe::EventManager;

class Counter : public engine::Component {
public:
    void Count() { benchmark::DoNotOptimize(++count); }
    long count = 0;
};

std::map<std::pair<std::string, int>, double> g_results;

void Record(benchmark::State& state, const char* kind) {
    state.counters["ns/trigger"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    (void)kind;
}

void BM_EventBus(benchmark::State& state) {
    headless::HeadlessGame game;
    engine::GameObject::Create("EventManager").AddComponent<EventManager>();
    std::vector<Counter*> counters;
    for (int i = 0; i < state.range(0); ++i) {
        auto& c = engine::GameObject::Create("listener").AddComponent<Counter>();
        EventManager::StartListening("IncreaseOnePoint", {&c, &Counter::Count});
        EventManager::StartListening("SpawnRandomItem", {&c, &Counter::Count});
    }
    for (auto _ : state) EventManager::TriggerEvent("IncreaseOnePoint");
    Record(state, "bus");
}

void BM_PlainLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Counter>> owners;
    std::vector<std::function<void()>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        owners.push_back(std::make_unique<Counter>());
        Counter* c = owners.back().get();
        listeners.emplace_back([c] { c->Count(); });
    }
    for (auto _ : state)
        for (const auto& l : listeners) l();
    Record(state, "plain");
}

void BM_Signals2(benchmark::State& state) {
    std::vector<std::unique_ptr<Counter>> owners;
    boost::signals2::signal<void()> signal;
    for (int i = 0; i < state.range(0); ++i) {
        owners.push_back(std::make_unique<Counter>());
        Counter* c = owners.back().get();
        signal.connect([c] { c->Count(); });
    }
    for (auto _ : state) signal();
    Record(state, "signals2");
}

BENCHMARK(BM_EventBus)->Arg(1)->Arg(16);
BENCHMARK(BM_PlainLoop)->Arg(1)->Arg(16);
BENCHMARK(BM_Signals2)->Arg(1)->Arg(16);

// Collects the per-trigger times to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            const double ns = r.GetAdjustedCPUTime();
            const std::string name = r.benchmark_name();
            const size_t slash = name.find('/');
            g_results[{name.substr(0, slash), std::stoi(name.substr(slash + 1))}] = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int listeners : {1, 16}) {
        const double bus = g_results[{"BM_EventBus", listeners}];
        const double plain = g_results[{"BM_PlainLoop", listeners}];
        const double signals = g_results[{"BM_Signals2", listeners}];
        if (bus <= 0 || plain <= 0 || signals <= 0) continue;
        std::printf("%2d listener(s): bus %.1f ns, plain loop %.1f ns, Signals2 %.1f ns -> bus/plain %.2f "
                    "(goal <= 1.5), Signals2/bus %.1f (goal >= 5)\n",
                    listeners, bus, plain, signals, bus / plain, signals / bus);
    }
    benchmark::Shutdown();
    return 0;
}
