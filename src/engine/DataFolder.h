// Whether what the game wrote to its persistent data folder is kept, as the platform says: at once
// on the desktop and headless, later on a web page (whose folder is copied to the browser's storage).
#pragma once

#include <memory>
#include <optional>

namespace engine {

// The platform's answer to one question; empty until it has come.
struct KeptAnswer {
    std::optional<bool> kept;
    bool known() const { return kept.has_value(); }
};

class DataFolder {
  public:
    // False when nothing written in this run outlives it (the page runs from memory).
    static bool Persistent();
    // Asks whether every change made to the data folder up to now is kept. The answer is filled in
    // when it comes (it outlives the engine, so a scene may drop it at any time).
    static std::shared_ptr<const KeptAnswer> AskKept();
};

}  // namespace engine
