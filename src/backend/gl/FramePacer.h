// When each picture goes to the screen: at the target rate, evenly. Where the buffer swap waits for
// the screen's refresh, that paces the pictures; elsewhere (a display without a refresh to wait for,
// or a driver that ignores it) each finished picture waits for its time, so that the pictures come
// evenly and a quiet screen does not keep a core busy. Its wait ends early by how long a finished
// picture takes to reach the screen (the swap's copy). A late picture is shown at once.
#pragma once

#include <chrono>
#include <functional>

namespace desktop {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(Clock::time_point start = Clock::now()) : deadline_(start) {}

    // For the frame begun at `frameStart`, pictures `period` seconds apart: when its picture should
    // leave for the screen; Clock::time_point{} when the swap itself waits for the refresh.
    Clock::time_point PresentAt(Clock::time_point frameStart, double period, bool vsync);
    // What the frame did: whether it drew a picture, how long its picture waited for its time and
    // how long its swap took, and when it was done.
    void Done(bool drawn, double waitedSeconds, double swapSeconds, Clock::time_point done);
    // When the current frame is due: a frame with nothing new to show still takes its period.
    Clock::time_point due() const { return due_; }

  private:
    double period_ = 1.0 / 60.0;
    double swapShare_ = 0;  // how much of a frame the swap waits: high where the refresh paces the frames
    double swapCopy_ = 0;   // how long a swap of a finished picture takes: it starts that early
    // When the last picture was due on the screen; the next is due a period later.
    Clock::time_point deadline_;
    Clock::time_point due_{};
};

// How long a drawn picture waited for its time, and how long its swap took (seconds).
struct PresentTiming {
    double swap = 0, waited = 0;
};
// Shows a drawn picture no earlier than `presentAt` (when given): `finish` hands the drawing to the
// graphics driver first, so that it is worked on during the wait, then `swap` puts it on the screen.
PresentTiming Present(FramePacer::Clock::time_point presentAt, const std::function<void()>& finish,
                      const std::function<void()>& swap);

}  // namespace desktop
