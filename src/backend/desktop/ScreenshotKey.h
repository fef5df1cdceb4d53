// The screenshot key (F12): the frame drawn next, as the player sees it (the widgets included, the
// painter's notice not), saved as a PNG picture in the player's pictures folder while the game goes
// on (encoded and written on a thread of its own), then a notice on the screen saying how it went.
#pragma once

#include <ctime>
#include <deque>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace desktop {

class GlRenderer;
class UiPainter;

class ScreenshotKey {
  public:
    static constexpr const char* kSaved = "Screenshot saved";
    static constexpr const char* kFailed = "The screenshot could not be saved";
    static constexpr double kNoticeSeconds = 2.5;

    ScreenshotKey() = default;
    // Saves what is still waiting before it goes.
    ~ScreenshotKey();
    ScreenshotKey(const ScreenshotKey&) = delete;
    ScreenshotKey& operator=(const ScreenshotKey&) = delete;

    // The folder the pictures go to (asked at each picture; the pictures folder's own folder of the
    // game's, in the game). None: the key does nothing.
    std::function<std::string()> folder;
    // What the pictures' names begin with: the program's name (AppDescription::name).
    std::string name;

    // The key went down: the next frame drawn (in full) becomes the picture.
    void Press(GlRenderer& renderer);
    // Around each frame's drawing: the frame that becomes the picture is drawn without the notice,
    // and taken once drawn; a picture that has been saved (or could not be) is told of.
    void BeforeFrame(UiPainter& painter);
    void AfterFrame(GlRenderer& renderer, UiPainter& painter);
    // A picture is still to be taken or written.
    bool busy() const { return wanted_ || saving_.valid() || !waiting_.empty(); }

  private:
    struct Shot {
        std::vector<unsigned char> pixels;
        int width = 0, height = 0;
        std::time_t when = 0;
        std::string folder;
        std::string name;
    };
    struct Outcome {
        std::string path;   // empty: not saved
        std::string error;  // why not
    };
    void StartNext();
    static void Tell(const Outcome& outcome, UiPainter* painter);

    bool wanted_ = false;
    std::time_t pressedAt_ = 0;
    uint64_t pressedFrame_ = 0;
    std::deque<Shot> waiting_;  // taken, to be written once the one being written is
    std::future<Outcome> saving_;
};

}  // namespace desktop
