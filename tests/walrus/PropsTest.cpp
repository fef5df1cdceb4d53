// Fences, rocks, the splash, the flag island and the sea surface.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "WalrusFixture.h"
#include "content/LevelLayout.h"
#include "content/Meshes.h"
#include "content/Sounds.h"
#include "engine/Audio.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "engine/physics/Physics.h"
#include "walrus/FenceController.h"
#include "walrus/LowPolyWater.h"
#include "walrus/OnFlagIsland.h"
#include "walrus/RockController.h"
#include "walrus/SplashWater.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The builders put objects into the current scene and return references to them. Those references
// end with the object, so a test that expects a destruction holds an engine::Ref or counts
// components instead.
class PropsTest : public walrus_testing::WalrusTest {
  protected:
    GameObject& Fence(Vector3 at) {
        GameObject& fence = GameObject::Create("Fence");
        fence.transform().SetPosition(at);
        auto& rb = fence.AddComponent<engine::Rigidbody>();
        // Fully frozen, the fence stands in mid-air without support; it can fall or be pushed once
        // the constraints are lifted.
        rb.SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        fence.AddComponent<engine::BoxCollider>().SetSize({3, 1, 0.2f});
        auto& sound = fence.AddComponent<engine::AudioSource>();
        sound.clip = content::Clip("FenceBreak");
        fence.AddComponent<icefloe::FenceController>();
        return fence;
    }
    // A plain falling sphere. What it counts as is up to the caller, through the tag or by adding
    // a RockController.
    GameObject& Ball(Vector3 at, const std::string& tag = "Untagged") {
        GameObject& o = GameObject::Create("Ball");
        o.SetTag(tag);
        o.transform().SetPosition(at);
        o.AddComponent<engine::SphereCollider>().SetRadius(0.4f);
        o.AddComponent<engine::Rigidbody>();
        return o;
    }
    GameObject& SeaFloor() {
        GameObject& floor = GameObject::Create("Seafloor");
        floor.SetTag("Seafloor");
        floor.transform().SetPosition({0, -30, 0});
        // Two units high and centred at -30, so things land on it at y = -29.
        floor.AddComponent<engine::BoxCollider>().SetSize({200, 2, 200});
        return floor;
    }
    // Counts the starts since the game was made, not since the last call. A later check for 1
    // therefore means that nothing was added.
    int FenceSounds() const {
        int n = 0;
        for (const auto& r : game_->audio().records())
            n += r.kind == headless::RecordingAudioDevice::Record::Kind::Start && r.clip == "FenceBreak";
        return n;
    }
};

TEST_F(PropsTest, TheWalrusKnocksAFenceLooseOnce) {
    GameObject* fence = nullptr;
    LoadWithWalrus(1, {0, 1.6f, 0}, [&] { fence = &Fence({0, 1, 4}); });
    RunPastFreeze();
    // The negative z of the tilt drives the walrus towards positive z, where the fence stands at z
    // = 4.
    game().input().SetAcceleration(Vector3{0, 1, -0.4f}.normalized());  // towards the fence
    auto& fenceController = *fence->GetComponent<icefloe::FenceController>();
    // Stops on the frame the fence breaks, so the sound is counted before the walrus pushes any
    // further. After five seconds without a break the assertion below fails.
    for (int i = 0; i < 60 * 5 && !fenceController.broken; ++i) Step();
    ASSERT_TRUE(fenceController.broken);
    EXPECT_EQ(FenceSounds(), 1);
    EXPECT_EQ(fence->GetComponent<engine::Rigidbody>()->constraints(), engine::RigidbodyConstraints::None);
    // Pushing on into the loose fence plays nothing more.
    RunFor(2.0f);
    EXPECT_EQ(FenceSounds(), 1);
}

TEST_F(PropsTest, OtherThingsLeaveAFenceStandingAndTheSeaFloorTakesFencesAndRocks) {
    GameObject *standing = nullptr, *loose = nullptr, *rock = nullptr;
    Load(1, [&] {
        standing = &Fence({0, 1, 0});
        loose = &Fence({20, 1, 0});
        // A broken fence has both the flag set and its constraints lifted, so the loose one is
        // given both by hand.
        loose->GetComponent<icefloe::FenceController>()->broken = true;
        loose->GetComponent<engine::Rigidbody>()->SetConstraints(engine::RigidbodyConstraints::None);
        rock = &Ball({-20, 1, 0});
        rock->AddComponent<icefloe::RockController>();
        SeaFloor();
    });
    // These fall onto the standing fence, whose top is at 1.5, and reach it in about a second.
    // They carry tags but no RockController, so the count of rocks further down leaves them out.
    Ball({0, 4, 0}, "Rock");
    Ball({0.5f, 6, 0}, "FatItem");
    // Meanwhile the loose fence and the rock drop some 30 units to the sea floor, which takes
    // about 2.5 s.
    RunFor(3.0f);
    EXPECT_FALSE(standing->GetComponent<icefloe::FenceController>()->broken);
    EXPECT_EQ(standing->GetComponent<engine::Rigidbody>()->constraints(),
              engine::RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(FenceSounds(), 0);
    // A standing fence that reaches the floor goes too: let it drop.
    standing->GetComponent<engine::Rigidbody>()->SetConstraints(engine::RigidbodyConstraints::None);
    // Nine units above the floor, a fall of about 1.4 s, and away from the two balls. The fence's
    // broken flag is still false, so this covers a fence that reaches the floor without having
    // been knocked loose.
    standing->transform().SetPosition({0, -20, 30});
    auto names = [] {
        int fences = 0, rocks = 0;
        // Counts controllers among the objects that exist, so the fences and rocks destroyed by
        // now are never reached through their old pointers.
        for (GameObject* o : engine::AllObjects()) {
            fences += o->GetComponent<icefloe::FenceController>() != nullptr;
            rocks += o->GetComponent<icefloe::RockController>() != nullptr;
        }
        return std::pair{fences, rocks};
    };
    RunFor(3.0f);
    EXPECT_EQ(names(), (std::pair{0, 0})) << "fences (standing or loose) and rocks are gone at the sea floor";
}

TEST_F(PropsTest, AMeteorStaysASolidBodyWhereItLandsAndIsGoneAtTheSeaFloor) {
    GameObject *onWalrus = nullptr, *onIce = nullptr, *inSea = nullptr;
    auto meteor = [this](Vector3 at) {
        GameObject& m = Ball(at);
        m.GetComponent<engine::SphereCollider>()->SetRadius(1.2f);
        m.GetComponent<engine::Rigidbody>()->SetMass(10.0f);
        m.AddComponent<icefloe::RockController>();
        // Inactive until thrown, so that the meteors do not fall during the start freeze and the
        // seconds after it.
        m.SetActive(false);
        return &m;
    };
    LoadWithWalrus(1, {0, 1.6f, 0}, [&] {
        SeaFloor();
        onWalrus = meteor({30, 100, 0});
        onIce = meteor({-6, 100, -6});
        inSea = meteor({90, 100, 90});
    });
    RunPastFreeze();
    // A Ref turns empty when its object is destroyed, while the plain pointers would dangle. The
    // checks after the run use the Refs.
    engine::Ref<GameObject> first = onWalrus, second = onIce, third = inSea;
    // Thrown from high above, as meteors are: nearly 4 units a physics step.
    const std::pair<GameObject*, Vector3> throws[] = {{onWalrus, Vector3{-30, -98.5f, 0} * 1.9f},
                                                      {onIce, Vector3{0, -98.5f, 0} * 1.9f},
                                                      {inSea, Vector3{0, -98.5f, 0} * 1.9f}};
    // The first velocity points from (30, 100, 0) to (0, 1.5, 0), where the walrus stands; the
    // factor 1.9 covers that way in about 0.53 s. The other two fall straight down, one onto the
    // ice and one beyond it.
    for (const auto& [rock, velocity] : throws) {
        rock->SetActive(true);
        rock->GetComponent<engine::Rigidbody>()->SetVelocity(velocity);
    }
    float fastestWalrus = 0;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        Step();
        // The peak is kept frame by frame, because the walrus may have slowed down again by the
        // end of the four seconds.
        fastestWalrus = std::max(fastestWalrus, BodyRb().velocity().magnitude());
    }
    EXPECT_GT(fastestWalrus, 10.0f) << "the walrus was hit";
    ASSERT_TRUE(second) << "a meteor on the ice stays";
    // The ice's top is at 0.5 and the radius is 1.2, so the centre rests at 1.7. In one physics
    // step the meteor moves farther than its own diameter of 2.4, so it could skip past the
    // surface if contacts were looked for at the end of each step alone.
    EXPECT_NEAR(second->transform().position().y, 0.5f + 1.2f, 0.1f) << "resting on the ice, not through it";
    EXPECT_FALSE(third) << "one in the sea is gone at the sea floor";
}

TEST_F(PropsTest, ARockIsGoneInTheSeaFloorsTriggerToo) {
    GameObject* rock = nullptr;
    Load(1, [&] {
        // Only the trigger is tagged: the ground under it is not the sea floor.
        GameObject& deep = GameObject::Create("SeafloorTrigger");
        deep.SetTag("Seafloor");
        deep.transform().SetPosition({30, -5, 0});
        auto& trigger = deep.AddComponent<engine::BoxCollider>();
        // The trigger fills the heights from -7 to -3, and the ground's top is at -7.5. The rock
        // meets the trigger first, after about a second of fall, and would otherwise come to rest
        // on the untagged ground.
        trigger.SetSize({10, 4, 10});
        trigger.SetIsTrigger(true);
        GameObject& ground = GameObject::Create("Ground");
        ground.transform().SetPosition({30, -8, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({10, 1, 10});
        rock = &Ball({30, 2, 0});
        rock->AddComponent<icefloe::RockController>();
    });
    engine::Ref<GameObject> ref = rock;
    RunFor(2.0f);
    EXPECT_FALSE(ref);
}

class SplashTest : public walrus_testing::WalrusTest {};

TEST_F(SplashTest, EachSplashIsUnderTheWalrusAtItsFixedHeightWithTheLevelsSound) {
    for (int level : {1, 4, 5}) {
        SCOPED_TRACE(level);
        // The sounds are counted for each level on its own, so every round starts from a fresh
        // game.
        Restart();
        GameObject* walrus = nullptr;
        Load(level, [&] {
            walrus = &GameObject::Create("Walrus");
            // The walrus is well above the water here and higher still for the second splash. Both
            // splashes must take his x and z but appear at y = -0.5.
            walrus->transform().SetPosition({3, 7, -2});
            auto& splash = GameObject::Create("SplashWater").AddComponent<icefloe::SplashWater>();
            splash.Walrus = walrus;
            splash.WaterSplash = engine::Resources::Load(content::WaterSplashTemplatePath);
            splash.BroilSplash = engine::Resources::Load(content::BroilSplashTemplatePath);
        });
        // An object whose destruction is queued may still be listed, so it is left out as already
        // gone.
        auto splashes = [] {
            std::vector<GameObject*> out;
            for (GameObject* o : engine::AllObjects())
                if ((o->name() == "WaterSplash" || o->name() == "BroilSplash") && !o->destroyQueued())
                    out.push_back(o);
            return out;
        };
        Trigger("SplashWater");
        RunFor(0.5f);
        walrus->transform().SetPosition({-4, 9, 6});
        Trigger("SplashWater");
        const auto both = splashes();
        ASSERT_EQ(both.size(), 2u);
        const char* effect = level == 4 ? "BroilSplash" : "WaterSplash";
        // The list is in order of creation: the first entry is the splash from the walrus's first
        // place.
        EXPECT_EQ(both[0]->name(), effect);
        EXPECT_EQ(both[0]->transform().position(), (Vector3{3, -0.5f, -2}));
        EXPECT_EQ(both[1]->transform().position(), (Vector3{-4, -0.5f, 6}));
        // The level picks the sound along with the effect: the fourth has Broil and BroilSplash,
        // the others JumpToWater and WaterSplash, never a mix.
        EXPECT_EQ(recorder.Count("sound", level == 4 ? "Broil" : "JumpToWater"), 2);
        EXPECT_EQ(recorder.Count("sound", level == 4 ? "JumpToWater" : "Broil"), 0);
        // The splashes start at 0 and 0.5 s. At 1.1 s the first is past its one second and the
        // second is 0.6 s old; at 1.6 s the second is 1.1 s old and gone too.
        RunFor(0.6f);
        EXPECT_EQ(splashes().size(), 1u) << "each lives one second from its own start";
        RunFor(0.5f);
        EXPECT_TRUE(splashes().empty());
    }
}

TEST_F(SplashTest, NobodyListensToOnFlagIslandButTheIslandItselfAndNothingHappens) {
    Load(1, [] { GameObject::Create("FlagIslandGround").AddComponent<icefloe::OnFlagIsland>(); });
    // The number of objects before and after shows that the event neither makes nor destroys
    // anything.
    const size_t objects = engine::AllObjects().size();
    Trigger("OnFlagIsland");
    Step();
    EXPECT_EQ(engine::AllObjects().size(), objects);
    // The recorder did hear the event, once, and no other event followed from it.
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"OnFlagIsland"}));
}

class LowPolyWaterTest : public walrus_testing::WalrusTest {
  protected:
    void LoadSea(std::function<void(icefloe::LowPolyWater&)> tune = {}) {
        Load(1, [this, tune] {
            GameObject& sea = GameObject::Create("Sea");
            auto& filter = sea.AddComponent<engine::MeshFilter>();
            filter.sharedMesh = content::MakeGrid(12, 9, 12, 9, {0, 0, 1, 1});
            // Bumps in the source mesh are not kept once the waves run.
            for (auto& v : filter.sharedMesh->vertices) v.y = 3.0f * std::sin(v.x);
            // A copy by value, taken before the water component exists, so the tests can compare
            // with the mesh as it was whatever the component does later.
            source = *filter.sharedMesh;
            sea.AddComponent<engine::MeshRenderer>();
            water = &sea.AddComponent<icefloe::LowPolyWater>();
            // Tuning happens while the scene is being built, ahead of the first frame of waves.
            if (tune) tune(*water);
        });
    }
    icefloe::LowPolyWater* water = nullptr;
    engine::Mesh source;
};

TEST_F(LowPolyWaterTest, TheSeaIsFlatShadedOnceAndStandsStillWithoutActiveSea) {
    LoadSea();
    const engine::Mesh& mesh = *water->mesh;
    ASSERT_EQ(mesh.vertices.size(), source.triangles().size()) << "one vertex per triangle corner";
    // Corner i of the flat mesh is a copy of the source vertex that triangle index i named, and
    // its own index is simply i. No two triangles share a vertex, which is what lets each have its
    // own normal. The bumps are still there, as no wave has run yet.
    for (size_t i = 0; i < mesh.triangles().size(); ++i) {
        ASSERT_EQ(mesh.triangles()[i], static_cast<int>(i));
        EXPECT_EQ(mesh.vertices[i], source.vertices[static_cast<size_t>(source.triangles()[i])]);
    }
    // Face normals: the three corners of each triangle share one.
    for (size_t i = 0; i + 2 < mesh.normals.size(); i += 3) {
        EXPECT_EQ(mesh.normals[i], mesh.normals[i + 1]);
        EXPECT_EQ(mesh.normals[i], mesh.normals[i + 2]);
    }
    EXPECT_EQ(mesh.colors.size(), mesh.vertices.size());
    const auto flat = mesh.vertices;
    RunFor(2.0f);
    EXPECT_EQ(water->mesh->vertices, flat) << "\"ActiveSea\" is absent";
    // An explicit 0 must act like the absent setting checked before it.
    engine::Settings::SetInt("ActiveSea", 0);
    RunFor(1.0f);
    EXPECT_EQ(water->mesh->vertices, flat);
    EXPECT_FALSE(water->meshFilter->ownsMesh());
}

TEST_F(LowPolyWaterTest, WavesAreBoundedAndRepeatEveryWavelengthAndPeriod) {
    LoadSea([](icefloe::LowPolyWater& w) { w.waveOriginPosition = {1, 0, -2}; });
    engine::Settings::SetInt("ActiveSea", 1);
    Step();
    // Running waves rewrite the vertices, so the filter now owns its mesh and the mesh is marked
    // dynamic. Neither the shared source nor a still sea needs that.
    EXPECT_TRUE(water->meshFilter->ownsMesh());
    EXPECT_TRUE(water->mesh->isDynamic());
    // Read after the step, so it is the time at which the vertices were last shaped and the
    // heights can be compared exactly.
    const float t = engine::Time::time();
    for (const Vector3& v : water->mesh->vertices) {
        // The waves stay within 0.5 either way. The source's bumps, a sine times 3, would break
        // this bound if they were added to the waves.
        EXPECT_LE(std::fabs(v.y), 0.5f);
        EXPECT_EQ(v.y, water->WaveHeightAt(v.x, v.z, t));
    }
    for (float time : {0.0f, 0.37f, 5.0f}) {
        SCOPED_TRACE(time);
        const float origin = water->WaveHeightAt(1, -2, time);
        // The height depends on the distance from the origin (1, -2) and repeats every 0.75: x =
        // 1.75 and, below, z = -2.75 both lie one wavelength away.
        EXPECT_FLOAT_EQ(water->WaveHeightAt(1.75f, -2, time), origin) << "one wavelength from the origin";
        EXPECT_NEAR(water->WaveHeightAt(1, -2.75f, time), origin, 1e-5f);
        // 0.5 cycles a second: the same shape two seconds later.
        EXPECT_NEAR(water->WaveHeightAt(3.3f, 1.1f, time + 2.0f), water->WaveHeightAt(3.3f, 1.1f, time),
                    1e-4f);
        // One second is half a cycle, so the height changes sign.
        EXPECT_NEAR(water->WaveHeightAt(3.3f, 1.1f, time + 1.0f), -water->WaveHeightAt(3.3f, 1.1f, time),
                    1e-4f);
    }
    // Switched off, the sea keeps its last shape; switched on again it takes the shape of the time.
    engine::Settings::SetInt("ActiveSea", 0);
    // Copied with no frame in between, so it is the shape the sea had when it was switched off.
    const auto frozen = water->mesh->vertices;
    RunFor(0.7f);
    EXPECT_EQ(water->mesh->vertices, frozen);
    engine::Settings::SetInt("ActiveSea", 1);
    Step();
    const Vector3 v = water->mesh->vertices[7];
    // The 0.7 s of standing still is not made up for or held back: the height jumps straight to
    // the one for the current time, about a third of a cycle on.
    EXPECT_EQ(v.y, water->WaveHeightAt(v.x, v.z, engine::Time::time()));
}

TEST_F(LowPolyWaterTest, TheGamesSeaTakesOneSinePerPlaceWithHeightsBitForBitAsEveryCornerWouldHave) {
    // The sea of every level, with a wave origin off the grid's points and a level's own tuning.
    Load(1, [this] {
        GameObject& sea = GameObject::Create("SeaSurface");
        sea.AddComponent<engine::MeshFilter>().sharedMesh =
            content::MakeGrid(content::SeaGrid::Columns(), content::SeaGrid::Rows(), {0, 0, 1, 1});
        water = &sea.AddComponent<icefloe::LowPolyWater>();
        // The odd origin and the tuned values keep the distances from falling on round numbers,
        // where differences in rounding might not show.
        water->waveOriginPosition = {3.3f, 0, -7.1f};
        water->waveLength = 0.8f;
        water->waveFrequency = 0.6f;
        water->waveHeight = 0.6f;
    });
    engine::Settings::SetInt("ActiveSea", 1);
    const size_t columns = content::SeaGrid::Columns().size(), rows = content::SeaGrid::Rows().size();
    // Each cell between neighbouring grid lines has two triangles of three corners. Three lines
    // each way would give 4 cells and 24 corners on just 9 places.
    const size_t corners = (columns - 1) * (rows - 1) * 6;
    ASSERT_EQ(water->mesh->vertices.size(), corners);
    // Late in a long level too, where the phase is large (frames of a quarter second get there fast).
    for (const float seconds : {0.1f, 3.0f, 250.0f}) {
        // At a quarter second a frame, 250 s take 1000 frames instead of 15000.
        RunFor(seconds, seconds > 10 ? 0.25f : 1.0f / 60.0f);
        SCOPED_TRACE(engine::Time::time());
        // One wave height is worked out per grid point and shared by the corners that meet there,
        // although the mesh stores those corners separately.
        EXPECT_EQ(water->wavePlaceCount(), columns * rows);
        const float t = engine::Time::time();
        size_t different = 0;
        for (size_t i = 0; i < corners; ++i) {
            const Vector3& v = water->mesh->vertices[i];
            // The height each corner gets from its own distance, remainder and sine.
            const float own = water->WaveHeightAt(v.x, v.z, t);
            // Compares the bits, since == would accept 0.0 for -0.0. The mismatches are summed so
            // that a failure reports one number and not a message for every corner.
            different += std::bit_cast<uint32_t>(v.y) != std::bit_cast<uint32_t>(own);
        }
        EXPECT_EQ(different, 0u);
        EXPECT_TRUE(water->mesh->normals.empty()) << "drawn flat-shaded: no normals to keep up to date";
    }
}

TEST_F(LowPolyWaterTest, ASeaWithoutAMeshOnlyWarns) {
    // Capturing starts before the load, so a warning given as the component wakes is caught as
    // well.
    testing_support::LogCapture log;
    Load(1, [this] { water = &GameObject::Create("Sea").AddComponent<icefloe::LowPolyWater>(); });
    // With the setting on, the frames that follow would move the waves, so this also shows that
    // they cope with having no mesh.
    engine::Settings::SetInt("ActiveSea", 1);
    RunFor(0.2f);
    EXPECT_TRUE(log.Contains("no sea mesh"));
    EXPECT_EQ(water->mesh, nullptr);
}

}  // namespace
