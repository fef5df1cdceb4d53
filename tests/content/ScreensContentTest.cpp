// What the screens are made of, headless: every sprite has a picture of its own, each level's hints
// promise what the level sends, and a perfect result rains confetti over the end screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Game.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "engine/GameObject.h"
#include "engine/Pictures.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "scores/HighScoreService.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;

// The sprite names of every image in the loaded scenes, hidden ones included.
void CollectSprites(std::set<std::string>& names) {
    for (GameObject* root : engine::Engine::Current().LoadedObjects())
        for (engine::Image* image : root->GetComponentsInChildren<engine::Image>(true))
            if (!image->sprite.empty()) names.insert(image->sprite);
    // The picture the score entry lays on the player's own row when a score is saved.
    for (icefloe::HighScoreService* entry : engine::FindObjectsOfType<icefloe::HighScoreService>())
        names.insert(entry->highlightRow);
}

// Sprites set while the game runs (the highlight of the player's own row, and any other).
struct SpriteWatch final : engine::TraceObserver {
    std::set<std::string> names;
    void OnImage(std::string_view, std::string_view sprite) override {
        if (!sprite.empty()) names.insert(std::string(sprite));
    }
};

class ScreensContentTest : public testing_support::GameTest {};

TEST_F(ScreensContentTest, EverySpriteOfEveryScreenAndTemplateHasAPicture) {
    content::RegisterGame();
    SpriteWatch watch;
    engine::trace::SetObserver(&watch);
    std::set<std::string> names;
    for (int scene = 0; scene <= content::LevelCount; ++scene) {
        SCOPED_TRACE(scene);
        engine().scenes().LoadScene(scene);
        Step(2);
        CollectSprites(names);
        if (scene > 0) {
            // Everything made from templates during play, and a full end screen.
            for (const engine::Prefab* prefab : engine().prefabs().Under("")) {
                GameObject* o = engine::Instantiate(*prefab);
                for (engine::Image* image : o->GetComponentsInChildren<engine::Image>(true))
                    if (!image->sprite.empty()) names.insert(image->sprite);
            }
            icefloe::EventManager::TriggerEvent(icefloe::events::TimeOver);
            RunFor(6.0f);
        }
    }
    engine::trace::SetObserver(nullptr);
    names.insert(watch.names.begin(), watch.names.end());
    EXPECT_GT(names.size(), 5u);
    for (const std::string& name : names)
        EXPECT_NE(engine::Pictures::Find(name), nullptr) << "no picture for " << name;
}

TEST_F(ScreensContentTest, LevelFivePromisesMeteorsNotGirlWalruses) {
    content::RegisterGame();
    for (int level : {1, 5}) {
        engine().scenes().LoadScene(level);
        Step(2);
        const GameObject* hint = nullptr;
        for (GameObject* root : engine().LoadedObjects())
            for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true))
                if (text->gameObject().name() == "GirlsHint") hint = &text->gameObject();
        ASSERT_NE(hint, nullptr);
        const std::string& words = hint->GetComponent<engine::Text>()->text();
        EXPECT_EQ(words.find("girl") == std::string::npos, level == 5) << level << ": " << words;
    }
}

}  // namespace

namespace {

TEST_F(ScreensContentTest, APerfectResultRainsConfettiOverTheEndScreen) {
    content::RegisterGame();
    engine().scenes().LoadScene(1);
    Step(2);
    for (int point = 0; point < 30; ++point)
        icefloe::EventManager::TriggerEvent(icefloe::events::IncreaseOnePoint);
    icefloe::EventManager::TriggerEvent(icefloe::events::TimeOver);
    auto confetti = [&] {
        for (GameObject* o : engine().LoadedObjects())
            if (o->name() == "Confetti" && o->activeInHierarchy()) return true;
        return false;
    };
    // The level's start freeze holds game time for its first second; the third star comes 3 s of game
    // time after the end.
    RunFor(3.8f);
    EXPECT_FALSE(confetti()) << "not before the third star";
    RunFor(0.4f);
    EXPECT_TRUE(confetti()) << "with the perfect mark";
}

}  // namespace
