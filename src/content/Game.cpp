#include "content/Game.h"

#include <ostream>

#include "content/DirectorTemplates.h"
#include "content/Pictures.h"
#include "content/Replays.h"
#include "content/Scenes.h"
#include "content/WalrusTemplates.h"
#include "core/SettingsKeys.h"
#include "engine/Engine.h"
#include "progress/Stars.h"
#include "shell/GraphicsSettings.h"
#include "shell/MenuController.h"
#include "shell/QualityAdaption.h"

namespace content {

void RegisterGame() {
    icefloe::settings::LimitRanges(engine::Engine::Current().settings(), LevelCount);
    auto& scenes = engine::Scenes::Manager();
    scenes.Register(MenuSceneIndex, "Menu", std::function<void(engine::Scene&)>(BuildMenuScene));
    for (int level = 1; level <= LevelCount; ++level)
        scenes.Register(
            level, "Level" + std::to_string(level),
            engine::SceneBuilder([level](engine::Scene& s) { return BuildLevelScene(s, level); }));
    RegisterWalrusTemplates();
    RegisterDirectorTemplates();
    RegisterPictures();
    RecordLevels(engine::Engine::Current());
}

std::optional<engine::Configuration> LoadBuildSettings(const std::string& program,
                                                       const std::string& flagValue,
                                                       const std::string& assetsDir, std::ostream& err) {
    const engine::Configuration::Choice choice = engine::Configuration::Choose(flagValue, assetsDir);
    std::string error;
    auto configuration = engine::Configuration::Load(choice.path, error);
    if (configuration) return configuration;
    err << program << ": " << error << "\n";
    if (choice.named) return std::nullopt;
    err << program << ": going on without it: scores cannot be stored or shown\n";
    return engine::Configuration{};
}

void StartGame(engine::Engine& engine, int scene) {
    icefloe::QualityAdaption::RestorePreset();
    icefloe::GraphicsSettings::Restore();
    if (scene != MenuSceneIndex) icefloe::MenuController::ConnectionDB();
    engine.LoadFirstScene(scene);
}

}  // namespace content
