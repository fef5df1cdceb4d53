// A small headless game for tests: an engine on the headless backend, frames at a chosen frame time.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/headless/Headless.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Ends the test program (SIGALRM) when the scope is still not left after `seconds`: a call that
// would block for good fails the test instead of hanging the run.
class HangGuard {
  public:
    explicit HangGuard(unsigned seconds) { alarm(seconds); }
    ~HangGuard() { alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// Collects log lines.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    bool Contains(const std::string& text) const;

  private:
    int id_;
};

class GameTest : public ::testing::Test {
  protected:
    explicit GameTest(headless::HeadlessGame::Options options = {})
        : game_(std::make_unique<headless::HeadlessGame>(options)) {}
    engine::Engine& engine() { return game_->engine(); }
    headless::HeadlessGame& game() { return *game_; }
    // Frames of 1/60 s unless told otherwise.
    void Step(int frames = 1, float frameTime = 1.0f / 60.0f) { game_->Step(frames, frameTime); }
    void RunFor(float seconds, float frameTime = 1.0f / 60.0f) { game_->RunFor(seconds, frameTime); }
    // Frames until `done` holds, at most `maxFrames` of them (a test fails, it never hangs); whether it
    // came to hold.
    template <class Done>
    bool StepUntil(Done done, int maxFrames = 3600, float frameTime = 1.0f / 60.0f) {
        for (int frame = 0; frame < maxFrames && !done(); ++frame) Step(1, frameTime);
        return done();
    }

    std::unique_ptr<headless::HeadlessGame> game_;
};

}  // namespace testing_support
