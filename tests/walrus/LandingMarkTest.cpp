// A meteor shows where it will land before it does: the real meteor template thrown as the level
// director throws it, over a slab of ice with the sea round it. The mark is there from the throw, where
// the rock then comes down, grows and darkens as it falls, and is gone once it lands; it has no
// collider, and a level played with the marks moves every body exactly as one played without them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "WalrusFixture.h"
#include "content/DirectorTemplates.h"
#include "content/Game.h"
#include "content/Meshes.h"
#include "core/Events.h"
#include "engine/Rendering.h"
#include "engine/physics/Physics.h"
#include "walrus/LandingMarkController.h"
#include "walrus/LowPolyWater.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kSeaWaves = 0.3f;

struct Throw {
    const char* what;
    Vector3 from;  // where the rock is made
    Vector3 aim;   // where it is thrown at
    float impulse;
    float gravity;
    bool intoTheSea;
};

void PrintTo(const Throw& t, std::ostream* os) {
    *os << t.what;
}

// What the mark did over one fall.
struct Fall {
    std::vector<float> sizes, opacities;
    std::vector<Vector3> marks;  // where it was shown, frame by frame
    Vector3 down;                // the rock's centre when it met what it landed on
    int framesShown = 0, framesInAir = 0, shownAfter = 0;
    bool landed = false;
};

class LandingMarkTest : public walrus_testing::WalrusTest {
  protected:
    LandingMarkTest() { content::RegisterDirectorTemplates(); }
    ~LandingMarkTest() override { engine::Physics::SetGravity({0, -9.81f, 0}); }

    // The ice of the fixture (top at 0.5, 20 units square), the sea round it as a level has it (its
    // surface at 0 with waves, the splash trigger just under it, the floor far down), a walrus on the
    // ice and an item spinning beside him.
    void World() {
        LoadWithWalrus(1, {-4, 1.6f, -4}, [] {
            GameObject& surface = GameObject::Create("SeaSurface");
            surface.AddComponent<engine::MeshFilter>().sharedMesh =
                content::MakeGrid(200, 200, 20, 20, {0.1f, 0.4f, 0.6f, 1});
            surface.AddComponent<engine::MeshRenderer>();
            surface.AddComponent<icefloe::LowPolyWater>().waveHeight = kSeaWaves;
            GameObject& sea = GameObject::Create("Sea");
            sea.SetTag("Sea");
            sea.transform().SetPosition({0, -0.8f, 0});
            auto& trigger = sea.AddComponent<engine::BoxCollider>();
            trigger.SetSize({400, 1, 400});
            trigger.SetIsTrigger(true);
            GameObject& floor = GameObject::Create("Seafloor");
            floor.SetTag("Seafloor");
            floor.transform().SetPosition({0, -40, 0});
            floor.AddComponent<engine::BoxCollider>().SetSize({400, 20, 400});
            engine::Instantiate(*engine::Resources::Load(content::FatItemTemplatePath), {4, 1, 4}, {});
        });
        RunPastFreeze();
    }
    // As the level director throws one: made at `from`, given the impulse towards `aim`.
    GameObject& Launch(const Throw& t) {
        engine::Physics::SetGravity({0, t.gravity, 0});
        GameObject* rock =
            engine::Instantiate(*engine::Resources::Load(content::MeteorTemplatePath), t.from, {});
        auto* body = rock->GetComponent<engine::Rigidbody>();
        body->AddForce((t.aim - rock->transform().position()) * t.impulse, engine::ForceMode::Impulse);
        return *rock;
    }
    // The rock's centre as it came down: where it met the ice, or where its underside went into the
    // water.
    Fall Watch(GameObject& rock, bool intoTheSea) {
        Fall fall;
        auto& landing = *rock.GetComponent<icefloe::LandingMarkController>();
        engine::Ref<GameObject> alive = &rock;
        GameObject* mark = landing.mark.get();
        bool inWater = false;
        Vector3 water;
        for (int frame = 0; frame < 60 * 8 && alive; ++frame) {
            Step();
            if (!alive) break;
            const bool seen = mark->activeInHierarchy();
            const Vector3 at = rock.transform().position();
            if (!inWater && at.y - content::MeteorTuning::radius < 0) {
                inWater = true;
                water = at;
            }
            if (!landing.landed) {
                ++fall.framesInAir;
                if (seen) {
                    ++fall.framesShown;
                    fall.sizes.push_back(mark->transform().localScale().x);
                    fall.opacities.push_back(mark->GetComponentInChildren<engine::MeshRenderer>()->color.a);
                    fall.marks.push_back(mark->transform().position());
                }
            } else {
                if (!fall.landed) fall.down = intoTheSea ? water : at;
                fall.landed = true;
                fall.shownAfter += seen;
            }
        }
        return fall;
    }
};

class LandingMarkThrows : public LandingMarkTest, public ::testing::WithParamInterface<Throw> {};

TEST_P(LandingMarkThrows, TheMarkShowsWhereTheRockLandsAndGrowsAsItFalls) {
    const Throw t = GetParam();
    World();
    GameObject& rock = Launch(t);
    GameObject* mark = rock.GetComponent<icefloe::LandingMarkController>()->mark.get();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->GetComponentsInChildren<engine::Collider>(true).empty())
        << "the mark collides with nothing";
    const Fall fall = Watch(rock, t.intoTheSea);

    ASSERT_TRUE(fall.landed);
    ASSERT_GT(fall.framesInAir, 60) << "a fall of more than a second";
    // From the frame after the throw to the last before it lands.
    EXPECT_GE(fall.framesShown, fall.framesInAir - 1);
    EXPECT_EQ(fall.shownAfter, 0) << "gone once it has landed";

    // Where it lands: under the rock's centre as it came down (its centre is a radius above the ground
    // then, and moves on a little as it settles on it). Every mark shown, the first too, said so.
    const float surface = t.intoTheSea ? kSeaWaves : 0.5f;
    for (size_t i = 0; i < fall.marks.size(); ++i) {
        const Vector3 m = fall.marks[i];
        SCOPED_TRACE(i);
        EXPECT_LT(std::hypot(m.x - fall.down.x, m.z - fall.down.z), 0.35f)
            << "the mark at (" << m.x << ", " << m.z << "), the rock down at (" << fall.down.x << ", "
            << fall.down.z << ")";
        EXPECT_NEAR(m.y, surface, 0.1f) << (t.intoTheSea ? "on the sea, over its waves" : "on the ice");
    }
    if (t.intoTheSea)
        EXPECT_GT(std::max(std::abs(fall.down.x), std::abs(fall.down.z)), 10.0f) << "beyond the ice";
    else
        EXPECT_LE(std::max(std::abs(fall.down.x), std::abs(fall.down.z)), 10.0f) << "on the ice";

    // It grows and darkens all the way down: from small and faint to the full size at impact (where
    // the rock would hit a walrus).
    const float full = content::MeteorTuning::radius + content::WalrusTuning::bodyRadius;
    ASSERT_GE(fall.sizes.size(), 2u);
    EXPECT_LT(fall.sizes.front(), full * 0.4f);
    EXPECT_GT(fall.sizes.back(), full * 0.9f);
    EXPECT_LT(fall.opacities.front(), fall.opacities.back() - 0.4f);
    for (size_t i = 1; i < fall.sizes.size(); ++i) {
        EXPECT_GE(fall.sizes[i], fall.sizes[i - 1] - 1e-4f) << "frame " << i;
        EXPECT_GE(fall.opacities[i], fall.opacities[i - 1] - 1e-4f) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Meteors, LandingMarkThrows,
    ::testing::Values(Throw{"OntoTheIce", {-12, 101.6f, 8}, {3, 1.6f, -2}, 15, -9.81f, false},
                      Throw{"IntoTheSea", {30, 101.6f, -20}, {26, 1.6f, 18}, 15, -9.81f, true},
                      Throw{"OnTheMoon", {25, 151.6f, -20}, {2, 1.6f, 3}, 18, -5.81f, false},
                      Throw{"StraightDown", {5, 101.6f, 5}, {5, 1.6f, 5}, 15, -9.81f, false}),
    [](const ::testing::TestParamInfo<Throw>& t) { return t.param.what; });

// The real levels as a player meets them, points coming in and meteors with them (on the drift ice,
// whose floes an animation carries and tips, with an item spinning; and on the moon): every body in
// the level, step by step, is where it is with the marks and where it is with every mark switched off
// before it first looks.
class LandingMarkLevelTest : public testing_support::GameTest {
  protected:
    std::vector<uint32_t> Play(int level, bool withMarks) {
        headless::HeadlessGame::Options options;
        options.assetsDir = ICEFLOE_BINARY_DIR "/share/icefloe";
        options.seed = 7;
        game_.reset();
        game_ = std::make_unique<headless::HeadlessGame>(options);
        content::RegisterGame();
        engine().LoadFirstScene(level);
        std::vector<uint32_t> trace;
        int meteors = 0, marksShown = 0;
        for (int frame = 0; frame < 60 * 16; ++frame) {
            // After the start freeze, a point every second (on the drift ice from the twentieth on,
            // where its meteors come: every fifth).
            if (frame >= 60 * 6 && frame % 60 == 0) {
                const int points = level == 5 || frame > 60 * 6 ? (level == 5 ? 1 : 5) : 20;
                for (int i = 0; i < points; ++i)
                    icefloe::EventManager::TriggerEvent(icefloe::events::IncreaseOnePoint);
            }
            Step();
            for (auto* mark : engine::FindObjectsOfType<icefloe::LandingMarkController>()) {
                if (!withMarks) mark->SetEnabled(false);
                marksShown += mark->shown;
            }
            for (auto* body : engine::FindObjectsOfType<engine::Rigidbody>()) {
                meteors += body->GetComponent<icefloe::LandingMarkController>() != nullptr;
                for (const Vector3 v : {body->transform().position(), body->velocity()})
                    for (float f : {v.x, v.y, v.z}) trace.push_back(std::bit_cast<uint32_t>(f));
            }
        }
        EXPECT_GT(meteors, 0) << "meteors came down";
        EXPECT_EQ(marksShown > 0, withMarks);
        return trace;
    }
};

TEST_F(LandingMarkLevelTest, TheMarksLeaveEveryBodyOfTheLevelAsItWas) {
    for (int level : {2, 5}) {
        SCOPED_TRACE(level);
        const std::vector<uint32_t> with = Play(level, true), without = Play(level, false);
        ASSERT_EQ(with.size(), without.size());
        EXPECT_TRUE(with == without) << "the same bodies, bit for bit";
    }
}

}  // namespace
