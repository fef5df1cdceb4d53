// The settings screen's steering sensitivity and its switch for racing the best run: shown from the
// store, in force and kept there, and there again at the next start.
#include <gtest/gtest.h>

#include "backend/headless/Headless.h"
#include "content/Game.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::SteeringSensitivity;

// Drives the settings screen of a headless game through its own controls and checks each choice in
// three places: the control, the settings store and, for steering, the input. Both tests give two
// games in turn the same temporary data folder, so what the second one shows can only have come
// from the file. This helper takes each new game from the menu to the open settings, and gives
// null if the button or the slider is not found.
engine::Slider* OpenSettings(headless::HeadlessGame& game) {
    content::RegisterGame();
    content::StartGame(game.engine(), content::MenuSceneIndex);
    game.Step();
    GameObject* open = GameObject::Find(icefloe::names::SettingsBtn);
    if (!open) return nullptr;
    open->GetComponent<engine::Button>()->Click();
    game.Step();
    GameObject* slider = GameObject::Find("SteeringSlider");
    return slider ? slider->GetComponent<engine::Slider>() : nullptr;
}

TEST(SettingsScreenTest, TheSteeringSliderShowsStoresAndKeepsTheSensitivity) {
    // Declared before the games so that it outlives them; its folder is what carries the value
    // from one to the next.
    testing_support::TempDir data;
    headless::HeadlessGame::Options options;
    options.dataDir = data.path();
    {
        headless::HeadlessGame game(options);
        engine::Slider* slider = OpenSettings(game);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->value(), SteeringSensitivity::standard) << "nothing stored yet";
        EXPECT_EQ(slider->minValue, SteeringSensitivity::lowest);
        EXPECT_EQ(slider->maxValue, SteeringSensitivity::highest);
        slider->SetValue(1.6f);
        EXPECT_FLOAT_EQ(engine::Settings::GetFloat(SteeringSensitivity::key), 1.6f);
        EXPECT_FLOAT_EQ(engine::Input::steeringSensitivity(), 1.6f) << "in force at once";
        // A value beyond the slider's end is stored and applied as the end itself, and that limit
        // is what the restart below has to show.
        slider->SetValue(9.0f);
        EXPECT_FLOAT_EQ(engine::Settings::GetFloat(SteeringSensitivity::key), SteeringSensitivity::highest);
        EXPECT_FLOAT_EQ(engine::Input::steeringSensitivity(), SteeringSensitivity::highest);
        // Shut down before the second game starts on the same folder.
        game.engine().Shutdown();
    }
    headless::HeadlessGame again(options);
    engine::Slider* slider = OpenSettings(again);
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), SteeringSensitivity::highest) << "kept in the settings file";
    EXPECT_FLOAT_EQ(engine::Input::steeringSensitivity(), SteeringSensitivity::highest) << "and in force";
}

// Finds the switch only once the settings are open, so call OpenSettings first; null if it is
// missing.
engine::Toggle* RaceToggle() {
    GameObject* o = GameObject::Find("RaceBestRunToggle");
    return o ? o->GetComponent<engine::Toggle>() : nullptr;
}

TEST(SettingsScreenTest, TheRaceSwitchIsOffAtFirstAndKeepsWhatThePlayerChose) {
    testing_support::TempDir data;
    headless::HeadlessGame::Options options;
    options.dataDir = data.path();
    // The order matters: the first pass expects the switch off in an empty folder and leaves it
    // on, and the second expects it on and leaves it off.
    for (const bool on : {true, false}) {
        {
            headless::HeadlessGame game(options);
            ASSERT_NE(OpenSettings(game), nullptr);
            ASSERT_NE(RaceToggle(), nullptr);
            EXPECT_EQ(RaceToggle()->isOn(), !on) << "as the last start left it";
            RaceToggle()->SetIsOn(on);
            // The fallback of -1 tells an entry that was never written from a stored 0.
            EXPECT_EQ(engine::Settings::GetInt("RaceBestRun", -1), on ? 1 : 0);
            game.engine().Shutdown();
        }
        headless::HeadlessGame again(options);
        ASSERT_NE(OpenSettings(again), nullptr);
        EXPECT_EQ(RaceToggle()->isOn(), on) << "kept in the settings file";
        EXPECT_EQ(engine::Settings::GetInt("RaceBestRun", -1), on ? 1 : 0);
    }
}

}  // namespace
