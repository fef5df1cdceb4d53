// A meteor shows where it will land, on the real window: thrown at open ice in view (in the day, on the
// lava's black rock, on the moon by night), its landing mark is drawn there all through the fall, its
// pixels are seen (the same frame without it differs there), it grows on the screen as the rock comes,
// the rock comes down on it, and once the rock has landed the mark is no longer drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "content/DirectorTemplates.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "walrus/LandingMarkController.h"
#include "walrus/TriggerItemService.h"

namespace {

using desktop_testing::GameWindowTest;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

constexpr int kWidth = 1280, kHeight = 720;
// How long the rock is thrown to fall, as long as the level director's take.
constexpr float kFall = 2.5f;

class LandingMarkViewTest : public GameWindowTest, public ::testing::WithParamInterface<int> {
  protected:
    // A place on a floe near the walrus, seen in the window clear of him and of the widgets, with ice
    // all round it.
    bool OpenIce(const GameObject& walrus, Vector3& at) {
        Picture();
        const Rect him = Seen(walrus);
        const Vector3 w = walrus.transform().position();
        for (const float radius : {5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 4.5f}) {
            for (int k = 0; k < 16; ++k) {
                const float a = 0.3927f * static_cast<float>(k);
                const Vector3 above{w.x + radius * std::cos(a), w.y + 20, w.z + radius * std::sin(a)};
                engine::RaycastHit ground;
                if (!engine::Physics::Raycast(above, Vector3::down(), ground, 40.0f) ||
                    ground.collider->gameObject().CompareTag(icefloe::tags::Seafloor))
                    continue;
                bool iceAllRound = true;
                for (const Vector3 side :
                     {Vector3{2.5f, 0, 0}, Vector3{-2.5f, 0, 0}, Vector3{0, 0, 2.5f}, Vector3{0, 0, -2.5f}}) {
                    engine::RaycastHit h;
                    iceAllRound = iceAllRound &&
                                  engine::Physics::Raycast(above + side, Vector3::down(), h, 40.0f) &&
                                  h.collider == ground.collider;
                }
                Vector2 pixel;
                if (!iceAllRound || !session().renderer().view().Project(ground.point, pixel)) continue;
                const Vector2 p{pixel.x, kHeight - pixel.y};
                const Rect roomy{p.x - 90, p.y - 90, 180, 180};
                bool clear = roomy.x > 0 && roomy.y > 0 && roomy.x + roomy.width < kWidth &&
                             roomy.y + roomy.height < kHeight && !Overlap(roomy, him);
                for (const desktop::DrawnWidget& wd : record().widgets)
                    if (wd.alpha > 0.02f && wd.rect.width > 0) clear = clear && !Overlap(roomy, wd.rect);
                if (clear) {
                    at = ground.point;
                    return true;
                }
            }
        }
        return false;
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    // The pixels inside `where` that change when the mark is not drawn.
    int MarkPixels(GameObject& mark, const Rect& where, const std::string& name) {
        const std::vector<unsigned char> shown = Picture();
        std::vector<engine::MeshRenderer*> meshes = mark.GetComponentsInChildren<engine::MeshRenderer>();
        for (engine::MeshRenderer* r : meshes) r->SetEnabled(false);
        const std::vector<unsigned char> without = Picture();
        for (engine::MeshRenderer* r : meshes) r->SetEnabled(true);
        KeepPicture(shown, name);
        const size_t size = static_cast<size_t>(kWidth) * kHeight * 4;
        if (shown.size() != size || without.size() != size) return 0;
        int changed = 0;
        for (int y = std::max(0, static_cast<int>(where.y));
             y < std::min(kHeight, static_cast<int>(where.y + where.height)); ++y)
            for (int x = std::max(0, static_cast<int>(where.x));
                 x < std::min(kWidth, static_cast<int>(where.x + where.width)); ++x) {
                const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
                const int d = std::abs(shown[i] - without[i]) + std::abs(shown[i + 1] - without[i + 1]) +
                              std::abs(shown[i + 2] - without[i + 2]);
                changed += d > 24;
            }
        return changed;
    }
};

TEST_P(LandingMarkViewTest, AMeteorsLandingMarkIsDrawnWhereItWillLandAndGrowsAsItFalls) {
    const int level = GetParam();
    OpenLevel(level, 2);
    if (IsSkipped() || HasFatalFailure()) return;
    Frames(20, 1.0f / 20);
    const auto walruses = engine::FindObjectsOfType<icefloe::TriggerItemService>();
    ASSERT_EQ(walruses.size(), 1u);
    Vector3 target;
    ASSERT_TRUE(OpenIce(walruses[0]->gameObject(), target)) << "open ice in view";

    // Thrown from high up and off to the side, to come down on `target` after kFall seconds.
    const Vector3 g = engine::Physics::gravity();
    const Vector3 from = target + Vector3{-18, 120, 12};
    GameObject* rock = engine::Instantiate(*engine::Resources::Load(content::MeteorTemplatePath), from,
                                           engine::Quaternion::identity());
    const Vector3 touch = target + Vector3{0, content::MeteorTuning::radius, 0};
    rock->GetComponent<engine::Rigidbody>()->SetVelocity((touch - from - g * (0.5f * kFall * kFall)) / kFall);
    auto& landing = *rock->GetComponent<icefloe::LandingMarkController>();
    GameObject& mark = *landing.mark.get();

    // Frame by frame through the fall: the mark drawn, in view, where the rock is bound.
    std::vector<float> widths;
    int looked = 0;
    const float looks[] = {0.15f, 0.5f, 0.85f};
    for (int frame = 0; frame < 60 * 6 && !landing.landed; ++frame) {
        Frames(1);
        if (landing.landed) break;
        const Rect seen = Seen(mark);
        ASSERT_GT(seen.width, 0.0f) << "frame " << frame << ": the mark is drawn in view";
        widths.push_back(seen.width);
        EXPECT_LT((landing.landing - target).magnitude(), 0.8f) << "frame " << frame;
        // Now and then: the picture itself, with the mark and without it.
        if (looked < 3 && landing.progress >= looks[looked]) {
            engine::Time::SetTimeScale(0);
            const int pixels = MarkPixels(
                mark, seen, "landing-mark-" + std::to_string(level) + "-" + std::to_string(looked + 1));
            EXPECT_GT(pixels, static_cast<int>(seen.width * seen.height * 0.3f))
                << "the mark's pixels are seen, " << landing.progress << " of the way down";
            engine::Time::SetTimeScale(1);
            ++looked;
        }
    }
    ASSERT_TRUE(landing.landed) << "the rock came down";
    EXPECT_EQ(looked, 3);
    ASSERT_GE(widths.size(), 60u) << "shown for a second and more";
    EXPECT_GT(widths.back(), widths.front() * 2.0f) << "grown on the screen";
    for (size_t i = 6; i < widths.size(); i += 6) EXPECT_GT(widths[i], widths[i - 6] * 0.98f) << i;
    const Vector3 down = rock->transform().position();
    EXPECT_LT(std::hypot(down.x - target.x, down.z - target.z), 0.8f) << "the rock came down on it";
    Frames(2);
    EXPECT_EQ(Seen(mark).width, 0.0f) << "no mark once it has landed";
}

INSTANTIATE_TEST_SUITE_P(Levels, LandingMarkViewTest, ::testing::Values(1, 4, 5),
                         [](const ::testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param);
                         });

}  // namespace
