#include "content/Game.h"

#include "content/DirectorTemplates.h"
#include "content/Scenes.h"
#include "content/WalrusTemplates.h"
#include "engine/Engine.h"

namespace content {

void RegisterGame() {
    auto& scenes = engine::Engine::Current().scenes();
    scenes.Register(MenuSceneIndex, "Menu", std::function<void(engine::Scene&)>(BuildMenuScene));
    for (int level = 1; level <= LevelCount; ++level)
        scenes.Register(level, "Level" + std::to_string(level),
                        engine::SceneBuilder([level](engine::Scene& s) { return BuildLevelScene(s, level); }));
    RegisterWalrusTemplates();
    RegisterDirectorTemplates();
}

}  // namespace content
