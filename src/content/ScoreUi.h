// The score screens: the score entry form and board of a level's game-over panel, the menu's
// scoreboards with the administrator view, and their row templates.
#pragma once

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/UI.h"

namespace icefloe {
class HighScoreService;
}

namespace content {

// "Prefabs/UI/ScoreRow": rank, name and score (a ScoreBoard).
const engine::Prefab& ScoreRowTemplate();
// "Prefabs/UI/ScoreDataRow": name, e-mail and score (a ScoreData).
const engine::Prefab& ScoreDataRowTemplate();
// "Prefabs/UI/AdminRow": a row of the administrator view's list, which the focus can be on.
const engine::Prefab& AdminRowTemplate();

struct ScoreEntry {
    icefloe::HighScoreService* service = nullptr;
    engine::GameObject* playerInfoPanel = nullptr;
    engine::GameObject* scoreboardView = nullptr;
    // The final score; the level's score display keeps it up to date.
    engine::Text* scoreTxt = nullptr;
};

// The form (PlayerInfoPanel: ScoreTxt, NameInput, EmailInput, SaveBtn) and the hidden top-five board
// (ScoreboardView) under `parent`, which is shown when the level ends.
ScoreEntry BuildScoreEntry(engine::GameObject& parent);

// The menu's "Scoreboards" screen under `canvas` (hidden), left with its back button to `mainMenu`.
engine::GameObject& BuildScoreboards(engine::GameObject& canvas, engine::GameObject& mainMenu);

}  // namespace content
