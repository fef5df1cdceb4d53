// What the screens are made of, headless: every sprite has a picture of its own, each level's hints
// promise what the level sends, a perfect result rains confetti over the end screen, and on a phone
// held sideways every control is a finger wide and every text readable.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Game.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "engine/GameObject.h"
#include "engine/Pictures.h"
#include "engine/Rendering.h"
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

namespace {

// A phone of 844 x 390 CSS pixels at a density of 3, held sideways, that asks before the motion sensor
// reads (its first-run panel has one button more).
headless::HeadlessGame::Options PhoneSideways() {
    headless::HeadlessGame::Options options;
    options.width = 2532;
    options.height = 1170;
    options.density = 3;
    options.motionNeedsPermission = true;
    return options;
}

class CompactScreensTest : public testing_support::GameTest {
  protected:
    CompactScreensTest() : GameTest(PhoneSideways()) {}
};

// Every screen's controls and texts, hidden ones and those made from templates included (a popup's
// warning, the loading screen, the joystick, the rows of the boards), as the compact canvas sizes
// them: in window units, a finger's 44 across and an eye's 12 high.
TEST_F(CompactScreensTest, EveryControlIsAFingerWideAndEveryTextReadableEvenThoseNotShownYet) {
    content::RegisterGame();
    ASSERT_TRUE(engine::CanvasIsCompact());
    const float unit = engine::CanvasScale() / engine::Screen::density();  // window units per canvas unit
    std::set<std::string> seen;
    auto check = [&](GameObject& root) {
        for (engine::Selectable* control : root.GetComponentsInChildren<engine::Selectable>(true)) {
            const engine::Rect r = control->GetComponent<engine::RectTransform>()->CanvasRect();
            seen.insert(control->gameObject().name());
            EXPECT_GE(std::min(r.width, r.height) * unit, 44 - 0.01f) << control->gameObject().path();
        }
        for (engine::Text* text : root.GetComponentsInChildren<engine::Text>(true)) {
            seen.insert(text->gameObject().name());
            EXPECT_GE(text->ShownFontSize() * unit, 12 - 0.01f) << text->gameObject().path();
        }
    };
    for (int scene = 0; scene <= content::LevelCount; ++scene) {
        SCOPED_TRACE(scene);
        engine().scenes().LoadScene(scene);
        Step(2);
        for (GameObject* root : engine().LoadedObjects())
            if (!root->transform().parent()) check(*root);
        if (scene > 0)
            for (const engine::Prefab* prefab : engine().prefabs().Under(""))
                check(*engine::Instantiate(*prefab));
    }
    for (const char* name : {"MotionBtn", "ErrorTxt", "LoadingTxt", "ConfirmBtn", "SaveBtn", "PauseBtn",
                             "RecalibrateBtn", "JoystickInstruction", "Rank"})
        EXPECT_TRUE(seen.count(name)) << name << " was not looked at";
}

}  // namespace
