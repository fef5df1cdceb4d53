// Every level played in the game's own window by the autopilot (through the same tilt and touches a
// player gives), and looked at as a player looks: in the frames of play the walrus and the item to
// fetch (and the girl walrus while she is out) are in the picture and not under the HUD or a popup,
// the camera's view stays within its zoom (10 to 40 degrees), and the walrus is big enough to read.
// Prints, per level, how often each was in sight, the walrus's size on the screen and the views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "app/sim/Autopilot.h"
#include "backend/headless/Headless.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "level/DifficultyController.h"
#include "walrus/MultiCamera.h"

namespace {

using desktop::DrawnWidget;
using engine::GameObject;
using engine::Rect;

constexpr int kWidth = 1280, kHeight = 720;

// The autopilot hears the level's events as a player hears the warnings.
class Hearing final : public engine::TraceObserver {
  public:
    explicit Hearing(sim::Autopilot& autopilot) : autopilot_(autopilot) {}
    void OnEvent(std::string_view name) override { autopilot_.Hear(name); }

  private:
    sim::Autopilot& autopilot_;
};

class LevelFramingTest : public desktop_testing::GameWindowTest, public ::testing::WithParamInterface<int> {
  protected:
    void TearDown() override {
        engine::trace::SetObserver(nullptr);
        engine::QualitySettings::Pin(-1);
        GameWindowTest::TearDown();
    }
    // In sight: its middle in the picture, under no panel, picture or text the painter drew.
    bool InSight(const Rect& seen) {
        if (seen.width <= 0) return false;
        const engine::Vector2 middle{seen.x + seen.width / 2, seen.y + seen.height / 2};
        if (!(Rect{0, 0, kWidth, kHeight}.Contains(middle))) return false;
        for (const DrawnWidget& w : record().widgets) {
            if (w.alpha < 0.3f || w.kind == DrawnWidget::Kind::Label3D) continue;  // see-through
            const Rect& r = w.kind == DrawnWidget::Kind::Text ? w.ink : w.rect;
            if (r.width >= kWidth * 0.95f && r.height >= kHeight * 0.95f)
                continue;  // a clear full-screen layer
            if (r.Contains(middle)) return false;
        }
        return true;
    }
};

float Percentile(std::vector<float> v, float p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p / 100.0f * static_cast<float>(v.size())))];
}

TEST_P(LevelFramingTest, TheWalrusAndTheItemStayInSightWithinTheZoom) {
    const int level = GetParam();
    headless::ScriptedInput hands;
    input_ = &hands;
    drawing_ = false;
    Open(kWidth, kHeight, R"({"ints": {"FirstRun": 1}})", level);
    if (IsSkipped()) return;
    engine::QualitySettings::Pin(0);  // the picture's detail changes nothing of what is where
    session().renderer().RecordFrames(true);
    sim::Autopilot autopilot([](const std::string&) {});
    Hearing hearing(autopilot);
    engine::trace::SetObserver(&hearing);

    int samples = 0, walrusSeen = 0, itemSeen = 0, itemSamples = 0, girlSeen = 0, girlSamples = 0;
    std::vector<float> walrusSize;
    float narrowest = 180, widest = 0;
    constexpr float Frame = 1.0f / 60.0f;
    for (int frame = 0; frame < 60 * 80 && !autopilot.finished(); ++frame) {
        autopilot.Drive(hands, static_cast<float>(frame) * Frame);
        const auto* camera = engine::FindObjectOfType<icefloe::MultiCamera>();
        const auto* director = engine::FindObjectOfType<icefloe::DifficultyController>();
        const bool playing = camera && !camera->isStarting && engine::Time::timeScale() > 0 &&
                             !(director && director->minig) &&
                             !GameObject::Find(icefloe::names::GameOverPanel);
        if (playing && camera->cam) {
            narrowest = std::min(narrowest, camera->cam->fieldOfView);
            widest = std::max(widest, camera->cam->fieldOfView);
        }
        // A look at the picture ten times a second.
        drawing_ = playing && frame % 6 == 0;
        session().PumpEvents(engine());
        if (!drawing_) {
            engine().Frame(Frame);
            continue;
        }
        session().Frame(engine(), Frame);
        const GameObject* walrus = GameObject::FindWithTag(icefloe::tags::Walrus);
        if (!walrus) continue;
        ++samples;
        const Rect body = Seen(*walrus);
        walrusSeen += InSight(body);
        walrusSize.push_back(std::max(body.width, body.height));
        for (const char* tag : {icefloe::tags::FatItem, icefloe::tags::SpeedItem, icefloe::tags::LongItem})
            if (const GameObject* item = GameObject::FindWithTag(tag)) {
                ++itemSamples;
                itemSeen += InSight(Seen(*item));
                break;
            }
        if (const GameObject* girl = GameObject::FindWithTag(icefloe::tags::GirlWalrus)) {
            ++girlSamples;
            girlSeen += InSight(Seen(*girl));
        }
    }
    const auto share = [](int seen, int of) {
        return of ? 100.0f * static_cast<float>(seen) / static_cast<float>(of) : 100.0f;
    };
    std::printf(
        "level %d: %d looks; in sight: walrus %.1f %%, item %.1f %% (%d), girl %.1f %% (%d); walrus "
        "%.0f px (median), %.0f px (90th percentile); view %.1f to %.1f degrees\n",
        level, samples, share(walrusSeen, samples), share(itemSeen, itemSamples), itemSamples,
        share(girlSeen, girlSamples), girlSamples, Percentile(walrusSize, 50), Percentile(walrusSize, 90),
        narrowest, widest);
    ASSERT_GT(samples, 100) << "the level was played";
    EXPECT_GE(share(walrusSeen, samples), 98.0f);
    EXPECT_GE(share(itemSeen, itemSamples), 98.0f);
    EXPECT_GE(share(girlSeen, girlSamples), 95.0f);
    EXPECT_GE(narrowest, 10.0f);
    EXPECT_LE(widest, 40.0f);
    EXPECT_GE(Percentile(walrusSize, 50), 120.0f) << "the walrus reads at a glance";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFramingTest, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

}  // namespace
