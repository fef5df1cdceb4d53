// The frame counter the player can switch on: frames a second and the time a frame's work took, over
// the last half second, as the painter shows them in a corner of the window.
#pragma once

#include <string>

namespace desktop {

class FrameCounter {
  public:
    // A frame ran `seconds` after the one before it; its work (the game's update, drawing and handing
    // the picture over, not the wait for its time) took `workSeconds`.
    void Count(double seconds, double workSeconds);
    // "58 fps  9.4 ms"; "-- fps" until the first half second has been counted.
    const std::string& text() const { return text_; }
    void Reset();

  private:
    int frames_ = 0;
    double seconds_ = 0, work_ = 0;
    std::string text_ = "-- fps";
};

}  // namespace desktop
