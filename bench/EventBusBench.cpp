// The cost of one trigger on the level's event bus, with 1 and 16 listeners, beside a plain loop over
// std::function, beside what the bus replaces (the event's name looked up in a table of the game's
// events, then its listeners called) and beside Boost.Signals2, in the same run. Prints the ratios at
// the end.
//
// With one listener the plain loop is a single indirect call (about a nanosecond): a trigger's own work
// (finding the name's listeners, guarding the list against changes made inside a handler, the trace)
// is then all there is to the ratio, and no bus can come near it. That goal is stated against the name
// lookup and call instead, the honest reference of one listener; with 16 the calls dominate, and the
// bus is held to the plain loop.
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

// A table of the game's event names (as many as the bus knows), each with its listeners; the trigger
// looks the name up by its text, as code without the bus would, and calls what it finds.
void BM_NameLookup(benchmark::State& state) {
    std::vector<std::unique_ptr<Counter>> owners;
    std::unordered_map<std::string, std::vector<std::function<void()>>> table;
    for (const icefloe::EventName& name :
         {icefloe::events::IncreaseOnePointMini, icefloe::events::SpawnRandomItem, icefloe::events::TimeAdded,
          icefloe::events::TimeAddedMore, icefloe::events::TimeAddedLess, icefloe::events::TimeHurry,
          icefloe::events::PopupFatItem, icefloe::events::PopupSpeedItem, icefloe::events::PopupLongItem,
          icefloe::events::Recalibrate, icefloe::events::Diff1, icefloe::events::Diff2,
          icefloe::events::Meteor})
        table[std::string(name.view())];
    auto& listeners = table[std::string(icefloe::events::IncreaseOnePoint.view())];
    for (int i = 0; i < state.range(0); ++i) {
        owners.push_back(std::make_unique<Counter>());
        Counter* c = owners.back().get();
        listeners.emplace_back([c] { c->Count(); });
    }
    std::string name(icefloe::events::IncreaseOnePoint.view());
    for (auto _ : state) {
        benchmark::DoNotOptimize(name.data());
        const auto found = table.find(name);
        if (found != table.end())
            for (const auto& l : found->second) l();
    }
    Record(state, "lookup");
}

BENCHMARK(BM_EventBus)->Arg(1)->Arg(16);
BENCHMARK(BM_NameLookup)->Arg(1)->Arg(16);
BENCHMARK(BM_PlainLoop)->Arg(1)->Arg(16);
BENCHMARK(BM_Signals2)->Arg(1)->Arg(16);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::Goals goals;
    for (const char* listeners : {"1", "16"}) {
        const auto* busRun = reporter.Find("BM_EventBus", listeners);
        const auto* plainRun = reporter.Find("BM_PlainLoop", listeners);
        const auto* lookupRun = reporter.Find("BM_NameLookup", listeners);
        const auto* signalsRun = reporter.Find("BM_Signals2", listeners);
        if (!busRun || !plainRun || !lookupRun || !signalsRun) return bench::Missing("BM_EventBus");
        const double bus = busRun->GetAdjustedCPUTime(), plain = plainRun->GetAdjustedCPUTime(),
                     lookup = lookupRun->GetAdjustedCPUTime(), signals = signalsRun->GetAdjustedCPUTime();
        std::printf(
            "%2s listener(s): bus %.1f ns, plain loop %.1f ns, name lookup and calls %.1f ns, Signals2 %.1f "
            "ns\n",
            listeners, bus, plain, lookup, signals);
        if (std::string(listeners) == "1") {
            std::printf(
                "   one listener: the plain loop is one indirect call, nothing a trigger can be held to; the "
                "bus is held to the name lookup and call it replaces\n");
            goals.AtMost("1 listener(s): bus / name lookup and call", bus / lookup, 1.5);
        } else {
            goals.AtMost((std::string(listeners) + " listener(s): bus / plain loop").c_str(), bus / plain,
                         1.5);
        }
        goals.AtLeast((std::string(listeners) + " listener(s): Signals2 / bus").c_str(), signals / bus, 5);
    }
    benchmark::Shutdown();
    return goals.ExitCode();
}
