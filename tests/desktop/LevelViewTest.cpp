// The game's own window on the software renderer, checked on what the renderer drew: in every level in
// play the walrus and the item to fetch are in the camera's view (its record of what it drew and
// where), and the sun throws the walrus's shadow on the ice beside him (the pixels around him are
// darker with him casting a shadow than without); behind the main menu the walrus of its live scene
// lies on his floe in view, in his shadow too. The pictures are what `make screenshots` keeps.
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
using desktop_testing::GameWindowTest;
using engine::GameObject;
using engine::Rect;

constexpr int kWidth = 1280, kHeight = 720;

class InViewTest : public GameWindowTest {
  protected:
    // Opens the game at 1280x720 (no welcome) in the middle preset, with the sun's shadows.
    void OpenWithShadows() {
        Open(kWidth, kHeight, R"({"ints": {"FirstRun": 1}})");
        if (IsSkipped()) return;
        engine::QualitySettings::Pin(2);
        session().renderer().RecordFrames(true);
    }
    // Checks that `object` is drawn with its middle in the window; returns where it is seen.
    Rect ExpectInView(const GameObject& object, const char* what) {
        SCOPED_TRACE(what);
        const Rect seen = Seen(object);
        EXPECT_GT(seen.width * seen.height, 100.0f) << "drawn in view";
        const engine::Vector2 middle{seen.x + seen.width / 2, seen.y + seen.height / 2};
        EXPECT_TRUE((Rect{0, 0, kWidth, kHeight}.Contains(middle))) << middle.x << ", " << middle.y;
        return seen;
    }
    // The pixels near `caster` (seen at `seen`) that its shadow darkens: the same frame with it
    // throwing no shadow, and without it, tell its shadow from where it is seen itself. The world must
    // stand still meanwhile (time scale 0).
    int ShadowPixels(GameObject& caster, const Rect& seen) {
        const std::vector<unsigned char> shown = Picture();
        std::vector<engine::MeshRenderer*> meshes = caster.GetComponentsInChildren<engine::MeshRenderer>();
        for (engine::MeshRenderer* r : meshes) r->castShadows = false;
        const std::vector<unsigned char> unshaded = Picture();
        for (engine::MeshRenderer* r : meshes) r->SetEnabled(false);
        const std::vector<unsigned char> gone = Picture();
        for (engine::MeshRenderer* r : meshes) {
            r->SetEnabled(true);
            r->castShadows = true;
        }
        const size_t size = static_cast<size_t>(kWidth) * kHeight * 4;
        if (shown.size() != size || unshaded.size() != size || gone.size() != size) return 0;
        const Rect near{seen.x - seen.width, seen.y - seen.height, seen.width * 3, seen.height * 3};
        int shade = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!near.Contains({static_cast<float>(x), static_cast<float>(y)})) continue;
                const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
                auto sum = [i](const std::vector<unsigned char>& p) { return p[i] + p[i + 1] + p[i + 2]; };
                const bool onIt = std::abs(sum(unshaded) - sum(gone)) > 6;
                if (!onIt && sum(shown) * 100 < sum(unshaded) * 88) ++shade;
            }
        }
        return shade;
    }
};

class LevelViewTest : public InViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelViewTest, TheWalrusAndHisItemAreInViewAndHisShadowLiesOnTheIce) {
    const int level = GetParam();
    OpenWithShadows();
    if (IsSkipped()) return;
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
    Picture();
    EXPECT_EQ(session().renderer().lastFrame().shadowMapSize, 1024);
    const Rect him = ExpectInView(walrus, "the walrus");
    ExpectInView(items[0]->gameObject(), "the item");
    EXPECT_GT(him.width, 40.0f) << "big enough to read";
    EXPECT_GT(ShadowPixels(walrus, him), 150)
        << "pixels of his shadow on the ice, around him at (" << him.x << ", " << him.y << ", " << him.width
        << " x " << him.height << ")";
    CheckScreen("level-" + std::to_string(level));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelViewTest, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param);
                         });

TEST_F(InViewTest, BehindTheMainMenuTheWalrusLiesOnHisFloeInHisShadow) {
    OpenWithShadows();
    if (IsSkipped()) return;
    ASSERT_TRUE(Active(icefloe::names::MainMenu));
    Frames(180);  // three seconds of its slow drift
    engine::Time::SetTimeScale(0);
    Frames(2);
    GameObject* walrus = GameObject::Find("MenuWalrus");
    ASSERT_NE(walrus, nullptr);
    Picture();
    const DrawnFrame& frame = session().renderer().lastFrame();
    EXPECT_TRUE(frame.sky) << "the scene shows through the menu";
    EXPECT_EQ(frame.shadowMapSize, 1024);
    const Rect him = ExpectInView(*walrus, "the walrus");
    // Right of the menu's buttons (they take the middle fifth of the width or so).
    EXPECT_GT(him.x + him.width / 2, kWidth * 0.62f);
    EXPECT_GT(him.width, 60.0f) << "big enough to read";
    EXPECT_GT(ShadowPixels(*walrus, him), 150) << "pixels of his shadow on his floe";
    CheckScreen("menu");
}

}  // namespace
