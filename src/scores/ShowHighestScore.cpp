/*
 * Reads a level's best score once at start and passes it to the text and, if there is one, the
 * level director. Start fetches the text component before calling Show, which skips whichever of
 * the two is absent.
 */
#include "scores/ShowHighestScore.h"

#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "level/DifficultyController.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreQueries.h"

namespace icefloe {

void ShowHighestScore::Start() {
    highscoreTxt = GetComponent<engine::Text>();
    Show();
}

void ShowHighestScore::Show() {
    DifficultyController* director = difficultyController.get();
    // A director makes the active scene's index count; the level field is then ignored.
    const int n = director ? engine::Scenes::ActiveIndex() : level;
    std::vector<PlayerInfo> best;
    try {
        best = ScoreQueries::Best(SQLiteHelper::Shared(), n);
    } catch (const std::exception& e) {
        engine::Log::Error("The best score of level " + std::to_string(n) +
                           " could not be read: " + e.what());
        // Not a best of 0: no point would be a new best, and the board says it does not know.
        if (director) director->bestUnknown = true;
        if (engine::Text* text = highscoreTxt.get()) text->SetText(director ? ": ?" : Unreadable);
        return;
    }
    // With no score above 0, the text and the director's highscore stay as they were.
    if (best.empty()) return;
    const int score = best.front().score;
    if (director) director->highscore = score;
    if (engine::Text* text = highscoreTxt.get())
        text->SetText((director ? ": " : "HIGHSCORE : ") + std::to_string(score));
}

}  // namespace icefloe
