// The game's names on the player's machine and its window's icon, as each of its programs hands them to
// the engine and the backend at its start. The folder and file names are the ones players' machines
// already hold: changing one would lose their settings and scores.
#pragma once

#include "content/WindowIcon.h"
#include "engine/AppDescription.h"

namespace app {

inline engine::AppDescription Icefloe() {
    engine::AppDescription game;
    game.name = "Icefloe";
    game.folderName = "icefloe";
    game.configFileName = "icefloe.conf";
    game.configVariable = "ICEFLOE_CONFIG";
    game.icon = content::WindowIcon();
    return game;
}

}  // namespace app
