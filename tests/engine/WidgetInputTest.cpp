// The player's hands on the widgets without a window: presses, drags of a list, the focus on the
// keys, sliders and choosers stepped by them, the back key and the typing into fields, handed to the
// engine's widget input as a backend hands them on, on a small canvas built here.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Chooser.h"
#include "engine/GameObject.h"
#include "engine/TextEdit.h"
#include "engine/UI.h"
#include "engine/UiInput.h"
#include "engine/UiLayout.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;
using ui::NavKey;

headless::HeadlessGame::Options TwoPixelsAUnit() {
    headless::HeadlessGame::Options options;
    options.width = 1920;
    options.height = 1080;
    options.density = 2;
    return options;
}

// A screen of 960 x 540 window units drawn at two pixels a unit, as a dense laptop screen is.
class WidgetHandsTest : public testing_support::GameTest {
  protected:
    WidgetHandsTest() : GameTest(TwoPixelsAUnit()) {
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>().Stretch();
        canvas->AddComponent<engine::Canvas>();
        screen = &Panel(*canvas, "Screen", {0.1f, 0.2f, 0.3f, 1});
    }
    ~WidgetHandsTest() override { ui::SetFocus(nullptr); }

    static GameObject& Panel(GameObject& parent, const std::string& name, engine::Color color) {
        GameObject& o = GameObject::Create(name, &parent);
        o.AddComponent<engine::RectTransform>().Stretch();
        o.AddComponent<engine::Image>().color = color;
        return o;
    }
    static GameObject& Place(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
        GameObject& o = GameObject::Create(name, &parent);
        o.AddComponent<engine::RectTransform>().At(position, size);
        o.AddComponent<engine::Image>().color = {0.3f, 0.5f, 0.8f, 1};
        return o;
    }
    engine::Button& AddButton(GameObject& parent, const std::string& name, Vector2 position,
                              Vector2 size = {300, 100}) {
        auto& button = Place(parent, name, position, size).AddComponent<engine::Button>();
        button.onClick.AddListener([this, name] { clicks.push_back(name); });
        return button;
    }
    engine::InputField& AddField(GameObject& parent, const std::string& name, Vector2 position, int limit) {
        GameObject& o = Place(parent, name, position, {600, 100});
        GameObject& shown = GameObject::Create(name + "Text", &o);
        shown.AddComponent<engine::RectTransform>().Stretch();
        auto& field = o.AddComponent<engine::InputField>();
        field.textComponent = &shown.AddComponent<engine::Text>();
        field.characterLimit = limit;
        field.onEndEdit.AddListener([this](const std::string& text) { ended.push_back(text); });
        return field;
    }

    // One frame as a backend runs it: the widget actions of the last frame, the game's frame, then
    // the layout that takes what the player did meanwhile.
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            input.RunActions();
            Step();
            cover = input.Update(surface);
        }
    }
    bool Laid(const std::string& name) const {
        for (const ui::Node& node : input.nodes())
            if (node.object->name() == name) return true;
        return false;
    }
    // The middle of a widget on the screen, in drawn pixels.
    Vector2 At(const std::string& name) const {
        for (const ui::Node& node : input.nodes())
            if (node.object->name() == name)
                return {node.rect.x + node.rect.width * 0.5f, node.rect.y + node.rect.height * 0.5f};
        ADD_FAILURE() << name << " is not laid out";
        return {-1, -1};
    }
    void Click(Vector2 at) {
        input.PointerDown(0, at);
        Frame();
        input.PointerUp(0, at);
        Frame(2);
    }
    void Key(NavKey key) {
        input.Navigate(key);
        Frame(2);
    }
    static std::string Focused() {
        const engine::Selectable* f = ui::Focused();
        return f ? f->gameObject().name() : "";
    }

    const ui::Surface surface{960, 540, 1920, 1080};
    ui::WidgetInput input;
    std::optional<engine::Color> cover;
    GameObject* canvas = nullptr;
    GameObject* screen = nullptr;
    std::vector<std::string> clicks;
    std::vector<std::string> ended;
};

TEST_F(WidgetHandsTest, APressLetGoOverTheButtonItBeganOnPressesIt) {
    AddButton(*screen, "Play", {0, 100});
    AddButton(*screen, "Quit", {0, -100});
    Frame();
    const Vector2 play = At("Play"), quit = At("Quit"), beside{100, 100};
    struct Case {
        const char* name;
        Vector2 down;
        std::vector<Vector2> moves;
        Vector2 up;
        std::vector<std::string> clicked;
    } cases[] = {
        {"down and up on the button", play, {}, play, {"Play"}},
        {"slid off onto another button", play, {quit}, quit, {}},
        {"begun beside it", beside, {play}, play, {}},
        {"slid off and back", play, {quit, play}, play, {"Play"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        input.PointerDown(0, c.down);
        Frame();
        for (const Vector2& at : c.moves) {
            input.PointerMove(0, at);
            Frame();
        }
        input.PointerUp(0, c.up);
        Frame(2);
        EXPECT_EQ(clicks, c.clicked);
    }
    EXPECT_TRUE(input.CapturesPoint(play));
    EXPECT_TRUE(input.CapturesPoint(beside)) << "the screen's panel takes the presses that land on it";

    // While one finger holds a press, a second one presses nothing.
    clicks.clear();
    input.PointerDown(0, beside);
    Frame();
    input.PointerDown(1, play);
    Frame();
    input.PointerUp(1, play);
    input.PointerUp(0, beside);
    Frame(2);
    EXPECT_TRUE(clicks.empty());
}

// A list of twenty rows in a view that shows four: a press on a row that moves past the drag
// distance (eight window units, sixteen pixels here) scrolls the list and presses nothing.
TEST_F(WidgetHandsTest, APressMovedPastTheDragDistanceScrollsTheListInsteadOfPressingTheRow) {
    GameObject& view = Place(*screen, "List", {0, 0}, {800, 480});
    GameObject& rows = GameObject::Create("Rows", &view);
    rows.AddComponent<engine::RectTransform>().Anchor({0, 1}, {1, 1}).pivot = {0.5f, 1};
    auto& layout = rows.AddComponent<engine::LayoutGroup>();
    layout.expandChildren = true;
    layout.fitContent = true;
    for (int i = 0; i < 20; ++i) AddButton(rows, "Row" + std::to_string(i), {0, 0}, {700, 110});
    auto& list = view.AddComponent<engine::ScrollView>();
    list.content = &rows;
    Frame(2);
    ASSERT_GT(list.Overflow().y, 480.0f);

    struct Case {
        float pixels;  // how far the finger moves up before it lets go
        bool pressed;
    } cases[] = {{0, true}, {12, true}, {20, false}, {120, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        list.SetNormalizedPosition({0, 1});
        Frame();
        clicks.clear();
        const Vector2 from = At("Row1");
        input.PointerDown(0, from, true);
        Frame();
        for (int step = 1; step <= 4; ++step) {
            input.PointerMove(0, {from.x, from.y + c.pixels * static_cast<float>(step) / 4}, true);
            Frame();
        }
        input.PointerUp(0, {from.x, from.y + c.pixels}, true);
        Frame(2);
        EXPECT_EQ(!clicks.empty(), c.pressed);
        const float scrolled = (1.0f - list.normalizedPosition.y) * list.Overflow().y;
        if (c.pressed) {
            EXPECT_EQ(clicks, std::vector<std::string>{"Row1"});
            EXPECT_FLOAT_EQ(scrolled, 0.0f);
        } else {
            // The rows follow the finger, from where it first went down (one canvas unit is a pixel).
            EXPECT_NEAR(scrolled, c.pixels, 1.0f);
        }
    }
}

TEST_F(WidgetHandsTest, WhatAnOpaquePanelHidesIsNeitherPressedNorFocused) {
    AddButton(*screen, "Play", {0, 0});
    Frame();
    const Vector2 play = At("Play");
    GameObject& popup = Panel(*canvas, "Popup", {0.05f, 0.05f, 0.1f, 1});
    AddButton(popup, "Ok", {0, -300});
    Frame();
    ASSERT_TRUE(cover.has_value());
    EXPECT_NEAR(cover->b, 0.1f, 1e-4f);
    EXPECT_FALSE(Laid("Play"));

    Click(play);
    EXPECT_TRUE(clicks.empty());
    for (int i = 0; i < 3; ++i) {
        Key(NavKey::Next);
        EXPECT_EQ(Focused(), "Ok");
    }

    // A panel one can see through hides nothing: the screen under it is the last that covers all.
    popup.GetComponent<engine::Image>()->color.a = 0.5f;
    Frame();
    ASSERT_TRUE(cover.has_value());
    EXPECT_NEAR(cover->b, 0.3f, 1e-4f);
    EXPECT_TRUE(Laid("Play"));
    popup.SetActive(false);
    Frame();
    Click(play);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

// A settings screen in small: a back button in the corner, three rows down the middle.
TEST_F(WidgetHandsTest, TheKeysWalkTheFocusInReadingOrderAndWrapRound) {
    AddButton(*screen, "Back", {-700, 400}, {200, 100});
    AddButton(*screen, "Sound", {0, 200});
    AddButton(*screen, "Music", {0, 0});
    AddButton(*screen, "Credits", {0, -200}).gameObject().AddComponent<engine::MainAction>();
    Frame();
    EXPECT_TRUE(input.navigating());
    EXPECT_FALSE(input.showsFocus()) << "no focus shows until the keys are used";

    // The first key of a screen lands on its main action, whatever key it is.
    Key(NavKey::Up);
    EXPECT_EQ(Focused(), "Credits");
    EXPECT_TRUE(input.showsFocus());
    const std::pair<NavKey, const char*> walk[] = {
        {NavKey::Next, "Back"},     {NavKey::Next, "Sound"},       {NavKey::Next, "Music"},
        {NavKey::Next, "Credits"},  {NavKey::Previous, "Music"},   {NavKey::Up, "Sound"},
        {NavKey::Previous, "Back"}, {NavKey::Previous, "Credits"}, {NavKey::Down, "Credits"},
    };
    for (const auto& [key, expected] : walk) {
        Key(key);
        EXPECT_EQ(Focused(), expected) << "after key " << static_cast<int>(key);
    }
    Key(NavKey::Submit);
    EXPECT_EQ(clicks, std::vector<std::string>{"Credits"});

    // A mouse moving over the screen hides the focus again.
    input.PointerMove(0, {10, 10});
    Frame();
    EXPECT_FALSE(input.showsFocus());
}

// Over a level's world there is no screen to walk: only Tab, Shift+Tab and Enter reach the widgets.
TEST_F(WidgetHandsTest, WithNoScreenUpTheArrowsAreNotTheWidgets) {
    screen->SetActive(false);
    AddButton(*canvas, "Pause", {800, 450}, {120, 120});
    Frame();
    EXPECT_FALSE(input.navigating());
    Key(NavKey::Down);
    EXPECT_EQ(Focused(), "");
    EXPECT_FALSE(input.showsFocus());
}

TEST_F(WidgetHandsTest, TheKeysStepAFocusedSliderAndChooser) {
    GameObject& volume = Place(*screen, "Volume", {0, 200}, {600, 80});
    auto& slider = volume.AddComponent<engine::Slider>();
    slider.SetValue(0.5f);
    GameObject& quality = GameObject::Create("Quality", screen);
    quality.AddComponent<engine::RectTransform>().At({0, -100}, {800, 100});
    auto& chooser = quality.AddComponent<engine::Chooser>();
    chooser.options = {"Low", "Medium", "High"};
    chooser.previous = &AddButton(quality, "Lower", {-300, 0}, {150, 100});
    chooser.next = &AddButton(quality, "Higher", {300, 0}, {150, 100});
    chooser.Wire();
    chooser.SetIndexWithoutNotify(1);
    Frame();

    ui::SetFocus(&slider);
    Key(NavKey::Right);
    EXPECT_NEAR(slider.value(), 0.6f, 1e-5f) << "a tenth of the range a key";
    Key(NavKey::Left);
    Key(NavKey::Left);
    EXPECT_NEAR(slider.value(), 0.4f, 1e-5f);
    EXPECT_EQ(Focused(), "Volume") << "left and right are the slider's, not the focus's";
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    slider.SetValue(4);
    Key(NavKey::Right);
    EXPECT_FLOAT_EQ(slider.value(), 5.0f) << "whole numbers go one a key";

    ui::SetFocus(chooser.previous.get());
    const std::pair<NavKey, const char*> steps[] = {
        {NavKey::Right, "High"}, {NavKey::Right, "Low"}, {NavKey::Left, "High"}, {NavKey::Left, "Medium"}};
    for (const auto& [key, value] : steps) {
        Key(key);
        EXPECT_EQ(chooser.value(), value);
        EXPECT_EQ(Focused(), "Lower") << "the focus stays where it is";
    }
    EXPECT_TRUE(clicks.empty()) << "stepping is no press of its buttons";
}

TEST_F(WidgetHandsTest, ABackKeyEndsTheTypingAndOnlyThenIsTheWidgets) {
    auto& field = AddField(*screen, "Name", {0, 0}, 12);
    Frame();
    EXPECT_FALSE(input.Back()) << "with nothing typed into, the back key is the game's";
    Click(At("Name"));
    ASSERT_EQ(input.editing(), &field);
    EXPECT_TRUE(field.isFocused);
    EXPECT_TRUE(input.wantsKeyboard());
    input.Type("Ann");
    EXPECT_TRUE(input.Back());
    Frame(2);
    EXPECT_EQ(input.editing(), nullptr);
    EXPECT_FALSE(field.isFocused);
    EXPECT_EQ(ended, std::vector<std::string>{"Ann"});
    EXPECT_EQ(field.text(), "Ann");
    EXPECT_FALSE(input.Back());
}

// A sequence of edits on a field's text: "<" and ">" move the caret, "[" and "]" go to the start and
// the end, "B" is backspace, "D" delete; anything in quotes is typed.
struct EditCase {
    const char* name;
    const char* start;
    int limit;
    std::vector<std::string> edits;
    const char* text;
    int caret;
};

void Apply(engine::TextEdit& edit, const std::string& step) {
    if (step == "<") return void(edit.Left());
    if (step == ">") return void(edit.Right());
    if (step == "[") return void(edit.Home());
    if (step == "]") return void(edit.End());
    if (step == "B") return void(edit.Backspace());
    if (step == "D") return void(edit.Delete());
    edit.Insert(step.substr(1, step.size() - 2));
}

TEST(TextEditTest, EditsGoALetterAtATimeInAnyScriptWithinTheLimit) {
    const EditCase cases[] = {
        {"typed at the end", "Wal", 0, {"'rus'"}, "Walrus", 6},
        {"typed at the caret", "Wrus", 0, {"[", ">", "'al'"}, "Walrus", 3},
        {"backspace over a two-byte letter", "Åse", 0, {"[", ">", "B"}, "se", 0},
        {"backspace over a three-byte letter", "東京", 0, {"B"}, "東", 1},
        {"backspace over a four-byte letter", "a😀b", 0, {"<", "B"}, "ab", 1},
        {"delete before a multi-byte letter", "aßc", 0, {"[", ">", "D"}, "ac", 1},
        {"the limit cuts what is typed", "Walru", 6, {"'s!!'"}, "Walrus", 6},
        {"the limit counts letters, not bytes", "ab", 4, {"'ÅÆØ'"}, "abÅÆ", 4},
        {"a full field takes nothing", "Wal", 3, {"[", "'x'"}, "Wal", 0},
        {"left past the start stays there", "ab", 0, {"<", "<", "<", "'x'"}, "xab", 1},
        {"right past the end stays there", "ab", 0, {"[", ">", ">", ">", "'x'"}, "abx", 3},
        {"backspace at the start and delete at the end do nothing", "ab", 0, {"[", "B", "]", "D"}, "ab", 2},
        {"control characters and bidi overrides are not taken", "", 0, {"'a\nb\u202Ec\td'"}, "abcd", 4},
        {"a broken byte is one replacement letter", "", 0, {"'a\xC3'"}, "a\xEF\xBF\xBD", 2},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TextEdit edit(c.start, c.limit);
        for (const std::string& step : c.edits) Apply(edit, step);
        EXPECT_EQ(edit.text(), c.text);
        EXPECT_EQ(edit.caret(), c.caret);
    }
    engine::TextEdit address("", 0, false);
    address.Insert("ann @ice.no");
    EXPECT_EQ(address.text(), "ann@ice.no") << "an e-mail address takes no blanks";
}

TEST_F(WidgetHandsTest, WhatIsTypedGoesIntoTheFieldAtTheCaret) {
    auto& field = AddField(*screen, "Name", {0, 100}, 6);
    AddButton(*screen, "Save", {0, -150});
    field.SetText("Wrus");
    Frame();
    input.Type("ignored");  // no field is typed into yet
    Click(At("Name"));
    EXPECT_EQ(input.edit().caret(), 4) << "the typing starts at the end of what the field holds";
    input.Edit(ui::EditKey::Home);
    input.Edit(ui::EditKey::Right);
    input.Type("al");
    input.Edit(ui::EditKey::End);
    input.Type("!!!");
    Frame(2);
    EXPECT_EQ(field.text(), "Walrus") << "the field holds six letters";
    EXPECT_EQ(input.edit().caret(), 6);
    EXPECT_TRUE(ended.empty());

    // Tab finishes the field and goes on to the next widget.
    Key(NavKey::Next);
    EXPECT_EQ(input.editing(), nullptr);
    EXPECT_EQ(ended, std::vector<std::string>{"Walrus"});
    EXPECT_EQ(Focused(), "Save");
}

// A phone's keyboard, as the page's input element reports to the widgets.
class PhoneKeyboard final : public ui::TextEntry {
  public:
    Typed pending;
    int hides = 0;
    Typed Take(const engine::InputField&) override { return std::exchange(pending, {}); }
    void Hide() override { ++hides; }
};

TEST_F(WidgetHandsTest, TheSystemsEntryTypesInsteadOfTheKeys) {
    PhoneKeyboard keyboard;
    input.SetTextEntry(&keyboard);
    auto& name = AddField(*screen, "Name", {0, 150}, 5);
    auto& email = AddField(*screen, "Email", {0, -150}, 30);
    Frame();
    EXPECT_EQ(input.FieldAt(At("Name")), &name);
    EXPECT_EQ(input.FieldAt({100, 100}), nullptr);
    Click(At("Name"));
    ASSERT_EQ(input.editing(), &name);

    keyboard.pending.text = "Walrus!";
    keyboard.pending.caret = 3;
    Frame(2);
    EXPECT_EQ(name.text(), "Walru") << "the field holds five letters";
    EXPECT_EQ(input.edit().caret(), 3);
    input.Type("xyz");
    input.Edit(ui::EditKey::Backspace);
    Frame(2);
    EXPECT_EQ(name.text(), "Walru") << "keys that reach the window while the keyboard types change nothing";

    // What the keyboard holds when a press moves the typing elsewhere is the field's.
    keyboard.pending.text = "Wally";
    Click(At("Email"));
    EXPECT_EQ(ended, std::vector<std::string>{"Wally"});
    EXPECT_EQ(input.editing(), &email);
    EXPECT_GE(keyboard.hides, 1);

    // The keyboard's Tab goes on to the next widget; its "done" just ends the typing.
    keyboard.pending.end = ui::TextEntry::End::Previous;
    Frame(2);
    EXPECT_EQ(input.editing(), nullptr);
    EXPECT_EQ(Focused(), "Name");
    EXPECT_TRUE(input.showsFocus());
    Click(At("Email"));
    keyboard.pending.end = ui::TextEntry::End::Done;
    Frame(2);
    EXPECT_EQ(input.editing(), nullptr);
    EXPECT_FALSE(email.isFocused);
}

TEST(SurfaceTest, WindowUnitsAndFingersBecomeDrawnPixelsFromTheBottomLeft) {
    // A phone held sideways, three pixels a unit.
    const ui::Surface phone{844, 390, 2532, 1170};
    const std::pair<Vector2, Vector2> points[] = {
        {{0, 0}, {0, 1170}}, {{844, 390}, {2532, 0}}, {{100, 30}, {300, 1080}}};
    for (const auto& [unit, pixel] : points) {
        const Vector2 mapped = phone.ToPixel(unit), shared = phone.ShareToPixel({unit.x / 844, unit.y / 390});
        EXPECT_NEAR(mapped.x, pixel.x, 1e-3f);
        EXPECT_NEAR(mapped.y, pixel.y, 1e-3f);
        EXPECT_NEAR(shared.x, pixel.x, 1e-2f);
        EXPECT_NEAR(shared.y, pixel.y, 1e-2f);
    }
    EXPECT_NEAR(phone.UnitsPerPixel().x, 1.0f / 3, 1e-6f);
    EXPECT_NEAR(phone.UnitsPerPixel().y, 1.0f / 3, 1e-6f);
    // A window that has no size yet maps without dividing by nothing.
    const ui::Surface none{0, 0, 0, 0};
    EXPECT_EQ(none.ToPixel({3, 4}), (Vector2{0, 0}));
}

}  // namespace
