// The real game's end screen when the stars it shows cannot be saved: the player is told under the
// stars, the save is tried again, and the line goes once the stars are on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ScoreFixture.h"
#include "content/Game.h"
#include "core/Names.h"
#include "engine/Settings.h"
#include "engine/UI.h"

namespace {

using namespace score_testing;

bool Shown(const char* name) {
    const engine::GameObject* o = FindAny(name);
    return o && o->activeInHierarchy();
}

int StoredStars(const std::string& path) {
    engine::SettingsStore store(path);
    store.Load();
    return store.GetInt("Level1Stars", -1);
}

TEST(StarsNotSavedTest, TheEndScreenSaysSoUntilARetrySavesThem) {
    struct Case {
        const char* what;
        bool faulty;
        std::function<void(const std::string&settings)> fail, heal;
    };
    const auto none = [](const std::string&) {};
    const Case cases[] = {
        {"a sound disk", false, none, none},
        // What cannot be read cannot be merged into: the save waits until it reads.
        {"a settings file that cannot be read now", true,
         [](const std::string& settings) {
             std::filesystem::remove(settings);
             std::filesystem::create_directory(settings);
         },
         [](const std::string& settings) { std::filesystem::remove(settings); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir data;
        const std::string settings = data.file("settings.json");
        headless::HeadlessGame game(PackagedGameOptions(data.path()));
        content::RegisterGame();
        game.engine().LoadFirstScene(content::MenuSceneIndex);
        game.Step(5);
        game.engine().scenes().LoadScene(1);
        game.Step(5);
        c.fail(settings);
        // The level ends on 20 points: two stars.
        FindAny(icefloe::names::ScoreTxt)->GetComponent<engine::Text>()->SetText("20");
        FindAny(icefloe::names::GameOverPanel)->SetActive(true);
        game.RunFor(2.5f);
        EXPECT_TRUE(Shown("Star2"));
        EXPECT_EQ(Shown(icefloe::names::StarsNotSavedTxt), c.faulty);
        if (c.faulty) {
            EXPECT_EQ(FindAny(icefloe::names::StarsNotSavedTxt)->GetComponent<engine::Text>()->text(),
                      "The stars could not be saved yet");
        }
        c.heal(settings);
        game.RunFor(3.0f);
        EXPECT_EQ(StoredStars(settings), 2);
        EXPECT_FALSE(Shown(icefloe::names::StarsNotSavedTxt));
        game.engine().Shutdown();
    }
}

}  // namespace
