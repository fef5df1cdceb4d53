/*
 * Gathers frame durations in seconds and formats them as a text report, mostly in milliseconds.
 * Record turns a frame's time points into samples for up to three lists, which can differ in
 * length, and Report reads them through Percentile. A default time point means there is none yet.
 */
#include "backend/gl/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace desktop {

void FrameStats::Add(double workSeconds, double intervalSeconds) {
    work_.push_back(workSeconds);
    // The first frame has no interval, so this list can be shorter than work_.
    if (intervalSeconds > 0) interval_.push_back(intervalSeconds);
}

void FrameStats::Record(Clock::time_point previous, Clock::time_point frameStart, Clock::time_point done,
                        double waited, bool drawn, bool counted) {
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    if (counted)
        Add(seconds(done - frameStart) - waited,
            previous == Clock::time_point{} ? 0.0 : seconds(frameStart - previous));
    if (!drawn) return;
    if (firstShown_ == Clock::time_point{}) firstShown_ = done;
    // Measured before lastShown_ moves on. An uncounted picture still moves it, so the next
    // counted gap starts there; a frame not drawn leaves it, so the gap spans that frame.
    if (counted && lastShown_ != Clock::time_point{}) AddPresented(seconds(done - lastShown_));
    lastShown_ = done;
}

void FrameStats::AddPresented(double seconds) {
    if (seconds > 0) presented_.push_back(seconds);
}

double FrameStats::Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // With 4 values, p50 gives rank 2 and index 1, p99 rounds 3.96 up to rank 4 and index 3; p0
    // gives rank 0, held at index 0.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size()));
    const size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return values[std::min(index, values.size() - 1)];
}

std::string FrameStats::Report(double firstFrameSeconds) const {
    char line[256];
    std::string out;
    const double total = std::accumulate(interval_.begin(), interval_.end(), 0.0);
    // The rate divides intervals, not frames, by their sum: 61 frames with 60 intervals over 1 s
    // give 60.0.
    std::snprintf(line, sizeof line, "frames: %zu in %.2f s (%.1f per second)\n", work_.size(), total,
                  total > 0 ? static_cast<double>(interval_.size()) / total : 0.0);
    out += line;
    std::snprintf(line, sizeof line, "first frame: %.0f ms after start\n", firstFrameSeconds * 1000.0);
    out += line;
    if (firstShown_ != Clock::time_point{}) {
        std::snprintf(line, sizeof line, "first picture shown at: %.6f s (steady clock)\n",
                      std::chrono::duration<double>(firstShown_.time_since_epoch()).count());
        out += line;
    }
    auto row = [&](const char* name, const std::vector<double>& v) {
        std::snprintf(line, sizeof line, "%s ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", name,
                      Percentile(v, 50) * 1000.0, Percentile(v, 90) * 1000.0, Percentile(v, 99) * 1000.0,
                      Percentile(v, 100) * 1000.0);
        out += line;
    };
    row("frame time (work)", work_);
    row("frame interval", interval_);
    if (!presented_.empty()) row("presented (swap to swap)", presented_);
    return out;
}

}  // namespace desktop
