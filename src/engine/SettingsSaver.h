// Saves the running game's settings soon after they change, so that a game killed or closed without a
// word (a phone's browser dropping a tab, a terminal closed, the power gone) keeps them: a burst of
// changes (a slider dragged) makes one write, and a save that failed is tried again, at once after
// the next change.
#pragma once

#include <cstdint>

namespace engine {

class SettingsStore;

class SettingsSaver {
  public:
    // Real seconds from a change to its save; a failed save is tried again after 1 s, then 2, 4, 8
    // and every 16 s.
    static constexpr double Delay = 0.5;
    static constexpr double FirstRetry = 1.0;
    static constexpr double LastRetry = 16.0;

    explicit SettingsSaver(SettingsStore& store) : store_(store) {}
    // Called after every frame with the real time since the start.
    void Tick(double realTime);

  private:
    SettingsStore& store_;
    double dueAt_ = -1;  // when the waiting changes are saved; below 0: none wait
    double retry_ = FirstRetry;
    uint64_t seenChanges_ = 0;
};

}  // namespace engine
