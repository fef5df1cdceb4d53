#include "scores/ScoreBoard.h"

#include "engine/Files.h"
#include "engine/UI.h"
#include "scores/ReplayStore.h"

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

void ScoreBoard::OfferReplay(int level_, const PlayerInfo& row_) {
    level = level_;
    row = row_;
    // Only looked for: a file that turns out not to be the row's is dropped when it is pressed.
    const bool kept = engine::files::Exists(ReplayStore::PathOf(level, row.id));
    for (engine::GameObject* control : {Watch.get(), Export.get()})
        if (control) control->SetActive(kept);
}

}  // namespace icefloe
