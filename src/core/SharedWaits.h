// The three waits in game time that most of the game's timed sequences share (the level timer holds
// them as `Timer::meteorTime`, `Timer::longTime` and `Timer::shortTime`): every start freeze of the game
// is `longTime`.
#pragma once

#include "engine/Sequence.h"

namespace icefloe {

struct SharedWaits {
    static inline const engine::WaitForSeconds meteorTime{2.0f};
    static inline const engine::WaitForSeconds longTime{4.0f};
    static inline const engine::WaitForSeconds shortTime{1.0f};
};

}  // namespace icefloe
