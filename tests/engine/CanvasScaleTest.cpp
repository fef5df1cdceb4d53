// The canvas's scale on screens of every size: the reference whole where it leaves the controls a
// finger wide, a compact canvas on a small screen, and the widgets' compact placements and sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;

struct ScreenCase {
    const char* what;
    int width, height;     // drawn pixels
    float density;         // pixels per window unit
    float unitsPerCanvas;  // window units per canvas unit
    bool compact;
};

class CanvasScaleTest : public testing_support::GameTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasScaleTest, KeepsTheReferenceWholeOrAFingersWidth) {
    const ScreenCase& c = GetParam();
    engine::Screen::SetSize(c.width, c.height, c.density);
    const float scale = engine::CanvasScale();
    EXPECT_NEAR(scale / c.density, c.unitsPerCanvas, 1e-3f);
    EXPECT_EQ(engine::CanvasIsCompact(), c.compact);
    EXPECT_FLOAT_EQ(
        scale, engine::CanvasScaleFor(static_cast<float>(c.width), static_cast<float>(c.height), c.density));
    // Whatever the scale, the canvas is never smaller than what the compact placements are made for.
    EXPECT_GE(static_cast<float>(c.width) / scale, engine::CompactCanvasWidth - 0.01f);
    EXPECT_GE(static_cast<float>(c.height) / scale, engine::CompactCanvasHeight - 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaleTest,
    ::testing::Values(ScreenCase{"desktop_1280x720", 1280, 720, 1, 1280.0f / 1920, false},
                      ScreenCase{"desktop_1920x1080", 1920, 1080, 1, 1, false},
                      // 600 units tall is no small screen, however small its controls come out.
                      ScreenCase{"desktop_800x600", 800, 600, 1, 800.0f / 1920, false},
                      ScreenCase{"phone_844x390_at_3", 2532, 1170, 3, 0.44f, true},
                      // The drawing buffer kept at twice the window's size: the same sizes to the player.
                      ScreenCase{"phone_844x390_at_2", 1688, 780, 2, 0.44f, true},
                      ScreenCase{"phone_640x360", 1920, 1080, 3, 0.44f, true},
                      ScreenCase{"window_640x360", 640, 360, 1, 0.44f, true},
                      // A tablet and a phone held upright: large enough, the reference whole.
                      ScreenCase{"tablet_1024x768_at_3", 3072, 2304, 3, 1024.0f / 1920, false},
                      ScreenCase{"phone_upright_390x844", 1170, 2532, 3, 390.0f / 1920, false},
                      // Short but wide enough that the reference already leaves a finger's width.
                      ScreenCase{"window_1280x480", 1280, 480, 1, 480.0f / 1080, false},
                      // Short and wide: compact in height only.
                      ScreenCase{"window_1280x450", 2560, 900, 2, 0.44f, true},
                      // Smaller than the least compact canvas at a finger's width: everything shrinks to fit.
                      ScreenCase{"phone_568x320", 1704, 960, 3, 568.0f / 1400, true}),
    [](const ::testing::TestParamInfo<ScreenCase>& c) { return std::string(c.param.what); });

class CompactPlacementTest : public testing_support::GameTest {};

TEST_F(CompactPlacementTest, WidgetsTakeTheirCompactPlaceAndSizeWhileTheCanvasIsCompact) {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<engine::RectTransform>().Stretch();
    canvas.AddComponent<engine::Canvas>();
    GameObject& card = GameObject::Create("card", &canvas);
    auto& rt = card.AddComponent<engine::RectTransform>();
    rt.At({0, -135}, {620, 690});
    rt.compact = engine::RectTransform::Placement{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 0}, {560, 640}};
    // A child placed in its parent follows whichever place the parent has.
    GameObject& label = GameObject::Create("label", &card);
    auto& labelRect = label.AddComponent<engine::RectTransform>();
    labelRect.Anchor({0, 0}, {1, 1}).sizeDelta = {-20, 0};
    auto& text = label.AddComponent<engine::Text>();
    text.fontSize = 48;
    text.compactFontSize = 40;

    engine::Screen::SetSize(1280, 720, 1);
    EXPECT_EQ(rt.CanvasRect(), (engine::Rect{960 - 310, 540 - 135 - 345, 620, 690}));
    EXPECT_EQ(labelRect.CanvasRect(), (engine::Rect{960 - 300, 540 - 135 - 345, 600, 690}));
    EXPECT_EQ(text.ShownFontSize(), 48);

    // 844 x 390 at a density of 3: a canvas of 1918 x 886 units.
    engine::Screen::SetSize(2532, 1170, 3);
    const float height = 1170 / engine::CanvasScale();
    EXPECT_NEAR(rt.CanvasRect().x, 40, 1e-3f);
    EXPECT_NEAR(rt.CanvasRect().y, height / 2 - 320, 1e-3f);
    EXPECT_NEAR(labelRect.CanvasRect().width, 540, 1e-3f);
    EXPECT_EQ(text.ShownFontSize(), 40);

    // Back on a large screen, the widget is where it always was.
    engine::Screen::SetSize(1920, 1080, 1);
    EXPECT_EQ(rt.CanvasRect(), (engine::Rect{960 - 310, 540 - 135 - 345, 620, 690}));
    EXPECT_EQ(text.ShownFontSize(), 48);
}

// A list's rows a finger tall on a small screen only: the layout group stacks each at the size it has
// on the canvas of the moment.
TEST_F(CompactPlacementTest, ALayoutGroupsChildrenKeepTheirCompactSize) {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<engine::RectTransform>().Stretch();
    canvas.AddComponent<engine::Canvas>();
    GameObject& rows = GameObject::Create("rows", &canvas);
    rows.AddComponent<engine::RectTransform>().At({0, 0}, {1000, 800});
    auto& layout = rows.AddComponent<engine::LayoutGroup>();
    layout.spacing = 4;
    layout.padding = 10;
    layout.expandChildren = true;
    std::vector<engine::RectTransform*> children;
    for (int i = 0; i < 3; ++i) {
        auto& rt = GameObject::Create("row" + std::to_string(i), &rows).AddComponent<engine::RectTransform>();
        rt.sizeDelta = {900, 60};
        // The middle one has no size of its own on a small screen.
        if (i != 1) rt.compact = engine::RectTransform::Placement{{}, {}, {}, {}, {900, 100}};
        children.push_back(&rt);
    }
    struct Case {
        const char* screen;
        int width, height;
        float density;
        float heights[3];
    };
    for (const Case& c :
         {Case{"desktop", 1920, 1080, 1, {60, 60, 60}}, Case{"phone", 2532, 1170, 3, {100, 60, 100}}}) {
        SCOPED_TRACE(c.screen);
        engine::Screen::SetSize(c.width, c.height, c.density);
        layout.Arrange();
        const engine::Rect box = rows.GetComponent<engine::RectTransform>()->CanvasRect();
        float top = box.y + box.height - layout.padding;
        for (int i = 0; i < 3; ++i) {
            const engine::Rect r = children[static_cast<size_t>(i)]->CanvasRect();
            EXPECT_NEAR(r.height, c.heights[i], 1e-3f) << i;
            EXPECT_NEAR(r.y + r.height, top, 1e-3f) << i;
            EXPECT_NEAR(r.width, 1000 - 2 * layout.padding, 1e-3f) << i;
            top -= c.heights[i] + layout.spacing;
        }
    }
}

}  // namespace
