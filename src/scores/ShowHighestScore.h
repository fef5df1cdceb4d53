// A level's best stored score: in the menu the caption "HIGHSCORE : n", in a level the target ": n"
// that the level director also learns. A score database that cannot be read now (another program
// holds it locked, an I/O error) shows as such: the menu's caption says the scores cannot be read,
// the level's target is ": ?" and no score counts as a new best.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace icefloe {

class DifficultyController;

class ShowHighestScore : public engine::Component {
  public:
    // Set in level scenes (the level is then the active scene's), absent in the menu.
    engine::Ref<DifficultyController> difficultyController;
    // The level shown when there is no level director.
    int level = 0;
    engine::Ref<engine::Text> highscoreTxt;
    static constexpr const char* Unreadable = "The scores cannot be read now";

    void Start() override;
    void Show();
};

}  // namespace icefloe
