// Class-wide state of the game that the engine's shutdown resets, so that every run starts clean:
//   static engine::ResetOnShutdown resetFading{[] { Initiate::areWeFading = false; }};
#pragma once

#include <functional>

namespace engine {

struct ResetOnShutdown {
    explicit ResetOnShutdown(std::function<void()> reset);
};

}  // namespace engine
