// The player's hands on the desktop: clicks go to the widget under them and are then no touch of
// the game; everything else is the game's touches, keys and tilt; leaving the window pauses.
#include <SDL.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "SessionFixture.h"
#include "app/desktop/DesktopGame.h"
#include "backend/gl/SystemTextEntry.h"
#include "content/Ui.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"

namespace {

using desktop_testing::SessionTest;
using engine::GameObject;
using engine::Input;
using engine::Touch;
using engine::TouchPhase;

// Records the game's touches and keys, frame by frame.
class Probe : public engine::Component {
  public:
    // A held touch adds an entry in each frame, so front() is the first thing the game saw of a
    // press and back() the latest.
    std::vector<Touch> touches;
    int spaceDowns = 0;
    bool spaceHeld = false;
    void Update() override {
        for (int i = 0; i < Input::touchCount(); ++i) touches.push_back(Input::GetTouch(i));
        if (Input::GetKeyDown(engine::KeyCode::Space)) ++spaceDowns;
        spaceHeld = Input::GetKey(engine::KeyCode::Space);
    }
};

class WidgetInputTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped()) return;
        probe = &GameObject::Create("Probe").AddComponent<Probe>();
        canvas = &content::ui::MakeCanvas("Canvas");
    }
    // Canvas units (origin at the centre) to window coordinates (origin top-left), at the scale the
    // window has (a small one keeps its controls a finger wide).
    static int X(float units) { return kWidth / 2 + static_cast<int>(units * engine::CanvasScale()); }
    static int Y(float units) { return kHeight / 2 - static_cast<int>(units * engine::CanvasScale()); }
    void Click(int x, int y) {
        Move(x, y);
        Frame();
        Button(x, y, true);
        Frame();
        Button(x, y, false);
        Frame(2);
    }

    // Both belong to the engine's objects and are gone after TearDown; they stay null in a skipped
    // test.
    Probe* probe = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(WidgetInputTest, AClickOnAButtonGoesToTheButtonAndIsNoTouch) {
    int clicks = 0;
    content::ui::MakeButton(*canvas, "PlayBtn", "Play", {{0.5f, 0.5f}, {0, 0}, {480, 120}},
                            [&] { ++clicks; });
    // The point is (320, 180), the centre of the window. The button's 480 by 120 units cover 160
    // by 40 pixels around it.
    Click(X(0), Y(0));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(probe->touches.empty());
}

TEST_F(WidgetInputTest, APressBesideTheWidgetsIsATouchInPixelsFromTheBottomLeft) {
    int clicks = 0;
    content::ui::MakeButton(*canvas, "PlayBtn", "Play", {{0.5f, 0.5f}, {0, 0}, {480, 120}},
                            [&] { ++clicks; });
    // The button spans x from 240 to 400, so x = 40 is well beside it. A touch counts y from the
    // bottom edge: window y 30 becomes 360 - 30 = 330.
    Move(40, 30);
    Frame();
    Button(40, 30, true);
    Frame();
    ASSERT_FALSE(probe->touches.empty());
    EXPECT_EQ(probe->touches.front().phase, TouchPhase::Began);
    EXPECT_EQ(probe->touches.front().position, (engine::Vector2{40, kHeight - 30}));
    Move(60, 30);
    Frame();
    EXPECT_EQ(probe->touches.back().phase, TouchPhase::Moved);
    Button(60, 30, false);
    Frame();
    EXPECT_EQ(probe->touches.back().phase, TouchPhase::Ended);
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetInputTest, AClickShorterThanAFrameStillLands) {
    int clicks = 0;
    content::ui::MakeButton(*canvas, "PlayBtn", "Play", {{0.5f, 0.5f}, {0, 0}, {480, 120}},
                            [&] { ++clicks; });
    Frame();
    Move(X(0), Y(0));
    Button(X(0), Y(0), true);
    // Press and release are both handed over before a frame runs. A session that looked only at
    // the button's state at each frame would miss the click.
    Button(X(0), Y(0), false);
    Frame(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetInputTest, LettingGoAwayFromTheButtonIsNoClick) {
    int clicks = 0;
    content::ui::MakeButton(*canvas, "PlayBtn", "Play", {{0.5f, 0.5f}, {0, 0}, {480, 120}},
                            [&] { ++clicks; });
    Move(X(0), Y(0));
    Frame();
    Button(X(0), Y(0), true);
    Frame();
    // The pointer leaves while the button is still held. The press stays with the widget it began
    // on, so neither the move nor the release out here becomes a touch.
    Move(10, 10);
    Frame();
    Button(10, 10, false);
    Frame(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(probe->touches.empty()) << "the press began on the button";
}

TEST_F(WidgetInputTest, AButtonThatCannotBeUsedStillTakesThePress) {
    int clicks = 0;
    auto& button = content::ui::MakeButton(*canvas, "PlayBtn", "Play", {{0.5f, 0.5f}, {0, 0}, {480, 120}},
                                           [&] { ++clicks; });
    button.SetInteractable(false);
    // Being unusable stops the callback but not the hit: the press is swallowed, so that a
    // greyed-out button does not let the game react beneath it.
    Click(X(0), Y(0));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(probe->touches.empty());
    // A group that lets presses through does not take them.
    button.gameObject().AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    // With blocksRaycasts off, the same click at the same point reaches the game.
    Click(X(0), Y(0));
    EXPECT_FALSE(probe->touches.empty());
}

TEST_F(WidgetInputTest, SlidersFollowTheDragAndTogglesFlip) {
    auto& slider = content::ui::MakeSlider(*canvas, "VolumeSlider", {{0.5f, 0.5f}, {0, 200}, {600, 60}});
    std::vector<float> values;
    slider.onValueChanged.AddListener([&](float v) { values.push_back(v); });
    auto& toggle = content::ui::MakeToggle(*canvas, "RememberToggle", "Remember me",
                                           {{0.5f, 0.5f}, {0, -200}, {600, 80}});
    // The slider is 600 units wide and centred, so it runs from -300 to 300. Dragging to 150 gives
    // (150 + 300) / 600 = 0.75; the tolerance leaves room for whole pixels.
    Move(X(-150), Y(200));
    Frame();
    Button(X(-150), Y(200), true);
    Frame();
    Move(X(150), Y(200));
    Frame();
    Button(X(150), Y(200), false);
    Frame(2);
    EXPECT_NEAR(slider.value(), 0.75f, 0.02f);
    EXPECT_FALSE(values.empty());

    // The toggle also runs from -300 to 300, so both clicks land on it, one on either side of its
    // centre.
    Click(X(100), Y(-200));
    EXPECT_TRUE(toggle.isOn());
    Click(X(-100), Y(-200));
    EXPECT_FALSE(toggle.isOn());
    EXPECT_TRUE(probe->touches.empty());
}

TEST_F(WidgetInputTest, TextFieldsTakeTheTypingAndTheKeys) {
    auto& field =
        content::ui::MakeInputField(*canvas, "NameField", "Your name", {{0.5f, 0.5f}, {0, 0}, {600, 100}}, 5);
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });
    Click(X(0), Y(0));
    EXPECT_TRUE(field.isFocused);
    // Text arrives only through text events; the key event for space that follows carries no
    // characters. Seven characters are typed and the limit of 5 keeps the first five.
    Type("Walrus!");
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    Frame(2);
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
    Frame(2);
    EXPECT_EQ(field.text(), "Walru") << "the field holds five characters";
    EXPECT_EQ(probe->spaceDowns, 0) << "keys typed into the field are not the game's";
    // Return ends the edit, reports the text once and gives up the focus. Only after that does
    // space count as the game's key again, as the last check shows.
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    Frame();
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
    Frame(2);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], "Walru");
    EXPECT_FALSE(field.isFocused);
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    Frame();
    EXPECT_EQ(probe->spaceDowns, 1);
}

// A system's own text entry (a phone's keyboard through the page's input element), as the painter
// uses it: shown over the field being typed into, told what the player typed and how they ended.
class RecordingEntry final : public desktop::SystemTextEntry {
  public:
    std::vector<Field> shown;
    int hides = 0;
    uint64_t pendingId = 0;
    Typed pending;
    void Show(const Field& field) override { shown.push_back(field); }
    void Hide() override { ++hides; }
    Typed Take(uint64_t id) override {
        if (id != pendingId) return {};
        return std::exchange(pending, {});
    }
    void Send(const std::string& text, int caret) {
        pendingId = shown.back().id;
        pending.text = text;
        pending.caret = caret;
    }
    void End(End how) {
        pendingId = shown.back().id;
        pending.end = how;
    }
};

TEST_F(WidgetInputTest, ASystemsTextEntryTakesTheTypingOfTheFieldItIsLaidOver) {
    RecordingEntry entry;
    session().painter().SetSystemTextEntry(&entry);
    auto& name = content::ui::MakeInputField(*canvas, "NameField", "Your name",
                                             {{0.5f, 0.5f}, {0, 150}, {600, 100}}, 5);
    auto& email = content::ui::MakeInputField(*canvas, "EmailField", "E-mail",
                                              {{0.5f, 0.5f}, {0, -150}, {600, 100}}, 30);
    email.contentType = engine::ContentType::EmailAddress;
    std::vector<std::string> ended;
    name.onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });
    Frame();
    // Where a press would start typing, the painter says so before the frame that takes the press.
    EXPECT_EQ(session().painter().FieldAt({static_cast<float>(X(0)), static_cast<float>(kHeight - Y(150))}),
              &name);
    EXPECT_EQ(session().painter().FieldAt({static_cast<float>(X(0)), static_cast<float>(kHeight - Y(0))}),
              nullptr);

    Click(X(0), Y(150));
    ASSERT_FALSE(entry.shown.empty());
    const desktop::SystemTextEntry::Field field = entry.shown.back();  // a copy: the list grows
    EXPECT_EQ(field.characterLimit, 5);
    EXPECT_EQ(field.type, engine::ContentType::Standard);
    // Laid over the field: 600 x 100 canvas units at the window's scale, 150 above the middle.
    const float scale = engine::CanvasScale();
    EXPECT_NEAR(field.width, 600 * scale, 1.5);
    EXPECT_NEAR(field.height, 100 * scale, 1.5);
    EXPECT_NEAR(field.x, kWidth / 2 - 300 * scale, 1.5);
    EXPECT_NEAR(field.y, kHeight / 2 - (150 + 50) * scale, 1.5);
    EXPECT_GT(field.inset, 0);

    entry.Send("Walrus!", 3);  // the keyboard's words, more than the field holds
    Frame(2);
    EXPECT_EQ(name.text(), "Walru");
    Type("xyz");  // keys that reach the window while the entry has the typing change nothing
    Frame(2);
    EXPECT_EQ(name.text(), "Walru");

    // A press on the other field moves the typing there: the first ends, with what was typed.
    entry.Send("Wally", -1);
    Click(X(0), Y(-150));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], "Wally");
    EXPECT_TRUE(email.isFocused);
    EXPECT_EQ(entry.shown.back().type, engine::ContentType::EmailAddress);
    EXPECT_NE(entry.shown.back().id, field.id);

    // Enter on the keyboard ends the typing and the entry goes.
    const int hides = entry.hides;
    entry.End(desktop::SystemTextEntry::End::Done);
    Frame(2);
    EXPECT_FALSE(email.isFocused);
    EXPECT_GT(entry.hides, hides);
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    Frame();
    EXPECT_EQ(probe->spaceDowns, 1) << "the keys are the game's again";
}

// A list of buttons in a scroll view, as a finger uses it: a press that moves drags the list (and is
// no press of the row it began on), a press that stays is the row's.
TEST_F(WidgetInputTest, ADragThatBeginsOnARowScrollsTheListAndIsNoPress) {
    GameObject& screen = content::ui::MakeFullPanel(*canvas, "Screen", {0.1f, 0.2f, 0.3f, 1});
    GameObject& view =
        content::ui::MakePanel(screen, "List", {{0.5f, 0.5f}, {0, 0}, {1000, 500}}, {0, 0, 0, 1});
    GameObject& rows = GameObject::Create("Rows", &view);
    rows.AddComponent<engine::RectTransform>().Anchor({0, 1}, {1, 1}).pivot = {0.5f, 1};
    auto& layout = rows.AddComponent<engine::LayoutGroup>();
    layout.expandChildren = true;
    layout.fitContent = true;
    int clicks = 0;
    for (int i = 0; i < 20; ++i)
        content::ui::MakeButton(rows, "Row" + std::to_string(i), "Row " + std::to_string(i),
                                {{0.5f, 1}, {0, 0}, {900, 110}}, [&] { ++clicks; });
    auto& list = view.AddComponent<engine::ScrollView>();
    list.content = &rows;
    Frame(2);
    ASSERT_GT(list.Overflow().y, 500.0f);

    Move(X(0), Y(0));
    Frame();
    Button(X(0), Y(0), true);
    Frame();
    for (int step = 1; step <= 5; ++step) {
        Move(X(0), Y(40.0f * static_cast<float>(step)));
        Frame();
    }
    Button(X(0), Y(200), false);
    Frame(2);
    EXPECT_LT(list.normalizedPosition.y, 1.0f) << "dragged up, the list shows what lies further down";
    EXPECT_NEAR((1.0f - list.normalizedPosition.y) * list.Overflow().y, 200.0f, 20.0f)
        << "the rows follow the finger";
    EXPECT_EQ(clicks, 0) << "a drag is no press of the row it began on";
    Click(X(0), Y(0));
    EXPECT_EQ(clicks, 1) << "a press that stays is the row's";
    EXPECT_TRUE(probe->touches.empty());
}

TEST_F(WidgetInputTest, SpaceAndEscapeAreTheGamesKeys) {
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    Frame(3);
    EXPECT_EQ(probe->spaceDowns, 1) << "down once, however long it is held";
    EXPECT_TRUE(probe->spaceHeld);
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
    Frame();
    EXPECT_FALSE(probe->spaceHeld);
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    Frame();
    EXPECT_TRUE(Input::GetKey(engine::KeyCode::Escape));
}

TEST_F(WidgetInputTest, ArrowKeysTiltTheVirtualDevice) {
    Frame();
    EXPECT_EQ(Input::acceleration(), (engine::Vector3{0, 0, -1}));
    Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
    Key(SDLK_w, SDL_SCANCODE_W, true);
    Frame();
    SDL_Delay(300);  // the tilt eases in over real time
    Frame();
    const engine::Vector3 a = Input::acceleration();
    // W works like the up arrow. Two directions share one tilt: at 30 degrees each axis reads
    // sin(30) / sqrt(2), about 0.35, so 0.3 is passed only when the tilt is nearly complete.
    EXPECT_GT(a.x, 0.3f);
    EXPECT_GT(a.y, 0.3f);
    EXPECT_NEAR(a.magnitude(), 1.0f, 1e-4f);
}

TEST_F(WidgetInputTest, LeavingTheWindowPressesTheShownPauseButton) {
    desktop::PauseWhenLeft(session());
    int pauses = 0;
    auto& pause = content::ui::MakeButton(*canvas, "PauseBtn", "II", {{1, 1}, {-30, -20}, {110, 110}},
                                          [&] { ++pauses; });
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    Frame();
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // before the window ever had the focus: no leaving
    Frame();
    EXPECT_EQ(pauses, 0);
    // Gaining the focus first is what makes the next loss count as leaving. Both events come
    // before a frame runs, and still give exactly one pause.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame(2);
    EXPECT_EQ(pauses, 1);
    EXPECT_FALSE(probe->spaceHeld) << "keys held when the window was left are let go";
    pause.gameObject().SetActive(false);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame(2);
    EXPECT_EQ(pauses, 1) << "a hidden pause button is not pressed";
}

TEST_F(WidgetInputTest, TheOnScreenJoystickFollowsADrag) {
    GameObject& stick = GameObject::Create("Joystick", canvas);
    stick.AddComponent<engine::RectTransform>().Anchor({0, 0}, {0, 0}).At({150, 150}, {300, 300});
    auto& joystick = stick.AddComponent<engine::Joystick>();
    // Its centre is 150 units from the left and the bottom; its radius 150 units.
    const int r = static_cast<int>(std::lround(150 * engine::CanvasScale()));
    Move(r, kHeight - r);
    Frame();
    Button(r, kHeight - r, true);
    Frame();
    Move(2 * r, kHeight - r);
    Frame();
    EXPECT_NEAR(joystick.Horizontal(), 1.0f, 0.05f);
    EXPECT_NEAR(joystick.Vertical(), 0.0f, 0.05f);
    Button(2 * r, kHeight - r, false);
    Frame(2);
    EXPECT_EQ(joystick.Direction(), (engine::Vector2{0, 0}));
}

// A press in the text of a field puts the caret between the letters nearest it, where the typing goes.
TEST_F(WidgetInputTest, APressInAFieldsTextPutsTheCaretWhereItLands) {
    auto& field = content::ui::MakeInputField(*canvas, "NameField", "Your name",
                                              {{0.5f, 0.5f}, {0, 0}, {800, 100}}, 12);
    session().painter().SetRecording(true);
    // Four letters alike: the middle of the text is between the second and the third.
    field.SetText("MMMM");
    Frame(2);
    engine::Rect ink;
    for (const desktop::DrawnWidget& drawn : session().painter().record().widgets)
        if (drawn.text == "MMMM") ink = drawn.ink;
    ASSERT_GT(ink.width, 0) << "the field's text is drawn";
    const float unit = static_cast<float>(kWidth) / static_cast<float>(session().painter().record().width);
    const int y = static_cast<int>((ink.y + ink.height * 0.5f) * unit);
    struct Case {
        const char* name;
        float share;  // of the text's width, from its left
        const char* typed;
    } cases[] = {
        {"before the first letter", -0.02f, "XMMMM"},
        {"in the second letter, nearer its start", 0.3f, "MXMMM"},
        {"in the middle", 0.5f, "MMXMM"},
        {"after the last letter", 1.05f, "MMMMX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(X(0), Y(250));  // away from the field: its typing ends
        field.SetText("MMMM");
        Frame(2);
        Click(static_cast<int>((ink.x + ink.width * c.share) * unit), y);
        ASSERT_TRUE(field.isFocused);
        Type("X");
        Frame(2);
        EXPECT_EQ(field.text(), c.typed);
    }
}

}  // namespace
