// The quality preset in force is pushed to the renderer and the particle systems: once when the engine
// starts, once with each change of the level, with whether the expensive part of the change may come
// in now.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/Rendering.h"

namespace {

using engine::QualitySettings;

// The renderer's side of the seam: what it was told, in order.
class HeardRenderer final : public engine::Renderer {
  public:
    struct Push {
        std::string preset;
        bool expensive;
        bool operator==(const Push&) const = default;
    };
    void DrawFrame(engine::Engine&) override {}
    void SetQuality(const engine::QualityPreset& preset, bool applyExpensiveChanges) override {
        heard.push_back({preset.name, applyExpensiveChanges});
    }
    std::vector<Push> heard;
};

void PrintTo(const HeardRenderer::Push& p, std::ostream* os) {
    *os << p.preset << (p.expensive ? " (all of it)" : " (the expensive part held back)");
}

class QualityPushTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineConfig config;
        config.platform.renderer = &renderer_;
        config.logToStderr = false;
        engine_ = std::make_unique<engine::Engine>(std::move(config));
    }
    void TearDown() override {
        engine_->Shutdown();
        engine_.reset();
    }
    // The particles a burst of 100 lets out at the share in force.
    static int Burst() {
        auto& p = engine::GameObject::Create("Burst").AddComponent<engine::ParticleSystem>();
        p.maxParticles = 1000;
        p.Emit(100);
        const int count = static_cast<int>(p.particles().size());
        engine::Destroy(&p.gameObject());
        return count;
    }

    HeardRenderer renderer_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(QualityPushTest, EachChangeOfTheLevelIsPushedOnce) {
    using Push = HeardRenderer::Push;
    ASSERT_EQ(renderer_.heard, (std::vector<Push>{{"Medium", true}})) << "at the engine's start";
    struct Step {
        const char* name;
        void (*change)();
        std::vector<Push> pushed;
        int particles;  // of a burst of 100 afterwards
    };
    const Step steps[] = {
        {"up to the top", [] { QualitySettings::SetQualityLevel(4); }, {{"Ultra", true}}, 150},
        {"the same again", [] { QualitySettings::SetQualityLevel(4); }, {}, 150},
        {"a step down, cheaply", [] { QualitySettings::DecreaseLevel(); }, {{"High", false}}, 100},
        {"the same level, now with all of it",
         [] { QualitySettings::SetQualityLevel(3, true); },
         {{"High", true}},
         100},
        {"and once more", [] { QualitySettings::SetQualityLevel(3, true); }, {}, 100},
        {"beyond the top", [] { QualitySettings::SetQualityLevel(99); }, {{"Ultra", true}}, 150},
        {"held by the player", [] { QualitySettings::Pin(0); }, {{"Very Low", true}}, 25},
        {"a step up while held", [] { QualitySettings::IncreaseLevel(true); }, {}, 25},
        {"let go", [] { QualitySettings::Pin(-1); }, {}, 25},
        {"below the bottom after a step up",
         [] {
             QualitySettings::IncreaseLevel(true);
             QualitySettings::SetQualityLevel(-3);
         },
         {{"Low", true}, {"Very Low", true}},
         25},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        renderer_.heard.clear();
        s.change();
        EXPECT_EQ(renderer_.heard, s.pushed);
        EXPECT_EQ(Burst(), s.particles);
    }
}

// A second engine starts from the middle preset again, and says so to its renderer.
TEST_F(QualityPushTest, ANewEngineStartsAtTheMiddlePresetAgain) {
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(Burst(), 25);
    TearDown();
    renderer_.heard.clear();
    SetUp();
    EXPECT_EQ(renderer_.heard, (std::vector<HeardRenderer::Push>{{"Medium", true}}));
    EXPECT_EQ(Burst(), 100);
}

}  // namespace
