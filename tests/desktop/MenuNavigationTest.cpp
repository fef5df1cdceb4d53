// The menus for every hand: arrows, Tab, Enter and Escape, and a gamepad's d-pad, A and B move a
// visible focus between the buttons of the screen on show and press them, text fields take typing
// once chosen, and in a level the same keys steer until a menu is up. Also a portrait window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ScreenFixture.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Names.h"
#include "engine/Configuration.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreQueries.h"

namespace {

using desktop_testing::GameWindowTest;

// Feeds keys, pad buttons and mouse clicks to the running game window and reads the outcome back
// from two places: the focus from the record of drawn widgets, and the screen on show from the
// active scene objects. Each step starts from the focus and screen the last one left, so the order
// and number of presses matter. A mouse click takes the focus ring away, and the next key brings
// it back on the screen's main action. The welcome and portrait fixtures open the window inside
// their tests, because they need the first-run panel that this fixture's stored settings leave
// out.
class MenuNavigationTest : public GameWindowTest {
  protected:
    void SetUp() override { Open(1280, 720, R"({"ints": {"FirstRun": 1}})"); }
    // The name of the widget whose focus ring is drawn, or "" for none.
    std::string Focused() {
        const desktop::DrawnWidget* w = FocusedWidget();
        return w ? w->object : "";
    }
    // The pointer leads into the record's own widget list, so read it before the next key or frame
    // and ask again afterwards. Null means that no ring is drawn.
    const desktop::DrawnWidget* FocusedWidget() {
        for (const auto& w : record().widgets)
            if (w.focused) return &w;
        return nullptr;
    }
    // From the main menu to the administrator view, on the keys alone.
    void LogIn() {
        // With no ring showing, the first Down lands on Play and the second on Scores. When Play
        // already holds the focus one Down is enough, so the second is pressed only if needed.
        Key(SDLK_DOWN);
        if (Focused() != icefloe::names::ScoresBtn) Key(SDLK_DOWN);
        // gtest's ASSERT macros need a function returning void. A failure here leaves LogIn but
        // not the test that called it.
        ASSERT_EQ(Focused(), icefloe::names::ScoresBtn);
        Key(SDLK_RETURN);
        ASSERT_TRUE(Active(icefloe::names::Scoreboards));
        // The limit of 12 keeps a button that Tab can't reach from hanging the test; the popup
        // check below then fails instead.
        for (int i = 0; i < 12 && Focused() != icefloe::names::AdminBtn; ++i) Key(SDLK_TAB);
        Key(SDLK_RETURN);
        ASSERT_TRUE(Active(icefloe::names::PwdPopup));
        ASSERT_EQ(Focused(), icefloe::names::InputPassword);
        // The three Enters do different things: this one opens the field for typing, the one after
        // the text ends it and moves the focus to Ok, and the last presses Ok.
        Key(SDLK_RETURN);
        Type(desktop_testing::SourceAdminPassword());
        Key(SDLK_RETURN);
        ASSERT_EQ(Focused(), icefloe::names::OkBtn);
        Key(SDLK_RETURN);
        ASSERT_TRUE(Active(icefloe::names::AdminViewPanel));
    }
    // The object must exist and have a RectTransform, as neither is checked. The rectangle counts
    // y upwards from the bottom of the window, unlike the drawn widgets' rectangles.
    static engine::Rect ScreenRectOf(const std::string& object) {
        return engine::GameObject::Find(object)->GetComponent<engine::RectTransform>()->ScreenRect();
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
    // Shift+Tab goes back from Settings to Scores and Up from there to Play, so the one check
    // below covers both ways backwards.
    Key(SDLK_TAB, KMOD_SHIFT);
    Key(SDLK_UP);
    EXPECT_EQ(Focused(), icefloe::names::PlayBtn);
    Key(SDLK_UP);
    EXPECT_EQ(Focused(), icefloe::names::PlayBtn) << "nothing above the first button";
    EXPECT_FALSE(session().input().tilt().active()) << "on a menu the arrows do not tilt";

    // Settings: it opens on the sound slider; right and left move it.
    Key(SDLK_DOWN);
    Key(SDLK_DOWN);
    ASSERT_EQ(Focused(), icefloe::names::SettingsBtn);
    Key(SDLK_RETURN);
    ASSERT_TRUE(Active("Settings"));
    ASSERT_EQ(Focused(), "VolumeSlider") << "a new screen starts on its main part, not on Back";
    const float before = engine::Settings::GetFloat("Volume", 0.5f);
    Key(SDLK_RIGHT);
    Frames(2);
    // The two reads have different defaults. If nothing is stored at first, before is 0.5 and 0.6
    // is expected; a press that stored nothing would then read as 0 and fail.
    EXPECT_NEAR(engine::Settings::GetFloat("Volume", 0), before + 0.1f, 1e-4f);
    Key(SDLK_DOWN);
    Key(SDLK_DOWN);
    ASSERT_EQ(Focused(), "RememberToggle");
    // The state is read first and then compared with the new one, so the check holds whether the
    // toggle starts on or off.
    const bool remembered =
        engine::GameObject::Find("RememberToggle")->GetComponent<engine::Toggle>()->isOn();
    Key(SDLK_RETURN);
    EXPECT_NE(engine::GameObject::Find("RememberToggle")->GetComponent<engine::Toggle>()->isOn(), remembered);
    // Escape goes back.
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(Active(icefloe::names::MainMenu));

    // The level selection: the focus reaches the carousel's buttons.
    Key(SDLK_UP);
    Key(SDLK_UP);
    // Two Ups end on Play from either place: from Settings they pass over Scores, and from Play
    // they stay put.
    Key(SDLK_RETURN);
    ASSERT_TRUE(Active(icefloe::names::LevelSelection));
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
    Type(desktop_testing::SourceAdminPassword());
    Key(SDLK_RETURN);  // done, on to the next widget
    EXPECT_EQ(Focused(), icefloe::names::OkBtn);
    Key(SDLK_RETURN);
    EXPECT_TRUE(Active(icefloe::names::AdminViewPanel));
}

// Each screen opened with the mouse: the first Down or Tab lands on its main action, not on the Back
// button in its corner.
TEST_F(MenuNavigationTest, TheFirstDownOrTabOnEachScreenFocusesItsMainAction) {
    if (IsSkipped()) return;
    // main is a std::string so that comparing it with a name compares the text. name only labels
    // failures.
    struct Screen {
        const char* name;
        std::function<void()> open;
        std::string main;
    };
    // Each open starts from the main menu and uses the mouse alone, so that no ring is showing
    // when the key under test arrives.
    const Screen screens[] = {
        {"the main menu", [] {}, icefloe::names::PlayBtn},
        {"the level selection", [this] { Click(icefloe::names::PlayBtn); }, icefloe::names::PlayLevelBtn},
        {"the settings", [this] { Click(icefloe::names::SettingsBtn); }, "VolumeSlider"},
        {"the about page", [this] { Click(icefloe::names::AboutBtn); }, "MakerBtn"},
        {"the scoreboards", [this] { Click(icefloe::names::ScoresBtn); }, "BoardTab1"},
        {"the password popup",
         [this] {
             Click(icefloe::names::ScoresBtn);
             Click(icefloe::names::AdminBtn);
         },
         icefloe::names::InputPassword},
    };
    // Down has to be the first round and the main menu the first entry: the menu is opened by no
    // click, so it is without a ring only before any key has been used.
    for (const SDL_Keycode key : {SDLK_DOWN, SDLK_TAB}) {
        for (const Screen& screen : screens) {
            SCOPED_TRACE(std::string(screen.name) + (key == SDLK_TAB ? ", Tab" : ", Down"));
            // Back in the main menu on the keys, its Play button holds the focus already.
            if (key == SDLK_TAB && screen.main == icefloe::names::PlayBtn) continue;
            screen.open();
            EXPECT_EQ(Focused(), "") << "no ring after the mouse";
            Key(key);
            EXPECT_EQ(Focused(), screen.main);
            // A popup over a screen may need more than one Escape. The loop stops as soon as the
            // main menu is up, so no Escape is pressed on the menu itself.
            for (int i = 0; i < 3 && !Active(icefloe::names::MainMenu); ++i) Key(SDLK_ESCAPE);
            ASSERT_TRUE(Active(icefloe::names::MainMenu));
            EXPECT_EQ(Focused(), icefloe::names::PlayBtn) << "back on the keys: the menu's main action";
        }
    }
}

TEST_F(MenuNavigationTest, InALevelTheFirstKeyIsOnResumeAndOnTheEndScreenOnSave) {
    if (IsSkipped()) return;
    engine().scenes().LoadScene(1);
    // Waits at most 200 frames of 1/20 s, ten seconds of game time, for the pause button; the 30
    // frames after it add 1.5 seconds of play.
    ASSERT_TRUE(FramesUntil([] { return Active(icefloe::names::PauseBtn); }, 200, 1.0f / 20));
    Frames(30, 1.0f / 20);
    Click(icefloe::names::PauseBtn);
    ASSERT_TRUE(Active(icefloe::names::PausePanel));
    Key(SDLK_TAB);
    EXPECT_EQ(Focused(), icefloe::names::ResumeBtn);
    Click(icefloe::names::ResumeBtn);
    ASSERT_FALSE(Active(icefloe::names::PausePanel));
    // Raising the event by hand brings the end screen without playing the level's time out.
    icefloe::EventManager::TriggerEvent(icefloe::events::TimeOver);
    Frames(10);
    ASSERT_TRUE(Active(icefloe::names::GameOverPanel));
    // The last input was the click on Resume, so the end screen must open without a ring.
    EXPECT_EQ(Focused(), "");
    Key(SDLK_DOWN);
    EXPECT_EQ(Focused(), icefloe::names::SaveBtn) << "the score entry's, before the buttons below it";
}

// Forty rows and more in the administrator view: the page keys and the shoulder buttons move the view
// a page, the arrows and the d-pad walk the rows with the view following the focus.
TEST_F(MenuNavigationTest, ThePageKeysAndTheArrowsMoveTheFortyRowAdministratorList) {
    if (IsSkipped()) return;
    auto& db = icefloe::SQLiteHelper::Shared();
    // Eight results go to each of the levels 1 to 5: i = 8 gives 1 + 7 / 8 = 1, i = 9 gives 2 and
    // i = 40 gives 1 + 39 / 8 = 5. The scores fall from 99 to 60. They are stored before LogIn so
    // that they exist when the list opens.
    for (int i = 1; i <= 40; ++i)
        icefloe::ScoreQueries::StoreResult(db, 1 + (i - 1) / 8, "Player " + std::to_string(i), "p@ice.no",
                                           100 - i);
    LogIn();
    Frames(2);
    const engine::Rect view = ScreenRectOf("AdminScroll");
    // The list's upper edge, measured from the bottom of the window. Scrolling down pushes the
    // list up, so this value grows by the distance scrolled.
    const auto rowsTop = [this] {
        const engine::Rect r = ScreenRectOf("AdminRows");
        return r.y + r.height;
    };
    // True when the focused widget lies wholly inside the view, give or take a pixel, and is not
    // clipped. For example, a view at y 100 and 500 high in a 720 pixel window has its top at 720
    // - 600 = 120 in the record's terms.
    const auto focusInView = [&] {
        const desktop::DrawnWidget* w = FocusedWidget();
        if (!w) return false;
        // The record is from the top-left corner; the view's rectangle from the bottom-left one.
        const float top = static_cast<float>(record().height) - (view.y + view.height);
        return w->rect.y >= top - 1 && w->rect.y + w->rect.height <= top + view.height + 1 && !w->clipped;
    };
    EXPECT_EQ(Focused(), "AdminRow") << "the list's first row, not Back";
    const float top = rowsTop();
    ASSERT_GT(ScreenRectOf("AdminRows").height, 2 * view.height) << "a list longer than its view";

    Key(SDLK_PAGEDOWN);
    EXPECT_NEAR(rowsTop() - top, 0.9f * view.height, 2.0f) << "a page, less a tenth";
    EXPECT_EQ(Focused(), "AdminRow");
    EXPECT_TRUE(focusInView());
    PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    // Measured from the start, two pages add up to 0.9 + 0.9 = 1.8 views, and the tolerance
    // doubles with them.
    EXPECT_NEAR(rowsTop() - top, 1.8f * view.height, 4.0f);
    EXPECT_TRUE(focusInView());
    CheckScreen("admin-list-focus");
    // The arrows walk on along the rows, and the view follows them to the end.
    for (int i = 0; i < 60; ++i) {
        // Odd steps use the arrow and even ones the d-pad, so both devices must carry on from the
        // same focus. Sixty steps are more than the forty rows added above.
        if (i % 2)
            Key(SDLK_DOWN);
        else
            PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        ASSERT_TRUE(focusInView()) << i;
    }
    const engine::Rect rows = ScreenRectOf("AdminRows");
    // y is the lower edge here, so the two agree once the bottom of the list rests on the bottom
    // of the view.
    EXPECT_NEAR(rows.y, view.y, 1.0f) << "the list's end in view";
    // Nine pages back, up to 8.1 views in all. A press with less than a page left has to stop at
    // the top, or the check after them fails.
    Key(SDLK_PAGEUP);
    Key(SDLK_PAGEUP);
    PadButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    for (int i = 0; i < 6; ++i) Key(SDLK_PAGEUP);
    EXPECT_NEAR(rowsTop(), top, 1.0f) << "back at the top";
    EXPECT_TRUE(focusInView());
}

// After the administrator has left, the password is not waiting in its field for the next visitor.
TEST_F(MenuNavigationTest, AfterALoginAndLeavingOkWithAnEmptyFieldDoesNotEnter) {
    if (IsSkipped()) return;
    LogIn();
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(Active(icefloe::names::MainMenu));
    // Leaving by key put the focus on Play, so a single Down reaches Scores.
    Key(SDLK_DOWN);
    ASSERT_EQ(Focused(), icefloe::names::ScoresBtn);
    Key(SDLK_RETURN);
    for (int i = 0; i < 12 && Focused() != icefloe::names::AdminBtn; ++i) Key(SDLK_TAB);
    Key(SDLK_RETURN);
    ASSERT_TRUE(Active(icefloe::names::PwdPopup));
    // A null pointer means the text was not drawn at all, which counts as empty too.
    const desktop::DrawnWidget* shown = Drawn("InputPasswordTxt");
    EXPECT_TRUE(!shown || shown->text.empty()) << "the field shows nothing typed";
    // Tab passes over the field without opening it for typing, as Enter would, so it stays empty
    // when Ok is pressed.
    Key(SDLK_TAB);
    ASSERT_EQ(Focused(), icefloe::names::OkBtn);
    Key(SDLK_RETURN);
    EXPECT_FALSE(Active(icefloe::names::AdminViewPanel));
    EXPECT_TRUE(Active("ErrorPanel"));
}

TEST_F(MenuNavigationTest, InALevelTheKeysSteerUntilTheGameIsPaused) {
    if (IsSkipped()) return;
    engine().scenes().LoadScene(1);
    ASSERT_TRUE(FramesUntil([] { return Active(icefloe::names::PauseBtn); }, 200, 1.0f / 20));
    // Press and release are sent as separate events with two frames between them, so that the tilt
    // is read while the key is held.
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_DOWN;
    down.key.keysym.scancode = SDL_SCANCODE_DOWN;
    session().HandleEvent(down, engine());
    Frames(2);
    EXPECT_TRUE(session().input().tilt().active()) << "the arrows steer the walrus";
    EXPECT_EQ(Focused(), "");
    // Only the type changes, so the release names the same key as the press. It has to come before
    // the pause, where the same arrow is to move the focus.
    down.type = SDL_KEYUP;
    session().HandleEvent(down, engine());
    Frames(30);
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(Active(icefloe::names::PausePanel));
    Key(SDLK_DOWN);
    ASSERT_EQ(Focused(), icefloe::names::ResumeBtn) << "the first key lands on Resume";
    Key(SDLK_RETURN);
    EXPECT_FALSE(Active(icefloe::names::PausePanel));
    // A closed panel alone would not prove that play goes on; the clock must run at full speed
    // again as well.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

class WelcomeTest : public GameWindowTest {};

TEST_F(WelcomeTest, TheFirstKeyIsOnLetsGoNotOnTheToggle) {
    Open(1280, 720);
    // A skip raised inside Open ends only Open, so the test body has to return by itself.
    if (IsSkipped()) return;
    ASSERT_TRUE(Active(icefloe::names::FirstRunPanel));
    Key(SDLK_TAB);
    // Looks through the record directly, as FocusedWidget belongs to the other fixture. The
    // pointer is read before the next key redraws the window.
    const desktop::DrawnWidget* ring = nullptr;
    for (const auto& w : record().widgets)
        if (w.focused) ring = &w;
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->object, icefloe::names::FirstRunOkBtn);
    Key(SDLK_RETURN);
    EXPECT_FALSE(Active(icefloe::names::FirstRunPanel));
}

class PortraitTest : public GameWindowTest {};

TEST_F(PortraitTest, AnUprightWindowShowsTheWholeWelcomeAndMenu) {
    Open(600, 1000);
    if (IsSkipped()) return;
    ASSERT_TRUE(Active(icefloe::names::FirstRunPanel));
    CheckScreen("portrait-welcome");
    // The welcome has to be closed before the menu's picture is checked, and the click shows that
    // its button can be hit in the upright layout.
    Click(icefloe::names::FirstRunOkBtn);
    CheckScreen("portrait-main-menu");
}

}  // namespace
