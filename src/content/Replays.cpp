#include "content/Replays.h"

#include <memory>

#include "content/SceneNumbers.h"
#include "content/Ui.h"
#include "core/EventManager.h"
#include "core/SettingsKeys.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shell/ReplayWatch.h"

namespace content {

namespace {

bool IsLevel(int scene) {
    return scene >= 1 && scene <= LevelCount;
}

}  // namespace

uint64_t LevelFileHash(int level, const std::string& assetsDir) {
    const std::string path = engine::files::Join(
        engine::files::Join(assetsDir.empty() ? engine::Application::packagedAssetsPath() : assetsDir,
                            "levels"),
        "level" + std::to_string(level) + ".json");
    const auto bytes = engine::files::Read(path);
    if (!bytes) return 0;
    // FNV-1a, 64 bits: any change of the file changes it.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : *bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

void RecordLevels(engine::Engine& engine) {
    engine.RecordScenes(IsLevel, [](engine::Replay& replay) {
        replay.sceneFileHash = LevelFileHash(replay.scene);
        replay.settings.emplace_back(icefloe::settings::RememberJoy.name,
                                     std::to_string(icefloe::settings::RememberJoy.Get()));
    });
}

std::optional<std::string> WhyNotPlayable(const engine::Replay& replay, const std::string& assetsDir) {
    if (replay.gameVersion != engine::GameVersion())
        return "it was recorded by version " + replay.gameVersion + " of the game, this is version " +
               engine::GameVersion();
    if (!IsLevel(replay.scene)) return "it is not of a level (scene " + std::to_string(replay.scene) + ")";
    if (replay.sceneFileHash != LevelFileHash(replay.scene, assetsDir))
        return "level " + std::to_string(replay.scene) + "'s file has changed since the run was recorded";
    return std::nullopt;
}

std::optional<engine::Replay> ReadReplayFile(const std::string& path, std::string& error,
                                             const std::string& assetsDir) {
    const auto bytes = engine::files::Read(path);
    if (!bytes) {
        error = "cannot read the replay " + path;
        return std::nullopt;
    }
    std::string why;
    auto replay = engine::DecodeReplay(*bytes, why);
    if (!replay) {
        error = "the replay " + path + " cannot be played: " + why;
        return std::nullopt;
    }
    if (auto reason = WhyNotPlayable(*replay, assetsDir)) {
        error = "the replay " + path + " cannot be played: " + *reason;
        return std::nullopt;
    }
    return replay;
}

void PlayReplay(engine::Engine& engine, const engine::Replay& replay) {
    const std::string joy = replay.Setting(icefloe::settings::RememberJoy.name);
    if (!joy.empty()) icefloe::settings::RememberJoy.Set(std::atoi(joy.c_str()));
    engine.PlayReplay(std::make_shared<const engine::Replay>(replay), [](const std::string& event) {
        icefloe::EventManager::TriggerEvent(icefloe::EventName(event));
    });
}

void WatchReplay(engine::Engine& engine, const engine::Replay& replay, const std::string& name, bool load) {
    icefloe::ReplayWatch::Prepare(name, icefloe::settings::RememberJoy.Get());
    PlayReplay(engine, replay);
    if (load) engine::Scenes::Load(replay.scene);
}

void BuildWatchBar() {
    using engine::GameObject;
    using ui::Place;
    // Just above the level's opening instructions, as wide as they are.
    GameObject& canvas = ui::MakeCanvas("WatchCanvas", 20);
    GameObject& bar =
        ui::MakePanel(canvas, "WatchBar", {{0.5f, 0}, {0, 168}, {1160, 116}}, ui::palette::Plate);
    auto& watch = bar.AddComponent<icefloe::ReplayWatch>();
    watch.label = &ui::MakeText(bar, "WatchLabel", "Replay", {{0, 0.5f}, {24, 0}, {330, 100}}, 40);
    watch.label->overflow = engine::TextOverflow::Ellipsis;
    watch.label->alignment = engine::TextAlignment::Left;
    watch.controls = &bar;
    GameObject& controls = ui::MakeFullPanel(bar, "WatchControls", engine::Color::clear());
    controls.GetComponent<engine::Image>()->raycastTarget = false;
    auto mark = [](engine::Button& b) -> engine::Button& {
        b.forWatcher = true;
        return b;
    };
    auto& pause = mark(ui::MakeButton(controls, "WatchPauseBtn", "Pause", {{0, 0.5f}, {370, 0}, {180, 100}},
                                      [&watch] { watch.TogglePause(); }));
    watch.pauseLabel = pause.transform().Find("WatchPauseBtnTxt")->gameObject().GetComponent<engine::Text>();
    const char* names[3] = {"WatchSpeed1Btn", "WatchSpeed2Btn", "WatchSpeed4Btn"};
    const char* labels[3] = {"1x", "2x", "4x"};
    const int speeds[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        const int speed = speeds[i];
        auto& b = mark(ui::MakeButton(controls, names[i], labels[i],
                                      {{0, 0.5f}, {566.0f + 116.0f * static_cast<float>(i), 0}, {100, 100}},
                                      [&watch, speed] { watch.SetSpeed(speed); }));
        watch.speedLabels[i] =
            b.transform().Find(std::string(names[i]) + "Txt")->gameObject().GetComponent<engine::Text>();
    }
    mark(ui::MakeButton(bar, "WatchLeaveBtn", "Leave", {{1, 0.5f}, {-24, 0}, {200, 100}},
                        [&watch] { watch.Leave(); }));
}

}  // namespace content
