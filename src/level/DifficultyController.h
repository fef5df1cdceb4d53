// The level director: the score and its difficulty steps. Only the best stored score is here so far;
// the rest of the director joins it.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class DifficultyController : public engine::Component {
  public:
    // The level's best stored score, handed over by the best-score display at level start.
    int highscore = 0;
};

}  // namespace icefloe
