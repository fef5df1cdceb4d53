// The whole game for an engine: its scenes (0 the menu, 1 to 5 the levels) and object templates.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "content/SceneNumbers.h"
#include "engine/Configuration.h"

namespace engine {
class Engine;
}

namespace content {

// Registers every scene builder and object template with the running engine.
void RegisterGame();

// The settings of the build for `program` of `app`: the file named by its flag, else by the app's
// environment variable, else the app's configuration file in the packaged assets. A named file that is
// missing or damaged stops the program (nothing is returned); without the default file the game goes
// on, but without its score database. Messages go to `err`, prefixed with the program's name; they
// never show a value.
std::optional<engine::Configuration> LoadBuildSettings(const std::string& program,
                                                       const engine::AppDescription& app,
                                                       const std::string& flagValue,
                                                       const std::string& assetsDir, std::ostream& err);

// Loads the first scene. A game that starts in a level has not passed the menu, which opens the score
// database, so it is opened first.
void StartGame(engine::Engine& engine, int scene);

}  // namespace content
