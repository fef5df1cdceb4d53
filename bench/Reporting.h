// What the benchmark programs share: a reporter that prints the usual table and keeps every run, so
// that a program can print its ratios against the reference measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class KeepingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred) kept_.push_back(r);
    }
    // The last run of the benchmark registered as `function` with arguments `args` ("16"): its plain
    // run, or the aggregate of that name ("median") over its repetitions; nullptr if there was none.
    const Run* Find(std::string_view function, std::string_view args = {},
                    std::string_view aggregate = {}) const {
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            if (it->run_name.function_name != function || it->run_name.args != args) continue;
            const bool wanted = aggregate.empty()
                                    ? it->run_type == Run::RT_Iteration && it->iterations > 0
                                    : it->run_type == Run::RT_Aggregate && it->aggregate_name == aggregate;
            if (wanted) return &*it;
        }
        return nullptr;
    }

    // The fastest plain run (CPU time) of `function` over its repetitions: on a shared machine the
    // least disturbed one; nullptr if there was none.
    const Run* Fastest(std::string_view function, std::string_view args = {}) const {
        const Run* best = nullptr;
        for (const Run& r : kept_)
            if (r.run_name.function_name == function && r.run_name.args == args &&
                r.run_type == Run::RT_Iteration && r.iterations > 0 &&
                (!best || r.GetAdjustedCPUTime() < best->GetAdjustedCPUTime()))
                best = &r;
        return best;
    }

  private:
    std::vector<Run> kept_;
};

// The goals a program states: each is printed with whether it was met, and the program's exit code
// says whether all were (`make bench` fails when one is missed).
class Goals {
  public:
    void AtMost(const char* what, double value, double limit) {
        Report(what, value, "<=", limit, value <= limit);
    }
    void AtLeast(const char* what, double value, double limit) {
        Report(what, value, ">=", limit, value >= limit);
    }
    int ExitCode() const { return missed_ ? 1 : 0; }

  private:
    void Report(const char* what, double value, const char* sign, double limit, bool met) {
        std::printf("goal: %s %.4g (%s %.4g): %s\n", what, value, sign, limit, met ? "met" : "MISSED");
        missed_ = missed_ || !met;
    }
    bool missed_ = false;
};

// A measurement that did not come out: nothing to judge, which is a failure of the program.
inline int Missing(const char* benchmark) {
    std::printf("goal: %s gave no result: MISSED\n", benchmark);
    return 1;
}

}  // namespace bench
