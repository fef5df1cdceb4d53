/*
 * Plans when a frame is to be swapped and learns from how long swaps take. PresentAt stores the
 * period and due time that Done reads, so it must come first, with a period above zero.
 */
#include "backend/desktop/FramePacer.h"

#include <algorithm>

namespace desktop {

namespace {

FramePacer::Clock::duration Duration(double seconds) {
    return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

FramePacer::Clock::time_point FramePacer::PresentAt(Clock::time_point frameStart, double period, bool vsync) {
    period_ = period;
    // A late frame counts from its own start, so lost time is not made up in a burst.
    due_ = std::max(deadline_ + Duration(period), frameStart);
    const bool refreshPaced = vsync && swapShare_ > 0.3;
    return refreshPaced ? Clock::time_point{} : due_ - Duration(swapCopy_);
}

void FramePacer::Done(bool drawn, double waitedSeconds, double swapSeconds, Clock::time_point done) {
    swapShare_ = swapShare_ * 0.9 + 0.1 * (swapSeconds / period_);
    if (drawn && waitedSeconds > 0) swapCopy_ = std::min(swapCopy_ * 0.9 + 0.1 * swapSeconds, period_ * 0.25);
    deadline_ = std::max(due_, done - Duration(swapSeconds));
}

}  // namespace desktop
