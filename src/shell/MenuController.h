// The menu's controller. At menu start it applies the stored volumes to the mixer and then opens the
// score database (installing or migrating it first when needed) once the menu's first frame is shown. Its
// scene changes are class-wide, so that the buttons of a level's end screen can use them too.
#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Sequence.h"

namespace icefloe {

class MenuController : public engine::Component {
  public:
    engine::AudioMixerGroup* master = nullptr;  // its mixer exposes "volume"
    engine::AudioMixerGroup* music = nullptr;   // its mixer exposes "music"

    void Start() override;
    // The back key presses the back button of the screen that is showing.
    void Update() override;
    // Opens or installs the score database; a failure is logged and leaves the menu working.
    static void ConnectionDB();

    // Behind a screen fade: to level 1, to level 2, back to the menu (with the menu music).
    static void NextScene();
    static void MiniScene();
    static void BackScene();
    static void QuitGame();
    // At once, without a fade or a music change.
    static void LoadScene(int sceneIndex);
    // At once to the menu, which then opens on the level selection.
    static void LoadMenuToLevelSelection();

  private:
    // The board's opening, put off to the frame after the menu's first.
    engine::Sequence OpenTheBoard();
};

}  // namespace icefloe
