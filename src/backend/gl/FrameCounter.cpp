#include "backend/gl/FrameCounter.h"

#include <cmath>
#include <cstdio>

namespace desktop {

namespace {
// Long enough for a steady figure, short enough to follow a change of scene.
constexpr double kPeriod = 0.5;
}  // namespace

void FrameCounter::Count(double seconds, double workSeconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return;
    ++frames_;
    seconds_ += seconds;
    if (std::isfinite(workSeconds) && workSeconds > 0) work_ += workSeconds;
    if (seconds_ < kPeriod) return;
    char line[48];
    std::snprintf(line, sizeof line, "%d fps  %.1f ms", static_cast<int>(std::lround(frames_ / seconds_)),
                  work_ * 1000.0 / frames_);
    text_ = line;
    frames_ = 0;
    seconds_ = work_ = 0;
}

void FrameCounter::Reset() {
    *this = FrameCounter{};
}

}  // namespace desktop
