/*
 * Paces pictures by a running deadline and by smoothed measurements of the swap. Each frame calls
 * PresentAt first, which sets the period and due time that Done then uses to update those
 * measurements for the next frame.
 */
#include "backend/gl/FramePacer.h"

#include <algorithm>
#include <thread>

namespace desktop {

namespace {

FramePacer::Clock::duration Duration(double seconds) {
    return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

FramePacer::Clock::time_point FramePacer::PresentAt(Clock::time_point frameStart, double period, bool vsync) {
    period_ = period;
    // A late frame is due at its own start: with a deadline of 100 ms and a 20 ms period, a frame
    // begun at 130 is due at 130, not 120.
    due_ = std::max(deadline_ + Duration(period), frameStart);
    const bool refreshPaced = vsync && swapShare_ > 0.3;
    return refreshPaced ? Clock::time_point{} : due_ - Duration(swapCopy_);
}

void FramePacer::Done(bool drawn, double waitedSeconds, double swapSeconds, Clock::time_point done) {
    swapShare_ = swapShare_ * 0.9 + 0.1 * (swapSeconds / period_);
    // Only swaps after a wait count, as `finish` ran before them; the cap keeps the early start
    // within a quarter period.
    if (drawn && waitedSeconds > 0) swapCopy_ = std::min(swapCopy_ * 0.9 + 0.1 * swapSeconds, period_ * 0.25);
    // A swap begun after the due time moves the deadline back, so lost time is not caught up in a
    // burst.
    deadline_ = std::max(due_, done - Duration(swapSeconds));
}

PresentTiming Present(FramePacer::Clock::time_point presentAt, const std::function<void()>& finish,
                      const std::function<void()>& swap) {
    using Clock = FramePacer::Clock;
    PresentTiming timing;
    if (presentAt != Clock::time_point{} && Clock::now() < presentAt) {
        finish();
        const Clock::time_point wait = Clock::now();
        std::this_thread::sleep_until(presentAt);
        timing.waited = std::chrono::duration<double>(Clock::now() - wait).count();
    }
    const Clock::time_point before = Clock::now();
    swap();
    timing.swap = std::chrono::duration<double>(Clock::now() - before).count();
    return timing;
}

}  // namespace desktop
