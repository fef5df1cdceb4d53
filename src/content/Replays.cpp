/*
 * Ties recordings of level runs to the level file's hash, and watches, refuses or exports them. A
 * replay comes from the store by its board row or from a chosen file, and both ways meet in
 * WatchReplay, which prepares the watch, keeps a copy for the end screen's Export, gives the input
 * to the engine and loads the level. A file must first pass WhyNotPlayable; when it fails, its
 * reason waits in a shared string until the menu's panel exists to show it. BuildReplayRefusal and
 * BuildWatchBar make the widgets the rest of the code fills or reads.
 */
#include "content/Replays.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "content/SceneNumbers.h"
#include "content/Ui.h"
#include "core/EventManager.h"
#include "core/SettingsKeys.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "scores/ReplayStore.h"
#include "shell/ReplayWatch.h"

namespace content {

namespace {

bool IsLevel(int scene) {
    return scene >= 1 && scene <= LevelCount;
}

// The run being watched, for the Export of its end screen.
std::shared_ptr<const engine::Replay> watched;

// Why a replay could not be played, until the menu shows it; and the menu's panel for it.
std::string refusal;
// Empty until BuildReplayRefusal fills them, so ShowRefusal tests both before use.
engine::Ref<engine::GameObject> refusalPopup;
engine::Ref<engine::Text> refusalText;

// Called from both sides, when a refusal arrives and when the panel is built; whichever comes
// second finds both the text and the panel and shows it. The early return leaves the text waiting.
void ShowRefusal() {
    engine::GameObject* popup = refusalPopup.get();
    if (refusal.empty() || !popup) return;
    if (auto* text = refusalText.get()) text->SetText(refusal);
    // Panels added to the canvas after this one would otherwise come later in its order.
    popup->transform().SetAsLastSibling();
    popup->SetActive(true);
    // Cleared only once shown, so the next menu built does not show the same refusal again.
    refusal.clear();
}

// Text that does not start with a number gives 0.
int ScoreOf(const std::string& text) {
    return std::atoi(text.c_str());
}

}  // namespace

// Level 3 with an empty `assetsDir` reads levels/level3.json under the packaged assets. An empty
// file still hashes to the starting value below, so it differs from the 0 of an unreadable one.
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
        // Without the cast, a byte above 0x7F would be sign-extended where char is signed and flip
        // the upper bits too, giving another hash on another platform. The unsigned product simply
        // wraps at 64 bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

void RecordLevels(engine::Engine& engine) {
    // The callback hashes the file of `replay.scene`, so the scene must be set before it runs. The
    // joystick setting is stored under its own name, which PlayReplay looks up to restore it.
    engine.RecordScenes(IsLevel, [](engine::Replay& replay) {
        replay.sceneFileHash = LevelFileHash(replay.scene);
        replay.settings.emplace_back(icefloe::settings::RememberJoy.name,
                                     std::to_string(icefloe::settings::RememberJoy.Get()));
    });
}

// The scene is tested before the hash, so only files of levels 1 to LevelCount are looked for. The
// wording matters: RefusalText treats reasons that start with "it " differently from the others.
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
                                             const std::string& assetsDir, std::string* why) {
    std::string reason;
    // Holds `reason` by reference, so `why` gets whatever was put there just before the call. On
    // success neither `error` nor `why` is written.
    const auto refuse = [&](std::string message) -> std::optional<engine::Replay> {
        error = std::move(message);
        if (why) *why = reason;
        return std::nullopt;
    };
    const auto bytes = engine::files::Read(path);
    if (!bytes) {
        reason = "it cannot be read";
        return refuse("cannot read the replay " + path);
    }
    // A failed decode leaves its own explanation in `reason`.
    auto replay = engine::DecodeReplay(*bytes, reason);
    if (!replay) return refuse("the replay " + path + " cannot be played: " + reason);
    if (auto notPlayable = WhyNotPlayable(*replay, assetsDir)) {
        reason = *notPlayable;
        return refuse("the replay " + path + " cannot be played: " + reason);
    }
    return replay;
}

std::string RefusalText(const std::string& file, const std::string& why) {
    // Dropping two characters takes off "it" but keeps the space, so the file name becomes the
    // subject. A reason such as "level 2's file has changed" has no "it" to replace and follows a
    // colon: "run.ifr: level 2's file has changed".
    if (why.rfind("it ", 0) == 0) return file + why.substr(2);
    return file + ": " + why;
}

void PlayReplay(engine::Engine& engine, const engine::Replay& replay) {
    const std::string joy = replay.Setting(icefloe::settings::RememberJoy.name);
    // A replay that gives no value for the setting leaves the present one alone.
    if (!joy.empty()) icefloe::settings::RememberJoy.Set(std::atoi(joy.c_str()));
    // The engine gets a copy of its own, so the caller's replay need not outlive this call.
    // Recorded events come back by name and are triggered on the game's event bus.
    engine.PlayReplay(std::make_shared<const engine::Replay>(replay), [](const std::string& event) {
        icefloe::EventManager::TriggerEvent(icefloe::EventName(event));
    });
}

void WatchReplay(engine::Engine& engine, const engine::Replay& replay, const std::string& name, bool load) {
    // Must come before PlayReplay, which may overwrite RememberJoy with the recorded value: this
    // is the player's own value, to be given back later.
    icefloe::ReplayWatch::Prepare(name, icefloe::settings::RememberJoy.Get());
    // The Export button reads this long after the caller's replay may be gone; it stays until the
    // next watch replaces it.
    watched = std::make_shared<const engine::Replay>(replay);
    PlayReplay(engine, replay);
    if (load) engine::Scenes::Load(replay.scene);
}

void WatchKeptRun(int level, const icefloe::PlayerInfo& row) {
    const auto replay = icefloe::ReplayStore::Load(level, row);
    if (!replay) {
        engine::Log::Warning("The replay of " + row.player_name + "'s score is no longer kept");
        return;
    }
    WatchReplay(engine::Engine::Current(), *replay, row.player_name);
    // The level only loads at the end of the frame, so the board can still be set here.
    icefloe::ReplayWatch::SetReturnBoard(level);
}

// The file is named from the row's player and score, not from what the replay says of itself.
void ExportKeptRun(int level, const icefloe::PlayerInfo& row) {
    if (const auto replay = icefloe::ReplayStore::Load(level, row))
        ExportReplay(*replay, row.player_name, row.score);
    else
        engine::Log::Warning("The replay of " + row.player_name + "'s score is no longer kept");
}

// A gap is only remembered, and its "_" is written together with the next kept character, so none
// stands at either end. "--Ann  B!" gives "Ann_B": the dashes come before anything is kept, the
// two spaces become one "_", and nothing follows the "!".
std::string FileNamePart(const std::string& name) {
    constexpr size_t kMost = 40;
    std::string part;
    bool gap = false;
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A letter of another script comes whole (a UTF-8 sequence of 2 to 4 bytes), or not at all.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length test comes first, so the loop below cannot read past the end when a name
        // stops in the middle of a sequence.
        bool keep = length == 1 ? std::isalnum(c) != 0 : length > 1 && i + length <= name.size();
        for (size_t k = 1; keep && k < length; ++k)
            keep = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        if (!keep) {
            // One byte at a time: what follows a broken sequence may be a letter again.
            gap = true;
            ++i;
            continue;
        }
        const size_t needed = length + (gap && !part.empty() ? 1 : 0);
        // Counts the pending "_" too, and stops before a character that would not fit whole: at 39
        // bytes a two-byte letter would make 41, so the name ends there. Later, shorter characters
        // are not pulled forward.
        if (part.size() + needed > kMost) break;
        if (gap && !part.empty()) part += '_';
        gap = false;
        part.append(name, i, length);
        i += length;
    }
    return part.empty() ? "player" : part;
}

std::string ExportName(int level, const std::string& name, int score) {
    return "Icefloe-level" + std::to_string(level) + "-" + FileNamePart(name) + "-" + std::to_string(score) +
           ".ifr";
}

bool ExportReplay(const engine::Replay& replay, const std::string& name, int score) {
    // The entries are erased from a copy, leaving the kept or watched replay whole.
    engine::Replay copy = replay;
    // What the game says of the run, and nothing else: a file of the player's own may hold more.
    std::erase_if(copy.info, [](const auto& entry) {
        return entry.first != "row" && entry.first != "name" && entry.first != "score";
    });
    return engine::Application::ExportFile(ExportName(replay.scene, name, score), engine::EncodeReplay(copy));
}

// The log gets `error` with the full path, while the menu gets the short reason with the bare file
// name.
void OpenReplayFile(engine::Engine& engine, const std::string& path, const std::string& shownAs) {
    std::string error, why;
    const std::string file = std::filesystem::path(shownAs.empty() ? path : shownAs).filename().string();
    const auto replay = ReadReplayFile(path, error, {}, &why);
    if (!replay) {
        engine::Log::Warning(error);
        RefuseReplay(RefusalText(file, why));
        return;
    }
    const std::string name = replay->Info("name");
    // A replay without a name is shown under its file's: "run.ifr" gives "run".
    WatchReplay(engine, *replay, name.empty() ? std::filesystem::path(file).stem().string() : name);
    icefloe::ReplayWatch::SetReturnBoard(replay->scene);
}

void RefuseReplay(const std::string& message) {
    // A newer refusal replaces one still waiting.
    refusal = message;
    ShowRefusal();
}

void BuildReplayRefusal(engine::GameObject& canvas) {
    engine::GameObject& card = ui::MakePopup(canvas, "ReplayRefusedPopup", {1200, 520});
    // MakePopup returns the inner card; its parent is the whole popup, which is what must be shown
    // and hidden.
    engine::GameObject& popup = card.transform().parent()->gameObject();
    ui::MakeText(card, "ReplayRefusedTitle", "This replay cannot be played",
                 {{0.5f, 1}, {0, -30}, {1120, 80}}, 56)
        .bold = true;
    auto& text = ui::MakeText(card, "ReplayRefusedTxt", "", {{0.5f, 0.5f}, {0, 20}, {1100, 220}}, 44,
                              ui::palette::Text);
    text.overflow = engine::TextOverflow::Wrap;
    auto& ok = ui::MakeButton(card, "ReplayRefusedOkBtn", "Back to the menu",
                              {{0.5f, 0}, {0, 36}, {520, 110}}, [&popup] { popup.SetActive(false); });
    ok.gameObject().AddComponent<engine::MainAction>();
    popup.SetActive(false);
    refusalPopup = &popup;
    refusalText = &text;
    // Last, because it needs both references set, and hiding the popup after it would hide a
    // refusal just shown.
    ShowRefusal();
}

void BuildWatchBar(engine::GameObject& gameOverPanel, engine::Text* finalScore) {
    using engine::GameObject;
    using ui::Place;
    namespace palette = ui::palette;
    // Just above the level's opening instructions, as wide as they are.
    GameObject& canvas = ui::MakeCanvas("WatchCanvas", 20);
    GameObject& bar = ui::MakePanel(canvas, "WatchBar", {{0.5f, 0}, {0, 168}, {1160, 116}}, palette::Plate);
    auto& watch = bar.AddComponent<icefloe::ReplayWatch>();
    watch.label = &ui::MakeText(bar, "WatchLabel", "Replay", {{0, 0.5f}, {24, 0}, {330, 100}}, 40);
    watch.label->overflow = engine::TextOverflow::Ellipsis;
    watch.label->alignment = engine::TextAlignment::Left;
    watch.controls = &bar;
    GameObject& controls = ui::MakeFullPanel(bar, "WatchControls", engine::Color::clear());
    // This clear panel covers the whole bar, and as a raycast target it could take presses meant
    // for something else.
    controls.GetComponent<engine::Image>()->raycastTarget = false;
    // Each button made in this function gets this flag; Export, further down, sets it directly.
    auto mark = [](engine::Button& b) -> engine::Button& {
        b.forWatcher = true;
        return b;
    };
    auto& pause = mark(ui::MakeButton(controls, "WatchPauseBtn", "Pause", {{0, 0.5f}, {370, 0}, {180, 100}},
                                      [&watch] { watch.TogglePause(); }));
    // The label is found by the button's name plus "Txt" and used unchecked, so renaming the
    // button means changing this string too.
    watch.pauseLabel = pause.transform().Find("WatchPauseBtnTxt")->gameObject().GetComponent<engine::Text>();
    const char* names[3] = {"WatchSpeed1Btn", "WatchSpeed2Btn", "WatchSpeed4Btn"};
    const char* labels[3] = {"1x", "2x", "4x"};
    const int speeds[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        // Copied into the callback by value, since the loop and its arrays are gone when the
        // button is pressed. The buttons start at x = 566, 682 and 798, each 100 wide with 16
        // between.
        const int speed = speeds[i];
        auto& b = mark(ui::MakeButton(controls, names[i], labels[i],
                                      {{0, 0.5f}, {566.0f + 116.0f * static_cast<float>(i), 0}, {100, 100}},
                                      [&watch, speed] { watch.SetSpeed(speed); }));
        watch.speedLabels[i] =
            b.transform().Find(std::string(names[i]) + "Txt")->gameObject().GetComponent<engine::Text>();
    }
    mark(ui::MakeButton(bar, "WatchLeaveBtn", "Leave", {{1, 0.5f}, {-24, 0}, {200, 100}},
                        [&watch] { watch.Leave(); }));

    // The end of the watched run, where the score form stands at the end of a level played: whose
    // run it was, its score and its Export; the end screen's own buttons lead on.
    GameObject& card = ui::MakePanel(gameOverPanel, "WatchedRunPanel",
                                     {{0.5f, 0.5f}, {-230, -20}, {920, 620}}, palette::CardDeep);
    ui::Compact(card, {{0.5f, 0.5f}, {-270, ui::CompactBandY}, {800, ui::CompactBandHeight}});
    auto& caption = ui::MakeText(card, "WatchedTitle", "Replay of", {{0.5f, 1}, {0, -20}, {800, 70}}, 48,
                                 palette::SoftText);
    ui::Compact(caption, {{0.5f, 1}, {0, -14}, {700, 60}});
    auto& name = ui::MakeText(card, "WatchedName", "", {{0.5f, 1}, {0, -90}, {820, 90}}, 64);
    name.bold = true;
    name.overflow = engine::TextOverflow::Ellipsis;
    ui::Compact(name, {{0.5f, 1}, {0, -74}, {740, 80}}, 60);
    auto& scoreCaption = ui::MakeText(card, "WatchedScoreTitle", "Score", {{0.5f, 0.5f}, {0, 40}, {800, 60}},
                                      44, palette::SoftText);
    ui::Compact(scoreCaption, {{0.5f, 0.5f}, {0, 40}, {700, 56}});
    auto& score = ui::MakeText(card, "WatchedScoreTxt", "", {{0.5f, 0.5f}, {0, -50}, {800, 110}}, 100);
    score.bold = true;
    ui::Compact(score, {{0.5f, 0.5f}, {0, -44}, {700, 100}}, 88);
    auto& exportButton =
        ui::MakeButton(card, "WatchedExportBtn", "Export", {{0.5f, 0}, {0, 30}, {460, 110}}, [] {
            // Everything is looked up at the press: the name from the watch, the score from the
            // text then on the card (0 if it is not found), and the replay from `watched`. With no
            // replay kept, the press does nothing.
            const std::string& who = icefloe::ReplayWatch::name();
            const GameObject* shown = GameObject::Find("WatchedScoreTxt");
            const auto* text = shown ? shown->GetComponent<engine::Text>() : nullptr;
            if (watched) ExportReplay(*watched, who, text ? ScoreOf(text->text()) : 0);
        });
    exportButton.forWatcher = true;
    ui::Compact(exportButton.gameObject(), {{0.5f, 0}, {0, 20}, {400, 100}});
    card.SetActive(false);
    // ReplayWatch gets pointers to the hidden card and its empty texts, so it can fill them when
    // the run ends.
    watch.endCard = &card;
    watch.endName = &name;
    watch.endScore = &score;
    watch.finalScore = finalScore;
}

}  // namespace content
