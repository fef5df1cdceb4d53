// Every level in play, in the game's own window on the software renderer: the walrus and the item to
// fetch are in the camera's view (from the renderer's record of what it drew and where), and the sun
// throws the walrus's shadow on the ice beside him (the pixels around him are darker with him casting
// a shadow than without). The pictures are what `make screenshots` keeps of the levels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "walrus/ItemController.h"
#include "walrus/TriggerItemService.h"

namespace {

using desktop::DrawnFrame;
using desktop::DrawnObject;
using desktop_testing::GameWindowTest;
using engine::GameObject;
using engine::Rect;

std::string PathOf(const GameObject& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Where the meshes drawn of `object` and everything under it are seen, all together; empty when none
// of them is in view.
Rect SeenOf(const DrawnFrame& frame, const GameObject& object) {
    const std::string path = PathOf(object);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const DrawnObject& o : frame.objects) {
        if (!o.inView() || (o.path != path && o.path.rfind(path + "/", 0) != 0)) continue;
        x0 = std::min(x0, o.screen.x);
        y0 = std::min(y0, o.screen.y);
        x1 = std::max(x1, o.screen.x + o.screen.width);
        y1 = std::max(y1, o.screen.y + o.screen.height);
    }
    return x1 > x0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

class LevelViewTest : public GameWindowTest, public ::testing::WithParamInterface<int> {
  protected:
    std::vector<unsigned char> Picture() {
        session().renderer().Invalidate();
        Frames(1);
        int w = 0, h = 0;
        return session().renderer().ReadPixels(w, h);
    }
    static std::vector<engine::MeshRenderer*> Meshes(GameObject& o) {
        return o.GetComponentsInChildren<engine::MeshRenderer>();
    }
};

TEST_P(LevelViewTest, TheWalrusAndHisItemAreInViewAndHisShadowLiesOnTheIce) {
    const int level = GetParam();
    Open(1280, 720, R"({"ints": {"FirstRun": 1}})");
    if (IsSkipped()) return;
    engine::QualitySettings::Pin(2);  // the presets' middle, with the sun's shadows
    session().renderer().RecordFrames(true);
    engine().scenes().LoadScene(level);
    // The countdown, then a few seconds of play with nobody steering.
    ASSERT_TRUE(FramesUntil([] { return Active(icefloe::names::PauseBtn); }, 300, 1.0f / 20));
    Frames(60, 1.0f / 20);
    engine::Time::SetTimeScale(0);  // everything stays where it is from here on
    Frames(2);

    const auto walruses = engine::FindObjectsOfType<icefloe::TriggerItemService>();
    ASSERT_EQ(walruses.size(), 1u);
    GameObject& walrus = walruses[0]->gameObject();
    const auto items = engine::FindObjectsOfType<icefloe::ItemController>();
    ASSERT_EQ(items.size(), 1u) << "one item to fetch";
    const std::vector<unsigned char> shown = Picture();
    const DrawnFrame& frame = session().renderer().lastFrame();
    EXPECT_EQ(frame.shadowMapSize, 1024);

    const Rect window{0, 0, 1280, 720};
    const Rect him = SeenOf(frame, walrus), item = SeenOf(frame, items[0]->gameObject());
    for (const auto& [what, seen] : {std::pair{"the walrus", him}, std::pair{"the item", item}}) {
        SCOPED_TRACE(what);
        ASSERT_GT(seen.width * seen.height, 100.0f) << "drawn in view";
        const engine::Vector2 middle{seen.x + seen.width / 2, seen.y + seen.height / 2};
        EXPECT_TRUE(window.Contains(middle)) << middle.x << ", " << middle.y;
    }
    EXPECT_GT(him.width, 40.0f) << "big enough to read";

    // The same frame with him throwing no shadow, and without him: the pixels that differ between
    // those two are where he is seen; around him, the ice his shadow falls on is darker.
    for (engine::MeshRenderer* r : Meshes(walrus)) r->castShadows = false;
    const std::vector<unsigned char> unshaded = Picture();
    for (engine::MeshRenderer* r : Meshes(walrus)) r->SetEnabled(false);
    const std::vector<unsigned char> gone = Picture();
    for (engine::MeshRenderer* r : Meshes(walrus)) {
        r->SetEnabled(true);
        r->castShadows = true;
    }
    ASSERT_EQ(shown.size(), unshaded.size());
    ASSERT_EQ(shown.size(), gone.size());
    int shade = 0;
    const Rect near{him.x - him.width, him.y - him.height, him.width * 3, him.height * 3};
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            const size_t i = (static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4;
            auto sum = [i](const std::vector<unsigned char>& p) { return p[i] + p[i + 1] + p[i + 2]; };
            const bool onHim = std::abs(sum(unshaded) - sum(gone)) > 6;
            if (!onHim && sum(shown) * 100 < sum(unshaded) * 88 && near.Contains({float(x), float(y)}))
                ++shade;
        }
    }
    EXPECT_GT(shade, 150) << "pixels of his shadow on the ice, around him at (" << him.x << ", " << him.y
                          << ", " << him.width << " x " << him.height << ")";

    CheckScreen("level-" + std::to_string(level));
    engine::Time::SetTimeScale(1);
    engine::QualitySettings::Pin(-1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelViewTest, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param);
                         });

}  // namespace
