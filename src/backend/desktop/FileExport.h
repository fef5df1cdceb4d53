// Files the game gives the player (a replay to share): written under a free name in a folder of the
// player's (the documents folder's Icefloe/ in the game) on a thread of their own, then a notice on
// the screen saying how it went, as a screenshot's.
#pragma once

#include <deque>
#include <functional>
#include <future>
#include <string>

namespace desktop {

class UiPainter;

class FileExport {
  public:
    static constexpr const char* kExported = "Replay exported";
    static constexpr const char* kFailed = "The replay could not be exported";

    FileExport() = default;
    // Writes what is still waiting before it goes.
    ~FileExport();
    FileExport(const FileExport&) = delete;
    FileExport& operator=(const FileExport&) = delete;

    // The folder the files go to (asked at each file). None: nothing is exported.
    std::function<std::string()> folder;

    // Writes `bytes` as `name` ("Icefloe-level1-Ann-40.ifr"; "Icefloe-level1-Ann-40-2.ifr" where that
    // is taken). False when there is no folder to write to.
    bool Start(const std::string& name, std::string bytes);
    // After each frame's drawing: a file that has been written (or could not be) is told of. True
    // when a notice was put up (the next frame is to show it).
    bool AfterFrame(UiPainter& painter);
    bool busy() const { return writing_.valid() || !waiting_.empty(); }
    // The path of the last file written, empty when the last could not be.
    const std::string& lastPath() const { return lastPath_; }

  private:
    struct Job {
        std::string name, bytes, folder;
    };
    struct Outcome {
        std::string path, error;
    };
    void StartNext();
    void Tell(const Outcome& outcome, UiPainter* painter);

    std::deque<Job> waiting_;
    std::future<Outcome> writing_;
    std::string lastPath_;
};

}  // namespace desktop
