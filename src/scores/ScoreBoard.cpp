/*
 * Writes rank, name and score into a row's text objects. SetTextOf skips an object that is missing
 * or has no Text, so an incomplete row still shows its other values.
 */
#include "scores/ScoreBoard.h"

#include "engine/UI.h"

namespace icefloe {

std::string RankText(int rank) {
    std::string text(1, '#');
    text += std::to_string(rank);
    return text;
}

void SetTextOf(const engine::Ref<engine::GameObject>& object, const std::string& text) {
    if (engine::GameObject* o = object.get())
        if (auto* t = o->GetComponent<engine::Text>()) t->SetText(text);
}

void ScoreBoard::SetScore(const std::string& rank, const std::string& name, const std::string& score) {
    SetTextOf(Rank, rank);
    SetTextOf(Name, name);
    SetTextOf(Score, score);
}

}  // namespace icefloe
