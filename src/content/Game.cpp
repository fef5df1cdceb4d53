/*
 * Sets the game up in an engine and starts it. RegisterGame needs a current engine and must run
 * before StartGame, because the scene number StartGame loads refers to the builders registered
 * there. LoadBuildSettings reads the configuration separately and reports problems to the stream
 * it is given, leaving the caller to stop when it returns nothing.
 */
#include "content/Game.h"

#include <ostream>

#include "content/DirectorTemplates.h"
#include "content/Pictures.h"
#include "content/Replays.h"
#include "content/Scenes.h"
#include "content/WalrusTemplates.h"
#include "core/SettingsKeys.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "progress/Stars.h"
#include "scores/AdminPassword.h"
#include "shell/GraphicsSettings.h"
#include "shell/MenuController.h"
#include "shell/QualityAdaption.h"
#include "shell/SteeringSettings.h"

namespace content {

void RegisterGame() {
    icefloe::settings::LimitRanges(engine::Engine::Current().settings(), LevelCount);
    auto& scenes = engine::Scenes::Manager();
    scenes.Register(MenuSceneIndex, "Menu", std::function<void(engine::Scene&)>(BuildMenuScene));
    // Scene index and level number are the same: level 3 is scene 3, named "Level3". The builder
    // captures the number by value because it runs after this loop has ended.
    for (int level = 1; level <= LevelCount; ++level)
        scenes.Register(
            level, "Level" + std::to_string(level),
            engine::SceneBuilder([level](engine::Scene& s) { return BuildLevelScene(s, level); }));
    // Goes before the director's templates, which look up the poof templates and register the
    // walrus's themselves if one does not load.
    RegisterWalrusTemplates();
    RegisterDirectorTemplates();
    RegisterPictures();
    RecordLevels(engine::Engine::Current());
}

namespace {
// The one-time conversion of a build settings file that still holds the administrator password
// itself: the file gets the hash in its place. A file that cannot be written (an installed one)
// keeps it; this run holds only the hash.
void ConvertPasswordFile(const std::string& program, const std::string& path, const std::string& hash,
                         std::ostream& err) {
#if defined(__EMSCRIPTEN__)
    // The page's file was converted when the page was packaged; its copy here is in memory only.
    (void)program, (void)path, (void)hash, (void)err;
#else
    // A failed read leaves `converted` false and `replaced` empty; the check below then skips the
    // write, so the file is not overwritten with nothing, and the message is printed instead.
    const auto text = engine::files::Read(path);
    bool converted = false;
    const std::string replaced =
        text ? icefloe::AdminPassword::ConvertText(*text, converted, hash) : std::string();
    if (converted && engine::files::WriteAtomic(path, replaced)) {
        engine::Log::Info("The administrator password in " + path + " was replaced by its hash");
        return;
    }
    err << program << ": " << path << " holds the administrator password in plain text and cannot be "
        << "rewritten; put its hash in admin_password_hash (icefloe-dbpack --config " << path
        << " --conf-out FILE)\n";
#endif
}
}  // namespace

// Has three outcomes: the loaded configuration, nothing if a named file fails, or an empty
// configuration marked with the default file's name if the unnamed default fails.
std::optional<engine::Configuration> LoadBuildSettings(const std::string& program,
                                                       const engine::AppDescription& app,
                                                       const std::string& flagValue,
                                                       const std::string& assetsDir, std::ostream& err) {
    const engine::Configuration::Choice choice = engine::Configuration::Choose(flagValue, assetsDir, app);
    std::string error;
    auto configuration = engine::Configuration::Load(choice.path, error);
    if (configuration) {
        // Whether the file on disk could be rewritten does not affect the result: the
        // configuration is returned either way.
        if (const auto hash = icefloe::AdminPassword::Convert(*configuration))
            ConvertPasswordFile(program, choice.path, *hash, err);
        return configuration;
    }
    err << program << ": " << error << "\n";
    // Someone who named a file wants that one, so its failure is not covered up by going on with
    // empty settings.
    if (choice.named) return std::nullopt;
    err << program << ": going on without it: scores cannot be stored or shown\n";
    engine::Configuration none;
    none.SetMissing(app.configFileName);
    return none;
}

// The saved preset, graphics and steering settings are restored before the first scene is loaded,
// so that it starts with them in place.
void StartGame(engine::Engine& engine, int scene) {
    icefloe::QualityAdaption::RestorePreset();
    icefloe::GraphicsSettings::Restore();
    icefloe::SteeringSettings::Restore();
    if (scene != MenuSceneIndex) icefloe::MenuController::ConnectionDB();
    engine.LoadFirstScene(scene);
}

}  // namespace content
