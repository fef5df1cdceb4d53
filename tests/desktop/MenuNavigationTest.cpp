// The menus for every hand: arrows, Tab, Enter and Escape, and a gamepad's d-pad, A and B move a
// visible focus between the buttons of the screen on show and press them, text fields take typing
// once chosen, and in a level the same keys steer until a menu is up. Also a portrait window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "core/Names.h"
#include "engine/Configuration.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace {

using desktop_testing::GameWindowTest;

// Each test here begins with the main menu already on show and no key pressed yet, so the first
// Down lands on PlayBtn.
class MenuNavigationTest : public GameWindowTest {
  protected:
    // FirstRun is stored as 1 before the game starts, which keeps the welcome panel away;
    // PortraitTest stores nothing and finds FirstRunPanel up.
    void SetUp() override { Open(1280, 720, R"({"ints": {"FirstRun": 1}})"); }
    // The name of the widget whose focus ring is drawn, or "" for none.
    std::string Focused() {
        // This reads the record of the frame drawn last, so a key press shows up only once frames
        // have run after it, which Key sees to.
        for (const auto& w : record().widgets)
            if (w.focused) return w.object;
        return "";
    }
};

TEST_F(MenuNavigationTest, KeysMoveAVisibleFocusAndPressWhatItIsOn) {
    if (IsSkipped()) return;
    EXPECT_EQ(Focused(), "") << "no ring until the keys are used";
    Key(SDLK_DOWN);
    EXPECT_EQ(Focused(), icefloe::names::PlayBtn);
    Key(SDLK_DOWN);
    EXPECT_EQ(Focused(), icefloe::names::ScoresBtn);
    Key(SDLK_TAB);
    EXPECT_EQ(Focused(), icefloe::names::SettingsBtn);
    // Shift+Tab steps back from SettingsBtn to ScoresBtn, and Up then goes on to PlayBtn, so both
    // ways of going back are used in one check.
    Key(SDLK_TAB, KMOD_SHIFT);
    Key(SDLK_UP);
    EXPECT_EQ(Focused(), icefloe::names::PlayBtn);
    Key(SDLK_UP);
    EXPECT_EQ(Focused(), icefloe::names::PlayBtn) << "nothing above the first button";
    EXPECT_FALSE(session().input().tilt().active()) << "on a menu the arrows do not tilt";

    // Settings: down to the sound slider; right and left move it.
    Key(SDLK_DOWN);
    Key(SDLK_DOWN);
    ASSERT_EQ(Focused(), icefloe::names::SettingsBtn);
    Key(SDLK_RETURN);
    ASSERT_TRUE(Active("Settings"));
    EXPECT_EQ(Focused(), icefloe::names::BackBtn) << "a new screen starts on its first widget";
    Key(SDLK_DOWN);
    ASSERT_EQ(Focused(), "VolumeSlider");
    // The two reads use different defaults on purpose of the check: with nothing stored, `before`
    // is 0.5 and 0.6 is expected, while a key that stored nothing would make the second read give
    // 0 and fail.
    const float before = engine::Settings::GetFloat("Volume", 0.5f);
    Key(SDLK_RIGHT);
    Frames(2);
    EXPECT_NEAR(engine::Settings::GetFloat("Volume", 0), before + 0.1f, 1e-4f);
    Key(SDLK_DOWN);
    Key(SDLK_DOWN);
    ASSERT_EQ(Focused(), "RememberToggle");
    // The state is read first and only a change is expected, so the test holds whichever way the
    // toggle starts.
    const bool remembered =
        engine::GameObject::Find("RememberToggle")->GetComponent<engine::Toggle>()->isOn();
    Key(SDLK_RETURN);
    EXPECT_NE(engine::GameObject::Find("RememberToggle")->GetComponent<engine::Toggle>()->isOn(), remembered);
    // Escape goes back.
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(Active(icefloe::names::MainMenu));

    // The level selection: the focus reaches the carousel's buttons.
    Key(SDLK_UP);
    // Two Ups reach PlayBtn from SettingsBtn, and from ScoresBtn or PlayBtn as well, because Up
    // stays put on the first button.
    Key(SDLK_UP);
    Key(SDLK_RETURN);
    ASSERT_TRUE(Active(icefloe::names::LevelSelection));
    // The limit of ten Tabs ends the loop when the button cannot be reached; the assertion after
    // it then fails instead of the test hanging.
    for (int i = 0; i < 10 && Focused() != icefloe::names::NextLevelBtn; ++i) Key(SDLK_TAB);
    ASSERT_EQ(Focused(), icefloe::names::NextLevelBtn);
    Key(SDLK_RETURN);
    Frames(20);
    EXPECT_EQ(engine::GameObject::Find(icefloe::names::LevelCounter)->GetComponent<engine::Text>()->text(),
              "2/5");
}

TEST_F(MenuNavigationTest, AGamepadMovesThePressesAndGoesBack) {
    if (IsSkipped()) return;
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(Focused(), icefloe::names::ScoresBtn);
    PadButton(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(Active(icefloe::names::Scoreboards));
    PadButton(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(Active(icefloe::names::MainMenu));
}

TEST_F(MenuNavigationTest, AChosenFieldTakesTheTypingAndEnterGoesOn) {
    if (IsSkipped()) return;
    Key(SDLK_DOWN);
    Key(SDLK_DOWN);
    Key(SDLK_RETURN);
    ASSERT_TRUE(Active(icefloe::names::Scoreboards));
    for (int i = 0; i < 12 && Focused() != icefloe::names::AdminBtn; ++i) Key(SDLK_TAB);
    Key(SDLK_RETURN);
    ASSERT_TRUE(Active(icefloe::names::PwdPopup));
    EXPECT_EQ(Focused(), icefloe::names::InputPassword) << "the popup's first widget; nothing behind it";
    Key(SDLK_RETURN);  // starts typing
    // The password is taken from the configuration the game was started with, so the test follows
    // the build's settings.
    Type(*engine::Configuration::Current().Require("admin_password"));
    Key(SDLK_RETURN);  // done, on to the next widget
    EXPECT_EQ(Focused(), icefloe::names::OkBtn);
    Key(SDLK_RETURN);
    EXPECT_TRUE(Active(icefloe::names::AdminViewPanel));
}

TEST_F(MenuNavigationTest, InALevelTheKeysSteerUntilTheGameIsPaused) {
    if (IsSkipped()) return;
    engine().scenes().LoadScene(1);
    // PauseBtn becoming active is the sign that the level can be played; 200 frames of 1/20 s
    // allow it ten seconds of game time.
    ASSERT_TRUE(FramesUntil([] { return Active(icefloe::names::PauseBtn); }, 200, 1.0f / 20));
    // The event is built by hand because Key releases the key again before it returns, and the
    // tilt has to be looked at while the key is still held down.
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_DOWN;
    down.key.keysym.scancode = SDL_SCANCODE_DOWN;
    session().HandleEvent(down, engine());
    Frames(2);
    EXPECT_TRUE(session().input().tilt().active()) << "the arrows steer the walrus";
    EXPECT_EQ(Focused(), "");
    down.type = SDL_KEYUP;
    session().HandleEvent(down, engine());
    Frames(30);
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(Active(icefloe::names::PausePanel));
    Key(SDLK_DOWN);
    EXPECT_EQ(Focused(), "VolumeSlider");
    for (int i = 0; i < 4 && Focused() != icefloe::names::ResumeBtn; ++i) Key(SDLK_DOWN);
    ASSERT_EQ(Focused(), icefloe::names::ResumeBtn);
    Key(SDLK_RETURN);
    EXPECT_FALSE(Active(icefloe::names::PausePanel));
    // Resuming must also set game time going again, not just take the panel away.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

class PortraitTest : public GameWindowTest {};

TEST_F(PortraitTest, AnUprightWindowShowsTheWholeWelcomeAndMenu) {
    // Open runs in the test body here, and a skip inside it returns from Open alone, so IsSkipped
    // has to be asked before anything touches the engine.
    Open(600, 1000);
    if (IsSkipped()) return;
    ASSERT_TRUE(Active(icefloe::names::FirstRunPanel));
    CheckScreen("portrait-welcome");
    Click(icefloe::names::FirstRunOkBtn);
    CheckScreen("portrait-main-menu");
}

}  // namespace
