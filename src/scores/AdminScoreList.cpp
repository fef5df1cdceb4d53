/*
 * Each time the view is enabled, the old entries are removed and the list is rebuilt level by
 * level: a heading, then one row per stored result. The database is asked once per level, and a
 * failed read ends the rebuild with a log entry.
 */
#include "scores/AdminScoreList.h"

#include <exception>
#include <vector>

#include "engine/Log.h"
#include "engine/UI.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreData.h"
#include "scores/ScoreQueries.h"

namespace icefloe {

void AdminScoreList::OnEnable() {
    Refresh();
}

void AdminScoreList::Refresh() {
    engine::GameObject* parent = ScoreParent.get();
    // Checked before the clearing, so without a parent or a prefab the present entries stay.
    if (!parent || !ScorePrefab) return;
    // Hidden at once so that the layout skips them; gone at the end of the frame.
    std::vector<engine::GameObject*> old;
    // Gathered first, so that the walk over the children is finished before any of them is
    // changed.
    for (engine::Transform* child : parent->transform().children()) old.push_back(&child->gameObject());
    for (engine::GameObject* o : old) {
        o->SetActive(false);
        engine::Destroy(o);
    }
    for (int level = 1; level <= levelCount; ++level) {
        std::vector<PlayerInfo> rows;
        try {
            // Read before the heading is created, so a level that fails leaves no heading behind.
            // Levels already built stay in the list, and later ones are not tried.
            rows = ScoreQueries::AllRows(SQLiteHelper::Shared(), level);
        } catch (const std::exception& e) {
            engine::Log::Error("The scores of level " + std::to_string(level) +
                               " could not be read: " + e.what());
            return;
        }
        engine::GameObject& heading = engine::GameObject::Create("LevelHeading", parent);
        heading.SetLayer(parent->layer());
        heading.AddComponent<engine::RectTransform>().sizeDelta = {1500, 60};
        auto& text = heading.AddComponent<engine::Text>();
        text.fontSize = 40;
        text.alignment = engine::TextAlignment::Left;
        // A level without results still gets its heading, such as "Level 2: no scores", which
        // tells it apart from one that could not be read.
        text.SetText("Level " + std::to_string(level) + (rows.empty() ? ": no scores" : ""));
        for (const PlayerInfo& info : rows) {
            engine::GameObject* row = engine::Instantiate(*ScorePrefab, parent);
            // A prefab without a ScoreData still produces a row, with its own texts unchanged.
            if (auto* data = row->GetComponent<ScoreData>())
                data->SetScore(info.player_name, info.player_email, std::to_string(info.score));
            // Set after the row is placed under its parent, so that its local scale is one
            // whatever the prefab carries.
            row->transform().SetLocalScale(engine::Vector3::one());
        }
    }
}

}  // namespace icefloe
