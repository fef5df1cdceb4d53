/*
 * Adds two things to a level scene while it is being built: a recorder of the player's path and,
 * if the setting and the kept data allow it, a second walrus that follows an earlier path.
 * BuildBestRunGhost makes the recorder first and then passes a row of checks, each of which can
 * end the work and leave the level playable without a ghost. LoadBestRun supplies the path and
 * score, and BuildMarker gives the ghost the HUD text it reports through.
 */
#include "content/BestRunGhost.h"

#include <exception>
#include <memory>

#include "content/Replays.h"
#include "content/Scenes.h"
#include "content/Ui.h"
#include "content/WalrusTemplates.h"
#include "core/SettingsKeys.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "hud/ClearView.h"
#include "level/BestRunGhost.h"
#include "level/RunPathRecorder.h"
#include "scores/ReplayStore.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreQueries.h"
#include "shell/PauseMenu.h"

namespace content {

using engine::Color;
using engine::GameObject;

// Tries just the first row of the score query: if that run has no usable replay, lower rows are
// not searched for one. Path and score come from the same row, so the ghost's final score belongs
// to the run it shows.
std::optional<BestRun> LoadBestRun(int level) {
    std::vector<icefloe::PlayerInfo> best;
    try {
        best = icefloe::ScoreQueries::Best(icefloe::SQLiteHelper::Shared(), level);
    } catch (const std::exception&) {
        return std::nullopt;  // the level's best score says so already
    }
    if (best.empty()) return std::nullopt;
    auto replay = icefloe::ReplayStore::Load(level, best.front());
    if (!replay) return std::nullopt;
    const std::string what = "The best run of level " + std::to_string(level);
    if (replay->path.empty()) {
        engine::Log::Info(what + " was kept without its path: there is no walrus of it to race");
        return std::nullopt;
    }
    // A path is a list of points within one layout, so it is used only if the level file still has
    // the hash noted in the replay.
    if (replay->sceneFileHash != LevelFileHash(level)) {
        engine::Log::Info(what +
                          " was played on another layout of the level: there is no walrus of it to race");
        return std::nullopt;
    }
    return BestRun{std::move(*replay), best.front().score};
}

namespace {

// An icy blue coat: the run's walrus reads as a likeness of the player's, apart from him on the
// white ice and on the dark sea alike.
WalrusColors GhostColors() {
    return {
        {0.35f, 0.62f, 1.0f, 1}, {0.62f, 0.8f, 1.0f, 1}, {0.25f, 0.5f, 0.92f, 1}, {0.55f, 0.76f, 1.0f, 1}};
}

// Dereferences level.hud, so the caller checks it first. The text made here is handed to the ghost
// as its marker.
void BuildMarker(LevelContext& level, icefloe::BestRunGhost& ghost) {
    // Beside the score's plate, as tall as its number.
    GameObject& panel =
        ui::MakePanel(*level.hud, "GhostMarkerPanel", {{0, 1}, {390, -20}, {230, 150}}, ui::palette::Plate);
    panel.GetComponent<engine::Image>()->raycastTarget = false;
    panel.AddComponent<icefloe::ClearView>().targets = level.cameraTargets;
    auto& text = ui::MakeText(panel, "GhostMarkerTxt", "+0", {{0.5f, 1}, {0, -4}, {220, 96}}, 72);
    text.bold = true;
    text.outlineWidth = 3;
    auto& caption = ui::MakeText(panel, "GhostMarkerLabel", "vs best run", {{0.5f, 0}, {0, 8}, {220, 44}}, 32,
                                 ui::palette::SoftText);
    caption.overflow = engine::TextOverflow::Ellipsis;
    ghost.marker = &text;
    // Under the end screen and the pause panel, as the rest of the HUD is.
    if (level.gameOverPanel) level.gameOverPanel->transform().SetAsLastSibling();
    // Moved last, after the end screen, so that the pause panel lies over both it and the marker.
    if (level.pauseMenu) level.pauseMenu->transform().SetAsLastSibling();
}

}  // namespace

void BuildBestRunGhost(LevelContext& level) {
    if (!level.walrus) return;
    GameObject* tail = nullptr;
    if (engine::Transform* t = level.walrus->transform().Find("Tail")) tail = &t->gameObject();
    auto& recorder = GameObject::Create("RunPath").AddComponent<icefloe::RunPathRecorder>();
    recorder.walrus = level.walrus;
    recorder.tail = tail;
    recorder.controller = level.walrusController;
    recorder.scoreService = level.scoreService;

    // The recorder above is made before this check, so runs are recorded with the race switched
    // off too and can be raced later.
    if (icefloe::settings::RaceBestRun.Get() != 1) return;
    // Watching a replay shows that run alone.
    if (const engine::Replay* watched = engine::Engine::Current().replay();
        watched && watched->scene == level.level)
        return;
    auto best = LoadBestRun(level.level);
    if (!best) return;

    GameObject& root = GameObject::Create("BestRunGhost");
    AddWalrusFigure(root, GhostColors(), false);
    auto& ghost = root.AddComponent<icefloe::BestRunGhost>();
    // Moves the points out instead of copying them; best->replay.path must not be read after this,
    // while best->score is a separate number and stays valid.
    ghost.path = std::make_shared<const std::vector<engine::ReplayPathPoint>>(std::move(best->replay.path));
    ghost.finalScore = best->score;
    // The root is new, so a tail can be found only once AddWalrusFigure has built the figure.
    if (engine::Transform* t = root.transform().Find("Tail")) ghost.tail = &t->gameObject();
    ghost.player = level.walrus;
    ghost.scoreService = level.scoreService;
    if (level.hud) BuildMarker(level, ghost);
}

}  // namespace content
