/*
 * Fills one level's board: Start loads the rows into playerInfos, then builds a row object for
 * each from the prefab. The loading must come first, since ShowHighScores shows just what
 * playerInfos holds. A failed read is logged and ends Start, leaving the board without rows.
 */
#include "scores/DisplayScoreBoard.h"

#include <exception>

#include "engine/Log.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreBoard.h"
#include "scores/ScoreQueries.h"

namespace icefloe {

void DisplayScoreBoard::Start() {
    try {
        LoadHighScore();
    } catch (const std::exception& e) {
        engine::Log::Error("The scoreboard of level " + std::to_string(level) +
                           " could not be read: " + e.what());
        return;
    }
    ShowHighScores();
}

void DisplayScoreBoard::LoadHighScore() {
    const auto rows = ScoreQueries::TopFive(SQLiteHelper::Shared(), level);
    playerInfos.insert(playerInfos.end(), rows.begin(), rows.end());
}

void DisplayScoreBoard::ShowHighScores() {
    if (!ScorePrefab) return;
    // The rank is the position in the list, from 1; equal scores get different ranks.
    int rank = 1;
    for (const PlayerInfo& info : playerInfos) {
        engine::GameObject* row = engine::Instantiate(*ScorePrefab);
        if (auto* board = row->GetComponent<ScoreBoard>()) {
            board->SetScore(RankText(rank), info.player_name, std::to_string(info.score));
            board->OfferReplay(level, info);
        }
        if (engine::GameObject* parent = ScoreParent.get())
            row->transform().SetParent(&parent->transform(), true);
        // Set after the parent, so that the local scale ends at 1 whatever the reparenting left.
        row->transform().SetLocalScale(engine::Vector3::one());
        ++rank;
    }
}

}  // namespace icefloe
