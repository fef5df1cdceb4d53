// What moves on the ice must stand out from it: in every level in play, the walrus, the item to fetch
// (and the other two kinds of item in its place), a girl walrus and a meteor about to land are drawn at
// a contrast of at least 3:1 against the ground around them. Measured on the real window's pixels:
// the renderer's record says where each object is drawn; the same frame with and without the object's
// meshes tells its own pixels; the ground is the ring of pixels round them (its shadow included, as
// the player sees it), clear of the other objects and of the widgets. Both sides are mean colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "content/DirectorTemplates.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "level/GirlController.h"
#include "walrus/ItemController.h"
#include "walrus/TriggerItemService.h"

namespace {

using desktop_testing::ContrastRatio;
using desktop_testing::GameWindowTest;
using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Vector3;

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kLeast = 3.0f;

// Which pixels of the window are what.
struct Mask {
    std::vector<unsigned char> on;
    int count = 0;
    bool At(int x, int y) const { return on[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] != 0; }
};

class LevelContrastTest : public GameWindowTest, public ::testing::WithParamInterface<int> {
  protected:
    // The pixels of `object`'s own meshes: those that change when they are not drawn (its shadow
    // left out), inside where the renderer says it is seen.
    Mask PixelsOf(GameObject& object, Rect& seen) {
        std::vector<engine::MeshRenderer*> meshes = object.GetComponentsInChildren<engine::MeshRenderer>();
        std::erase_if(meshes, [](const engine::MeshRenderer* r) {
            return r->gameObject().path().find("/LandingMark/") != std::string::npos;
        });
        Picture();
        seen = Seen(object, "/LandingMark/");
        for (engine::MeshRenderer* r : meshes) r->castShadows = false;
        const std::vector<unsigned char> unshaded = Picture();
        std::vector<bool> enabled;
        for (engine::MeshRenderer* r : meshes) {
            enabled.push_back(r->enabled());
            r->SetEnabled(false);
        }
        const std::vector<unsigned char> gone = Picture();
        for (size_t i = 0; i < meshes.size(); ++i) {
            meshes[i]->SetEnabled(enabled[i]);
            meshes[i]->castShadows = true;
        }
        Mask mask;
        mask.on.assign(static_cast<size_t>(kWidth) * kHeight, 0);
        const size_t size = static_cast<size_t>(kWidth) * kHeight * 4;
        if (unshaded.size() != size || gone.size() != size) return mask;
        const int x0 = std::max(0, static_cast<int>(seen.x) - 1),
                  y0 = std::max(0, static_cast<int>(seen.y) - 1);
        const int x1 = std::min(kWidth, static_cast<int>(seen.x + seen.width) + 2);
        const int y1 = std::min(kHeight, static_cast<int>(seen.y + seen.height) + 2);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
                const int d = std::abs(unshaded[i] - gone[i]) + std::abs(unshaded[i + 1] - gone[i + 1]) +
                              std::abs(unshaded[i + 2] - gone[i + 2]);
                if (d > 6 && !UnderWidget(x, y)) {
                    mask.on[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = 1;
                    ++mask.count;
                }
            }
        return mask;
    }
    bool UnderWidget(int x, int y) const {
        const engine::Vector2 p{static_cast<float>(x), static_cast<float>(y)};
        for (const desktop::DrawnWidget& w : widgets_) {
            if (w.alpha < 0.02f) continue;
            if ((w.takesPresses && w.rect.Contains(p)) || (!w.text.empty() && w.ink.Contains(p))) return true;
        }
        return false;
    }
    static Color Mean(const std::vector<unsigned char>& picture, const std::vector<size_t>& pixels) {
        double r = 0, g = 0, b = 0;
        for (size_t i : pixels) {
            r += picture[i * 4];
            g += picture[i * 4 + 1];
            b += picture[i * 4 + 2];
        }
        const double n = std::max<double>(1, static_cast<double>(pixels.size())) * 255.0;
        return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1};
    }

    struct Measured {
        std::string what;
        Rect seen;
        Mask mask;
        float ratio = 0;
        Color object, ground;
        size_t groundPixels = 0;
    };
    // The contrast of each object's mean colour against the mean of the ground in a ring round it: the
    // pixels from 2 to `width` pixels off its own (a width of a third of its smaller side, at least 8),
    // none of another object's nor under a widget.
    // Those from `from` on are measured.
    void Measure(std::vector<Measured>& all, const std::vector<unsigned char>& shown, size_t from = 0) {
        std::vector<unsigned char> taken(static_cast<size_t>(kWidth) * kHeight, 0);
        for (const Measured& m : all)
            for (size_t i = 0; i < taken.size(); ++i) taken[i] |= m.mask.on[i];
        for (size_t k = from; k < all.size(); ++k) {
            Measured& m = all[k];
            const int width = std::max(8, static_cast<int>(std::min(m.seen.width, m.seen.height) / 3));
            const int x0 = std::max(0, static_cast<int>(m.seen.x) - width - 2);
            const int y0 = std::max(0, static_cast<int>(m.seen.y) - width - 2);
            const int x1 = std::min(kWidth, static_cast<int>(m.seen.x + m.seen.width) + width + 3);
            const int y1 = std::min(kHeight, static_cast<int>(m.seen.y + m.seen.height) + width + 3);
            const int w = x1 - x0, h = y1 - y0;
            if (w <= 0 || h <= 0) continue;
            // Distances from the object's pixels (a chamfer of steps 1 and 1.4 over the box round it).
            std::vector<float> distance(static_cast<size_t>(w) * h, 1e9f);
            auto at = [&](int x, int y) -> float& { return distance[static_cast<size_t>(y) * w + x]; };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (m.mask.At(x0 + x, y0 + y)) at(x, y) = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    float& d = at(x, y);
                    if (x > 0) d = std::min(d, at(x - 1, y) + 1);
                    if (y > 0) d = std::min(d, at(x, y - 1) + 1);
                    if (x > 0 && y > 0) d = std::min(d, at(x - 1, y - 1) + 1.4f);
                    if (x + 1 < w && y > 0) d = std::min(d, at(x + 1, y - 1) + 1.4f);
                }
            for (int y = h - 1; y >= 0; --y)
                for (int x = w - 1; x >= 0; --x) {
                    float& d = at(x, y);
                    if (x + 1 < w) d = std::min(d, at(x + 1, y) + 1);
                    if (y + 1 < h) d = std::min(d, at(x, y + 1) + 1);
                    if (x + 1 < w && y + 1 < h) d = std::min(d, at(x + 1, y + 1) + 1.4f);
                    if (x > 0 && y + 1 < h) d = std::min(d, at(x - 1, y + 1) + 1.4f);
                }
            std::vector<size_t> own, ground;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const size_t i = static_cast<size_t>(y0 + y) * kWidth + static_cast<size_t>(x0 + x);
                    const float d = at(x, y);
                    if (d == 0)
                        own.push_back(i);
                    else if (d > 2 && d <= static_cast<float>(width) && !taken[i] &&
                             !UnderWidget(x0 + x, y0 + y))
                        ground.push_back(i);
                }
            m.object = Mean(shown, own);
            m.ground = Mean(shown, ground);
            m.groundPixels = ground.size();
            m.ratio = ContrastRatio(m.object, m.ground);
        }
    }

    std::vector<desktop::DrawnWidget> widgets_;
};

std::string Rgb(const Color& c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%.2f %.2f %.2f)", c.r, c.g, c.b);
    return text;
}

TEST_P(LevelContrastTest, TheWalrusItemsGirlsAndMeteorsStandOutFromTheGround) {
    const int level = GetParam();
    OpenLevel(level, 2);
    if (IsSkipped() || HasFatalFailure()) return;
    // A few seconds of play with nobody steering, then a girl walrus comes out and the camera takes
    // her in.
    Frames(40, 1.0f / 20);
    icefloe::EventManager::TriggerEvent(icefloe::events::SpawnRandomGirl);
    Frames(30, 1.0f / 20);
    engine::Time::SetTimeScale(0);  // everything stays where it is from here on
    Frames(2);

    const auto walruses = engine::FindObjectsOfType<icefloe::TriggerItemService>();
    ASSERT_EQ(walruses.size(), 1u);
    GameObject& walrus = walruses[0]->gameObject();
    const auto items = engine::FindObjectsOfType<icefloe::ItemController>();
    ASSERT_EQ(items.size(), 1u);
    GameObject& item = items[0]->gameObject();
    Picture();
    widgets_ = record().widgets;
    // Where nothing else is seen: a place on the ice beside the walrus, `lift` above it.
    std::vector<Rect> taken = {Seen(walrus, "/LandingMark/"), Seen(item, "/LandingMark/")};
    auto place = [&](GameObject& o, float lift) {
        const Vector3 at = walrus.transform().position();
        for (const float radius : {4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f}) {
            for (int k = 0; k < 24; ++k) {
                const float a = 0.2618f * static_cast<float>(k);
                o.transform().SetPosition({0, -500, 0});
                const Vector3 above{at.x + radius * std::cos(a), at.y + 20, at.z + radius * std::sin(a)};
                // On a floe, with ice all round.
                engine::RaycastHit ground;
                if (!engine::Physics::Raycast(above, Vector3::down(), ground, 40.0f) ||
                    ground.collider->gameObject().CompareTag(icefloe::tags::Seafloor))
                    continue;
                bool onIce = true;
                for (const Vector3 side :
                     {Vector3{1.5f, 0, 0}, Vector3{-1.5f, 0, 0}, Vector3{0, 0, 1.5f}, Vector3{0, 0, -1.5f}}) {
                    engine::RaycastHit h;
                    onIce = onIce && engine::Physics::Raycast(above + side, Vector3::down(), h, 40.0f) &&
                            h.collider == ground.collider;
                }
                if (!onIce) continue;
                o.transform().SetPosition(ground.point + Vector3{0, lift, 0});
                Picture();
                const Rect seen = Seen(o, "/LandingMark/");
                auto apart = [&seen](const Rect& r) {
                    return seen.x + seen.width < r.x - 10 || r.x + r.width < seen.x - 10 ||
                           seen.y + seen.height < r.y - 10 || r.y + r.height < seen.y - 10;
                };
                bool clear = seen.width > 0 && seen.x > 30 && seen.y > 30 &&
                             seen.x + seen.width < kWidth - 30 && seen.y + seen.height < kHeight - 30;
                for (const Rect& r : taken) clear = clear && apart(r);
                for (const desktop::DrawnWidget& w : widgets_)
                    if (w.alpha > 0.02f && w.rect.width > 0) clear = clear && apart(w.rect);
                if (clear) {
                    taken.push_back(seen);
                    return true;
                }
            }
        }
        return false;
    };
    // A girl walrus out on the ice; on a level where none come out (no place for one), one put there.
    GameObject* girl = nullptr;
    if (const auto girls = engine::FindObjectsOfType<icefloe::GirlController>(); !girls.empty()) {
        girl = &girls[0]->gameObject();
        taken.push_back(Seen(*girl, "/LandingMark/"));
    } else {
        girl = engine::Instantiate(*engine::Resources::Load(content::GirlTemplatePath), {0, -500, 0},
                                   engine::Quaternion::identity());
        ASSERT_TRUE(place(*girl, 0.0f)) << "room for a girl walrus in view";
    }
    // A meteor a moment before it lands.
    GameObject* meteor = engine::Instantiate(*engine::Resources::Load(content::MeteorTemplatePath),
                                             {0, -500, 0}, engine::Quaternion::identity());
    ASSERT_TRUE(place(*meteor, 2.5f)) << "room for a meteor in view";

    std::vector<Measured> all(4);
    all[0].what = "walrus";
    all[1].what = "item " + item.tag();
    all[2].what = "girl walrus";
    all[3].what = "meteor";
    GameObject* objects[] = {&walrus, &item, girl, meteor};
    for (size_t i = 0; i < all.size(); ++i) {
        all[i].mask = PixelsOf(*objects[i], all[i].seen);
        EXPECT_GT(all[i].mask.count, 150) << all[i].what << " is drawn in view, big enough to see";
    }
    const std::vector<unsigned char> shown = Picture();
    ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth) * kHeight * 4);
    Measure(all, shown);
    KeepPicture(shown, "contrast-" + std::to_string(level));
    // The other kinds of item, each in the current one's place.
    item.SetActive(false);
    for (const char* kind :
         {content::FatItemTemplatePath, content::SpeedItemTemplatePath, content::LongItemTemplatePath}) {
        GameObject* other = engine::Instantiate(*engine::Resources::Load(kind), item.transform().position(),
                                                item.transform().rotation());
        if (other->tag() == item.tag()) {
            engine::Destroy(other);
            continue;
        }
        Measured m;
        m.what = "item " + other->tag();
        m.mask = PixelsOf(*other, m.seen);
        EXPECT_GT(m.mask.count, 150) << m.what << " is drawn in view, big enough to see";
        all.push_back(std::move(m));
        const std::vector<unsigned char> withIt = Picture();
        Measure(all, withIt, all.size() - 1);
        KeepPicture(withIt, "contrast-" + std::to_string(level) + "-" + other->tag());
        engine::Destroy(other);
        Frames(1);
    }
    item.SetActive(true);

    std::ostringstream figures;
    figures << "level " << level << ":";
    for (const Measured& m : all) {
        figures << "  " << m.what << " " << static_cast<int>(m.ratio * 100 + 0.5f) / 100.0f << ":1";
        EXPECT_GT(m.groundPixels, 100u) << m.what << ": ground round it";
        EXPECT_GE(m.ratio, kLeast) << m.what << " " << Rgb(m.object) << " against the ground "
                                   << Rgb(m.ground) << ", seen at (" << m.seen.x << ", " << m.seen.y << ", "
                                   << m.seen.width << " x " << m.seen.height << ")";
    }
    std::printf("%s\n", figures.str().c_str());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelContrastTest, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param);
                         });

}  // namespace
