// The settings screen, the pause panel and the re-calibration button.
#include <gtest/gtest.h>

#include <cmath>

#include "content/Game.h"
#include "content/Sounds.h"
#include "core/AudioManager.h"
#include "core/Initiate.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "scores/ScoreFixture.h"
#include "shell/PauseMenu.h"
#include "shell/RecalibrateButton.h"
#include "shell/SettingController.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Settings;

// These tests drive the settings screen, the pause panel and the recalibrate button in a headless
// game, and follow a setting through the widget that shows it, the Settings store and the mixer.
// This helper reads the mixer's end of that path back in decibels. Most tests put values in the
// store, build or show a component, run a frame or more, and then check, because start-up and
// scene loads take effect while frames run. The settings and pause fixtures assemble small scenes
// by hand, while the last test starts the packaged game and watches the time scale across a
// reload.
float Decibels(const char* parameter) {
    float db = 0;
    content::MasterGroup().audioMixer().GetFloat(parameter, db);
    return db;
}

class SettingsTest : public testing_support::GameTest {
  protected:
    // A settings screen as the menu builds it: sliders and toggles wired to the controller.
    icefloe::SettingController& BuildScreen() {
        // The objects are created and the controller's pointers filled in between BeginBuild() and
        // EndBuild(), and the tests step a frame before they read any widget.
        engine::Engine::Current().BeginBuild();
        GameObject& screen = GameObject::Create("Settings");
        auto& c = screen.AddComponent<icefloe::SettingController>();
        c.master = &content::MasterGroup();
        c.music = &content::MusicGroup();
        c.volumeSlider = &GameObject::Create("VolumeSlider", &screen).AddComponent<engine::Slider>();
        c.musicSlider = &GameObject::Create("MusicSlider", &screen).AddComponent<engine::Slider>();
        c.RememberToggle = &GameObject::Create("RememberToggle", &screen).AddComponent<engine::Toggle>();
        c.RememberToggleEmail =
            &GameObject::Create("RememberToggleEmail", &screen).AddComponent<engine::Toggle>();
        c.RememberToggleJoy =
            &GameObject::Create("RememberToggleJoy", &screen).AddComponent<engine::Toggle>();
        // The listener drops the value it is handed, since SetVolume() takes no argument. It
        // captures the component itself through the reference, not this function's local name, so
        // it stays valid after the return.
        c.volumeSlider->onValueChanged.AddListener([&c](float) { c.SetVolume(); });
        c.musicSlider->onValueChanged.AddListener([&c](float) { c.SetMusic(); });
        engine::Engine::Current().EndBuild();
        return c;
    }
};

TEST_F(SettingsTest, FirstRunWritesTheDefaultsAndSetsTheMixer) {
    auto& c = BuildScreen();
    Step();
    EXPECT_TRUE(c.RememberToggle->isOn());
    EXPECT_FALSE(c.RememberToggleEmail->isOn());
    EXPECT_FALSE(c.RememberToggleJoy->isOn());
    EXPECT_FLOAT_EQ(c.volumeSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(c.musicSlider->value(), 0.5f);
    // The mixer gets 20 times the natural logarithm of the slider: 20 * ln(0.5) = -13.86. A
    // base-ten logarithm would give -6.02 and fail here.
    EXPECT_NEAR(Decibels("volume"), -13.86f, 0.01f);
    EXPECT_NEAR(Decibels("music"), -13.86f, 0.01f);
    // The fallback of -1 tells a missing key from a stored 0, so the next two checks also prove
    // that "off" was written.
    EXPECT_EQ(Settings::GetInt("RememberUser", -1), 1);
    EXPECT_EQ(Settings::GetInt("RememberEmail", -1), 0);
    EXPECT_EQ(Settings::GetInt("RememberJoy", -1), 0);
    EXPECT_TRUE(Settings::HasKey("Volume"));
    EXPECT_TRUE(Settings::HasKey("Music"));
}

TEST_F(SettingsTest, StoredValuesAreShownAndOnlyOneMeansOn) {
    // 2 is neither off nor on as the controller writes them; the toggle must stay off, since just
    // an exact 1 counts as on. These values are stored before the screen is built so that its
    // start-up finds them.
    Settings::SetInt("RememberJoy", 2);
    Settings::SetInt("RememberUser", 0);
    Settings::SetFloat("Volume", 0.1f);
    auto& c = BuildScreen();
    Step();
    EXPECT_FALSE(c.RememberToggleJoy->isOn());
    EXPECT_FALSE(c.RememberToggle->isOn());
    EXPECT_NEAR(Decibels("volume"), 20.0f * std::log(0.1f), 1e-4f);  // natural log: -46.05 dB
    // SetValue() notifies the listener, which runs SetVolume(). The logarithm of 0 is minus
    // infinity, so the mixer has to end at its floor, while the store keeps the plain 0.
    c.volumeSlider->SetValue(0.0f);
    EXPECT_EQ(Decibels("volume"), engine::AudioMixer::Floor);
    EXPECT_EQ(Settings::GetFloat("Volume"), 0.0f);
    c.SetFirstRun(true);
    c.SetRememberJoy(true);
    EXPECT_EQ(Settings::GetInt("FirstRun"), 1);
    EXPECT_EQ(Settings::GetInt("RememberJoy"), 1);
}

class PauseTest : public testing_support::GameTest {
  protected:
    PauseTest() {
        // This runs at each load of the level, so after a restart `pause` points at the new panel
        // and not at the one that went with the old scene.
        auto level = std::function<void(engine::Scene&)>([this](engine::Scene&) {
            GameObject& panel = GameObject::Create("PausePanel");
            pause = &panel.AddComponent<icefloe::PauseMenu>();
            pause->master = &content::MasterGroup();
            pause->music = &content::MusicGroup();
            pause->volumeSlider = &GameObject::Create("VolumeSlider", &panel).AddComponent<engine::Slider>();
            pause->musicSlider = &GameObject::Create("MusicSlider", &panel).AddComponent<engine::Slider>();
            // The panel starts hidden, so its first showing comes with Pause(); the test that
            // stores a music value after the level is built depends on that.
            panel.SetActive(false);
        });
        engine().scenes().Register(0, "Menu", std::function<void(engine::Scene&)>([](engine::Scene&) {}));
        engine().scenes().Register(3, "Level", level);
        engine().LoadFirstScene(3);
    }
    // Borrowed from the scene, not owned. Tests use it without stepping first, which relies on
    // LoadFirstScene() having built the level by the end of the constructor.
    icefloe::PauseMenu* pause = nullptr;
};

TEST_F(PauseTest, PauseStopsGameTimeAndTheSlidersShareTheStoredValues) {
    Settings::SetFloat("Music", 0.8f);
    RunFor(1.0f);
    pause->Pause();
    EXPECT_TRUE(pause->gameObject().activeSelf());
    const float t = engine::Time::time();
    RunFor(1.0f);
    EXPECT_EQ(engine::Time::time(), t);
    EXPECT_FLOAT_EQ(pause->musicSlider->value(), 0.8f) << "the panel reads the store when it first shows";
    EXPECT_NEAR(Decibels("music"), 20.0f * std::log(0.8f), 1e-4f);
    // The slider moves silently and SetMusic() is then called by hand, because this fixture wires
    // no listeners. It shows that SetMusic() takes its value from the slider.
    pause->musicSlider->SetValueWithoutNotify(0.3f);
    pause->SetMusic();
    EXPECT_FLOAT_EQ(Settings::GetFloat("Music"), 0.3f);
    pause->Resume();
    EXPECT_FALSE(pause->gameObject().activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(PauseTest, RestartWhilePausedReloadsAtNormalSpeed) {
    pause->Pause();
    // Restart() is called while the time scale is still 0; the single step after it must both
    // finish the load and leave the scale at 1.
    pause->Restart();
    Step();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine().scenes().GetActiveScene().buildIndex(), 3);
    EXPECT_FLOAT_EQ(engine::Time::timeSinceLevelLoad(), 0.0f);
}

TEST_F(PauseTest, LoadMenuDuringAnotherFadeOnlyRestoresTimeAndMusic) {
    icefloe::Initiate::JustFade(5.0f, icefloe::Initiate::FadeColor, 5.0f);
    pause->Pause();
    pause->LoadMenu();
    RunFor(0.5f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine().scenes().GetActiveScene().buildIndex(), 3);
    // The first LoadMenu() was ignored as a scene change, and it isn't queued either: the scene
    // changes through the second call, made once the other fade has ended.
    ASSERT_TRUE(StepUntil([] { return !icefloe::Initiate::areWeFading; })) << "the fade stands still";
    pause->LoadMenu();
    ASSERT_TRUE(StepUntil([] { return !icefloe::Initiate::areWeFading; })) << "the fade stands still";
    EXPECT_EQ(engine().scenes().GetActiveScene().buildIndex(), 0);
}

TEST_F(PauseTest, TheRecalibrateButtonHidesItselfWhileSteeringWithTheJoystick) {
    // 2 stands for a stored value that is neither 0 nor 1 and must leave the button visible. Each
    // pass makes a new button, since the choice is checked after that button's first frame.
    for (int joy : {0, 1, 2}) {
        Settings::SetInt("RememberJoy", joy);
        GameObject& button = GameObject::Create("RecalibrateBtn");
        button.AddComponent<icefloe::RecalibrateButton>();
        Step();
        EXPECT_EQ(button.activeSelf(), joy != 1) << joy;
    }
}

// Keys and a gamepad's stick hold no pose: without a motion sensor there is nothing to recalibrate,
// until a sensor reads after all (a browser that finds one).
class NoSensorTest : public testing_support::GameTest {
  protected:
    static headless::HeadlessGame::Options Desktop() {
        headless::HeadlessGame::Options options;
        options.tiltSensor = false;
        return options;
    }
    // Desktop() is static because it runs before the base class is constructed, when no member may
    // be used yet.
    NoSensorTest() : GameTest(Desktop()) {}
    bool ButtonShows() {
        GameObject& button = GameObject::Create("RecalibrateBtn");
        button.AddComponent<icefloe::RecalibrateButton>();
        Step();
        return button.activeSelf();
    }
};

TEST_F(NoSensorTest, WithoutAMotionSensorTheRecalibrateButtonHides) {
    Settings::SetInt("RememberJoy", 0);
    game().input().SetStandInTilt({0.5f, 0, -0.866f});
    Step();
    EXPECT_FALSE(ButtonShows()) << "the keys' tilt is no sensor";
    game().input().SetAcceleration({0.1f, 0.2f, -0.97f});
    Step();
    EXPECT_TRUE(ButtonShows()) << "a sensor that reads";
    Settings::SetInt("RememberJoy", 1);
    EXPECT_FALSE(ButtonShows()) << "the joystick still has no use for it";
}

// The real level: whatever the scene before a load left the time scale at, the level opens with its
// one-second freeze and then plays.
TEST(LevelTimeScaleTest, ALevelLoadedOverAPauseOrAFreezeOpensAndPlays) {
    struct Case {
        const char* what;
        std::function<void()> beforeTheLoad;  // in the frame whose end loads the level again
    };
    // Looked up when a case runs, not when the table is built, because each case has its own game.
    // The throw makes a missing menu fail the test instead of passing on a null pointer.
    const auto pauseMenu = [] {
        for (GameObject* o : engine::AllObjects())
            if (auto* menu = o->GetComponent<icefloe::PauseMenu>()) return menu;
        throw std::runtime_error("the level has no pause menu");
    };
    const Case cases[] = {
        {"restarted in its first frame, during the freeze", [&] { pauseMenu()->Restart(); }},
        {"paused in the frame of a reload",
         [&] {
             // The load is asked for first and takes place at the end of the frame, so the pause
             // still falls in the old scene and leaves the scale at 0 for the new one.
             engine::Scenes::Load(1);
             pauseMenu()->Pause();
         }},
        {"slowed down by the scene before",
         [] {
             engine::Time::SetTimeScale(0.25f);
             engine::Scenes::Load(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the game, so the folder is removed only after the game that uses it has
        // been destroyed.
        testing_support::TempDir data;
        headless::HeadlessGame game(score_testing::PackagedGameOptions(data.path()));
        content::RegisterGame();
        content::StartGame(game.engine(), 1);
        game.Step();
        ASSERT_EQ(engine::Time::timeScale(), 0.0f) << "the freeze has begun";
        c.beforeTheLoad();
        game.Step();
        ASSERT_EQ(engine::Time::timeSinceLevelLoad(), 0.0f) << "loaded again";
        game.Step();
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the new level's own freeze";
        // RunFor() goes on while game time stands still, so 1.1 seconds outlast the one-second
        // freeze with a little to spare.
        game.RunFor(1.1f);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        const float played = engine::Time::timeSinceLevelLoad();
        game.RunFor(2.0f);
        EXPECT_NEAR(engine::Time::timeSinceLevelLoad() - played, 2.0f, 0.02f) << "game time runs";
        game.engine().Shutdown();
    }
}

}  // namespace
