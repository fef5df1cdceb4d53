// The keys' and the gamepad's focus: where it starts on a screen (its main action), how it walks the
// rows of a list that scrolls and keeps the focused row in view, and the page keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/UiLayout.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
namespace ui = engine::ui;
using ui::Direction;

engine::RectTransform& Place(GameObject& o, Vector2 anchor, Vector2 position, Vector2 size) {
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

class FocusTest : public testing_support::GameTest {
  protected:
    FocusTest() {
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>().Stretch();
        canvas->AddComponent<engine::Canvas>();
        screen = Panel(*canvas, "Screen");
    }
    // A panel over the whole of `parent`: what the widgets of a menu screen stand on.
    GameObject* Panel(GameObject& parent, const std::string& name) {
        GameObject& o = GameObject::Create(name, &parent);
        o.AddComponent<engine::RectTransform>().Stretch();
        o.AddComponent<engine::Image>().color = {0.1f, 0.2f, 0.3f, 1};
        return &o;
    }
    engine::Selectable& Add(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                            Vector2 size = {300, 110}) {
        GameObject& o = GameObject::Create(name, &parent);
        Place(o, anchor, position, size);
        return o.AddComponent<engine::Button>();
    }
    static std::string Focused() {
        const engine::Selectable* f = ui::Focused();
        return f ? f->gameObject().name() : "";
    }
    // One key, as the painter hands it on: on this frame's layout.
    static bool Move(Direction d) {
        std::vector<ui::Node> nodes = ui::Layout();
        return ui::MoveFocus(nodes, d);
    }
    static bool Cycle(bool backwards) {
        std::vector<ui::Node> nodes = ui::Layout();
        return ui::CycleFocus(nodes, backwards);
    }
    static bool Page(int pages) {
        std::vector<ui::Node> nodes = ui::Layout();
        return ui::ScrollPage(nodes, pages);
    }

    GameObject* canvas = nullptr;
    GameObject* screen = nullptr;
};

// A welcome of the kind the menu opens with: its back button in the corner and a toggle come first in
// reading order, its main action below them.
TEST_F(FocusTest, TheFirstKeyOnAScreenFocusesItsMainAction) {
    Add(*screen, "Back", {0, 1}, {160, -90}, {240, 100});
    GameObject& toggle = GameObject::Create("DontShow", screen);
    Place(toggle, {0.5f, 0.5f}, {0, 150}, {700, 100});
    toggle.AddComponent<engine::Toggle>();
    engine::Selectable& go = Add(*screen, "LetsGo", {0.5f, 0.5f}, {-200, -150});
    go.gameObject().AddComponent<engine::MainAction>();
    Add(*screen, "Other", {0.5f, 0.5f}, {200, -150});
    Step();

    const std::pair<const char*, std::function<bool()>> firstKeys[] = {
        {"down", [] { return Move(Direction::Down); }}, {"up", [] { return Move(Direction::Up); }},
        {"left", [] { return Move(Direction::Left); }}, {"right", [] { return Move(Direction::Right); }},
        {"tab", [] { return Cycle(false); }},           {"shift tab", [] { return Cycle(true); }},
    };
    for (const auto& [name, key] : firstKeys) {
        SCOPED_TRACE(name);
        ui::SetFocus(nullptr);
        EXPECT_TRUE(key());
        EXPECT_EQ(Focused(), "LetsGo");
    }
    // From there the keys move on.
    EXPECT_TRUE(Move(Direction::Up));
    EXPECT_EQ(Focused(), "DontShow");
    ui::SetFocus(nullptr);
    EXPECT_TRUE(Cycle(false));
    EXPECT_TRUE(Cycle(false));
    EXPECT_EQ(Focused(), "Other");

    // A main action that cannot be used leaves the start to the first widget in reading order.
    go.SetInteractable(false);
    ui::SetFocus(nullptr);
    EXPECT_TRUE(Move(Direction::Down));
    EXPECT_EQ(Focused(), "Back");
    go.SetInteractable(true);

    // A popup over the screen: its own main action; the screen's lies under it.
    GameObject* popup = Panel(*canvas, "Popup");
    Add(*popup, "Cancel", {0.5f, 0.5f}, {0, 200});
    Add(*popup, "Ok", {0.5f, 0.5f}, {0, 0}).gameObject().AddComponent<engine::MainAction>();
    Step();
    ui::SetFocus(nullptr);
    EXPECT_TRUE(Move(Direction::Down));
    EXPECT_EQ(Focused(), "Ok");
    popup->SetActive(false);
    Step();
    EXPECT_TRUE(Move(Direction::Down));
    EXPECT_EQ(Focused(), "LetsGo") << "the popup gone, its focus goes and the screen's starts again";
}

// The administrator's list in small: a back button, and 40 rows under a heading in a view of 700 units
// that shows about ten of them.
class ListFocusTest : public FocusTest {
  protected:
    ListFocusTest() {
        Add(*screen, "Back", {0, 1}, {160, -90}, {240, 100});
        GameObject& view = GameObject::Create("List", screen);
        Place(view, {0.5f, 0.5f}, {0, -100}, {1600, 700});
        view.AddComponent<engine::Image>().color = {0, 0, 0, 1};
        rows = &GameObject::Create("Rows", &view);
        rows->AddComponent<engine::RectTransform>().Anchor({0, 1}, {1, 1}).pivot = {0.5f, 1};
        rows->AddComponent<engine::MainAction>();
        auto& layout = rows->AddComponent<engine::LayoutGroup>();
        layout.spacing = 4;
        layout.padding = 16;
        layout.expandChildren = true;
        layout.fitContent = true;
        GameObject& heading = GameObject::Create("Heading", rows);
        heading.AddComponent<engine::RectTransform>().sizeDelta = {1500, 60};
        heading.AddComponent<engine::Text>().SetText("Level 1");
        for (int i = 1; i <= 40; ++i) {
            GameObject& row = GameObject::Create("Row" + std::to_string(i), rows);
            row.AddComponent<engine::RectTransform>().sizeDelta = {1500, 60};
            row.AddComponent<engine::Selectable>();
        }
        list = &view.AddComponent<engine::ScrollView>();
        list->content = rows;
        Step();
    }
    static Rect Where(const std::string& name) {
        for (const ui::Node& n : ui::Layout())
            if (n.object->name() == name) return n.rect;
        return {};
    }
    // Whether the focused row is wholly inside the list's view.
    bool FocusInView() const {
        const Rect view = Where("List"), row = Where(Focused());
        return row.height > 0 && row.y >= view.y - 0.5f && row.y + row.height <= view.y + view.height + 0.5f;
    }
    float Top() const { return list->normalizedPosition.y; }

    GameObject* rows = nullptr;
    engine::ScrollView* list = nullptr;
};

TEST_F(ListFocusTest, TheFocusWalksTheRowsAndTheListKeepsTheFocusedRowInView) {
    ASSERT_GT(list->Overflow().y, 1000.0f);
    EXPECT_TRUE(Move(Direction::Down));
    EXPECT_EQ(Focused(), "Row1") << "the list is the screen's main part: its first row";
    for (int i = 2; i <= 40; ++i) {
        ASSERT_TRUE(Move(Direction::Down)) << i;
        Step();
        ASSERT_EQ(Focused(), "Row" + std::to_string(i));
        ASSERT_TRUE(FocusInView()) << "row " << i << " is out of view";
    }
    EXPECT_EQ(Top(), 0.0f) << "the last row shows the list's end";
    EXPECT_FALSE(Move(Direction::Down)) << "nothing further";
    for (int i = 39; i >= 1; --i) {
        ASSERT_TRUE(Move(Direction::Up)) << i;
        Step();
        ASSERT_EQ(Focused(), "Row" + std::to_string(i));
        ASSERT_TRUE(FocusInView()) << "row " << i << " is out of view";
    }
    EXPECT_EQ(Top(), 1.0f) << "the first row shows the heading above it too";
    EXPECT_TRUE(Move(Direction::Up));
    EXPECT_EQ(Focused(), "Back") << "out of the list at its top";

    // Keys that come in one frame find the rows where the last one scrolled them.
    EXPECT_TRUE(Move(Direction::Down));
    std::vector<ui::Node> nodes = ui::Layout();
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(ui::MoveFocus(nodes, Direction::Down));
    Step();
    EXPECT_EQ(Focused(), "Row16");
    EXPECT_TRUE(FocusInView());
}

TEST_F(ListFocusTest, TheListIsEnteredAtARowInViewAndTabTakesItsRowsTogether) {
    // Scrolled half way by the wheel: Down from the back button goes to a row on the screen.
    list->SetNormalizedPosition({0, 0.5f});
    Step();
    ui::SetFocus(engine::GameObject::Find("Back")->GetComponent<engine::Selectable>());
    EXPECT_TRUE(Move(Direction::Down));
    EXPECT_NE(Focused(), "Row1");
    EXPECT_TRUE(FocusInView()) << Focused();
    EXPECT_EQ(Top(), 0.5f) << "no scrolling for a row in view";
    // Tab goes round the rows in turn and out of the list after the last.
    ui::SetFocus(engine::GameObject::Find("Row39")->GetComponent<engine::Selectable>());
    EXPECT_TRUE(Cycle(false));
    EXPECT_EQ(Focused(), "Row40");
    EXPECT_TRUE(Cycle(false));
    EXPECT_EQ(Focused(), "Back");
    EXPECT_TRUE(Cycle(true));
    EXPECT_EQ(Focused(), "Row40") << "back into the list at its end";
    EXPECT_EQ(Top(), 0.0f);
}

TEST_F(ListFocusTest, PageKeysMoveTheViewAndTheFocusWithIt) {
    // With the focus outside the list, the page keys move the list alone.
    ui::SetFocus(engine::GameObject::Find("Back")->GetComponent<engine::Selectable>());
    const float rowTop = Where("Row1").y;
    EXPECT_TRUE(Page(1));
    EXPECT_NEAR(Where("Row1").y - rowTop, 0.9f * 700, 0.5f) << "a page less a tenth";
    EXPECT_EQ(Focused(), "Back");
    EXPECT_TRUE(Page(-1));
    EXPECT_EQ(Top(), 1.0f);

    // In the list, the focus keeps its place on the screen and the rows move under it.
    EXPECT_TRUE(Move(Direction::Down));
    ASSERT_EQ(Focused(), "Row1");
    const float at = Where("Row1").y;
    EXPECT_TRUE(Page(1));
    Step();
    EXPECT_EQ(Focused(), "Row11") << "ten rows of 64 units to a page of 630";
    EXPECT_NEAR(Where("Row11").y, at, 33.0f);
    EXPECT_TRUE(FocusInView());
    for (int i = 0; i < 6; ++i) Page(1);
    Step();
    EXPECT_EQ(Focused(), "Row40") << "at the end, the last row";
    EXPECT_EQ(Top(), 0.0f);
    for (int i = 0; i < 6; ++i) Page(-1);
    Step();
    EXPECT_EQ(Focused(), "Row1");
    EXPECT_EQ(Top(), 1.0f);

    // A little way down, on the lowest row wholly in view: Page Up takes the list to its top, and the
    // focus to a row in view (not the one the short move pushes half out at the bottom).
    list->MoveContent({0, 20});
    Step();
    for (int i = 1; i <= 40; ++i) {
        ui::SetFocus(engine::GameObject::Find("Row" + std::to_string(i))->GetComponent<engine::Selectable>());
        if (!FocusInView()) {
            ui::SetFocus(
                engine::GameObject::Find("Row" + std::to_string(i - 1))->GetComponent<engine::Selectable>());
            break;
        }
    }
    const std::string lowest = Focused();
    for (int press = 0; press < 2; ++press) {
        EXPECT_TRUE(Page(-1));
        Step();
        EXPECT_EQ(Top(), 1.0f) << press;
        EXPECT_TRUE(FocusInView()) << press;
    }
    EXPECT_NE(Focused(), lowest);
}

TEST_F(ListFocusTest, AnArrowTheFocusCannotFollowScrollsTheList) {
    // A list of texts only: nothing in it to focus.
    for (engine::Transform* row : rows->transform().children())
        if (auto* s = row->gameObject().GetComponent<engine::Selectable>()) s->SetInteractable(false);
    ui::SetFocus(engine::GameObject::Find("Back")->GetComponent<engine::Selectable>());
    std::vector<ui::Node> nodes = ui::Layout();
    EXPECT_FALSE(ui::MoveFocus(nodes, Direction::Down));
    EXPECT_TRUE(ui::ScrollStep(nodes, Direction::Down));
    EXPECT_LT(Top(), 1.0f);
    EXPECT_TRUE(ui::ScrollStep(nodes, Direction::Up));
    EXPECT_EQ(Top(), 1.0f);
    EXPECT_FALSE(ui::ScrollStep(nodes, Direction::Up)) << "at its top already";
    EXPECT_FALSE(ui::ScrollStep(nodes, Direction::Left)) << "a list that scrolls up and down only";
}

}  // namespace
