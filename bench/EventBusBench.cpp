// The cost of one trigger on the level's event bus, with 1 and 16 listeners, beside a plain loop over
// std::function and beside Boost.Signals2, in the same run. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Reporting.h"
#include "backend/headless/Headless.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "engine/GameObject.h"

namespace {

using icefloe::EventManager;

// The same listener serves all three benchmarks, so their timings differ by the way the call
// arrives. DoNotOptimize keeps the otherwise unread increment from being dropped.
class Counter : public engine::Component {
  public:
    void Count() { benchmark::DoNotOptimize(++count); }
    long count = 0;
};

void Record(benchmark::State& state, const char* kind) {
    // kIsRate divides the iterations by the measured time and kInvert turns that over, giving
    // seconds per iteration: 1,000,000 iterations in 0.05 s come out as 5e-8, which the console
    // shows as 50n.
    state.counters["ns/trigger"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    (void)kind;
}

void BM_EventBus(benchmark::State& state) {
    headless::HeadlessGame game;
    engine::GameObject::Create("EventManager").AddComponent<EventManager>();
    std::vector<Counter*> counters;
    for (int i = 0; i < state.range(0); ++i) {
        auto& c = engine::GameObject::Create("listener").AddComponent<Counter>();
        EventManager::StartListening(icefloe::events::IncreaseOnePoint, {&c, &Counter::Count});
        // The loop below never triggers this second event. It puts another subscription per
        // listener on the bus: with 16 listeners there are 32 subscriptions, but one trigger is
        // meant for 16 of them.
        EventManager::StartListening(icefloe::events::SpawnRandomItem, {&c, &Counter::Count});
    }
    for (auto _ : state) EventManager::TriggerEvent(icefloe::events::IncreaseOnePoint);
    Record(state, "bus");
}

void BM_PlainLoop(benchmark::State& state) {
    // Declared before the listeners so that it is destroyed after them: they hold raw pointers
    // into it. Each Counter has its own allocation, so its address stays the same when the vector
    // grows.
    std::vector<std::unique_ptr<Counter>> owners;
    std::vector<std::function<void()>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        owners.push_back(std::make_unique<Counter>());
        Counter* c = owners.back().get();
        listeners.emplace_back([c] { c->Count(); });
    }
    // One iteration is a full pass over the listeners, to match one trigger of the bus.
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
        // Dropping the returned connection does not disconnect the slot; it stays until the signal
        // is destroyed, which happens before owners goes.
        signal.connect([c] { c->Count(); });
    }
    for (auto _ : state) signal();
    Record(state, "signals2");
}

BENCHMARK(BM_EventBus)->Arg(1)->Arg(16);
BENCHMARK(BM_PlainLoop)->Arg(1)->Arg(16);
BENCHMARK(BM_Signals2)->Arg(1)->Arg(16);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::Goals goals;
    // These strings must match the Arg values registered above, since Find compares them as text.
    for (const char* listeners : {"1", "16"}) {
        const auto* busRun = reporter.Find("BM_EventBus", listeners);
        const auto* plainRun = reporter.Find("BM_PlainLoop", listeners);
        const auto* signalsRun = reporter.Find("BM_Signals2", listeners);
        // A benchmark left out by a command-line filter also ends here, with exit code 1.
        if (!busRun || !plainRun || !signalsRun) return bench::Missing("BM_EventBus");
        const double bus = busRun->GetAdjustedCPUTime(), plain = plainRun->GetAdjustedCPUTime(),
                     signals = signalsRun->GetAdjustedCPUTime();
        std::printf("%2s listener(s): bus %.1f ns, plain loop %.1f ns, Signals2 %.1f ns\n", listeners, bus,
                    plain, signals);
        // With the bus at 30 ns, a plain loop of 20 ns gives 1.5 and Signals2 at 150 ns gives 5,
        // both just meeting their goals.
        goals.AtMost((std::string(listeners) + " listener(s): bus / plain loop").c_str(), bus / plain, 1.5);
        goals.AtLeast((std::string(listeners) + " listener(s): Signals2 / bus").c_str(), signals / bus, 5);
    }
    benchmark::Shutdown();
    return goals.ExitCode();
}
