// Frame times of a run, for the --frame-stats report: how long each frame's work took (input,
// update, drawing, the buffer swap), how far apart frames began, and how far apart the pictures
// reached the screen (from one buffer swap to the next): what the player sees.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace desktop {

class FrameStats {
  public:
    using Clock = std::chrono::steady_clock;

    // A frame begun at `frameStart` (the one before it at `previous`; none for the first) and done at
    // `done`, its picture having waited `waited` seconds for its time. Only a `counted` frame goes
    // into the figures; a `drawn` one put a picture on the screen when it was done.
    void Record(Clock::time_point previous, Clock::time_point frameStart, Clock::time_point done,
                double waited, bool drawn, bool counted);
    void Add(double workSeconds, double intervalSeconds);
    // A picture was shown this long after the one before it.
    void AddPresented(double seconds);
    size_t count() const { return work_.size(); }
    // The p-th percentile (0-100) by nearest rank, in seconds; 0 without frames.
    static double Percentile(std::vector<double> values, double p);
    // A few lines: frames, rate, percentiles of both times in milliseconds, and when the first
    // picture was shown on the steady clock (which every process of the machine shares, so that a
    // program that started this one can tell how long it took to show something).
    std::string Report(double firstFrameSeconds) const;

  private:
    std::vector<double> work_;
    std::vector<double> interval_;
    std::vector<double> presented_;
    Clock::time_point lastShown_{};
    Clock::time_point firstShown_{};
};

}  // namespace desktop
