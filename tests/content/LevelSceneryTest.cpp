// What a level is drawn with: floes whose drawn ice keeps to their colliders, cracks, tilting and
// sinking at the difficulty steps, icebergs far off in the haze, and a look taken from the level's file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/Game.h"
#include "content/LevelLayout.h"
#include "content/Meshes.h"
#include "engine/Animation.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/Rendering.h"
#include "engine/physics/Collider.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

// Compares what a level draws with what its layout file and its colliders say. Geometry helpers
// check a slab mesh against its box, first on slabs built directly and then on the floes of the
// five levels. The fixture opens a level in a new headless game and hands back the layout read for
// it, so the remaining cases can set live objects against file values: how a weakened floe moves
// frame by frame, where the icebergs stand, and which colours and lights the scene ends up with.
constexpr float Tolerance = 1e-4f;

// Each side value tells by its sign on which side of an edge the point lies, and the point is
// outside when two signs disagree. Either winding therefore works, and a point on an edge counts
// as inside. For (0,0), (1,0), (0,1), the point (1,1) gives 1 for the first edge and -1 for the
// second, so it is outside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    auto side = [](Vector2 p, Vector2 a, Vector2 b) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
    const bool negative = d1 < -Tolerance || d2 < -Tolerance || d3 < -Tolerance;
    const bool positive = d1 > Tolerance || d2 > Tolerance || d3 > Tolerance;
    return !(negative && positive);
}

// The drawn ice promises no ice where the box has none (every corner inside it), and hides none the
// walrus stands on: the flat top at the box's top covers all of it but the outer SlabInset.
void ExpectDrawnWithin(const Mesh& mesh, Vector3 size, const std::string& what) {
    const Vector3 half = size * 0.5f;
    // A failed ASSERT leaves this helper but not its caller, whose loops go on to the next slab;
    // the text in what tells the failures apart.
    for (const Vector3& v : mesh.vertices) {
        ASSERT_LE(std::abs(v.x), half.x + Tolerance) << what;
        ASSERT_LE(std::abs(v.z), half.z + Tolerance) << what;
        ASSERT_LE(std::abs(v.y), half.y + Tolerance) << what;
    }
    std::vector<std::array<Vector2, 3>> top;
    const auto& tris = mesh.triangles();
    for (size_t i = 0; i < tris.size(); i += 3) {
        const Vector3 &a = mesh.vertices[tris[i]], &b = mesh.vertices[tris[i + 1]],
                      &c = mesh.vertices[tris[i + 2]];
        // A triangle counts as top when its lowest corner is at the box's top, which leaves out
        // slopes that merely touch it.
        if (std::min({a.y, b.y, c.y}) > half.y - Tolerance)
            top.push_back({Vector2{a.x, a.z}, Vector2{b.x, b.z}, Vector2{c.x, c.z}});
    }
    const float inset = content::SlabInset;
    // Rounding up keeps the sample points at most 0.25 apart, and both ends are sampled. The box
    // must be wider than twice the inset in both directions, since nx and nz are divisors below.
    const int nx = static_cast<int>(std::ceil((size.x - 2 * inset) / 0.25f));
    const int nz = static_cast<int>(std::ceil((size.z - 2 * inset) / 0.25f));
    for (int i = 0; i <= nx; ++i)
        for (int k = 0; k <= nz; ++k) {
            // Seen from above: the second component is the mesh's z, also in the failure message.
            const Vector2 p{
                -half.x + inset + (size.x - 2 * inset) * static_cast<float>(i) / static_cast<float>(nx),
                -half.z + inset + (size.z - 2 * inset) * static_cast<float>(k) / static_cast<float>(nz)};
            bool covered = false;
            for (const auto& t : top) covered = covered || InTriangle(p, t[0], t[1], t[2]);
            ASSERT_TRUE(covered) << what << ": no ice drawn at (" << p.x << ", " << p.y << ")";
        }
}

TEST(LevelSceneryTest, ASlabKeepsToItsBoxWhateverItsShape) {
    const content::SlabColors ice{{1, 1, 1, 1}, {0.6f, 0.8f, 0.9f, 1}, {0.3f, 0.5f, 0.7f, 1}};
    const struct {
        Vector3 size;
        float waterline;
    } cases[] = {
        {{22, 1, 16}, 0}, {{3, 1, 6}, 0}, {{6, 1, 3}, -0.3f}, {{8, 2, 8}, 0.8f}, {{2.5f, 0.5f, 2.5f}, 0}};
    for (const auto& c : cases)
        for (uint32_t seed = 1; seed <= 8; ++seed)
            ExpectDrawnWithin(*content::MakeSlab(c.size, c.waterline, seed, ice), c.size,
                              "size " + std::to_string(c.size.x) + " seed " + std::to_string(seed));
}

class LevelSceneryGame : public testing_support::GameTest {
  protected:
    // Static because it is called before the object exists, as the base class's argument, and also
    // serves as a default argument of Open.
    static headless::HeadlessGame::Options Packaged() {
        headless::HeadlessGame::Options o;
        o.assetsDir = ICEFLOE_BINARY_DIR "/share/icefloe";
        return o;
    }
    LevelSceneryGame() : GameTest(Packaged()) {}
    // A new game (on the packaged assets, or `options`) in `level`; returns the level's layout.
    content::LevelLayout Open(int level, headless::HeadlessGame::Options options = Packaged()) {
        // The old game is destroyed first; assigning over it would build the new one while the old
        // one was still alive.
        game_.reset();
        game_ = std::make_unique<headless::HeadlessGame>(options);
        content::RegisterGame();
        engine().LoadFirstScene(level);
        Step();
        // Read after the new game is in place, so the layout comes from that game's assets
        // directory, as the case with a replaced level file relies on.
        return content::LoadLevelLayout(level);
    }
};

// How far the floe leans forwards from `restTilt`, in degrees either way.
float TiltFrom(const GameObject& floe, float restTilt) {
    // Brings an angle given as 0 to 360 back to a signed lean: from a rest of 0, a reading of 355
    // becomes -5.
    const float tilt = floe.transform().localEulerAngles().x - restTilt;
    return tilt > 180 ? tilt - 360 : tilt;
}

TEST_F(LevelSceneryGame, EveryFloeIsDrawnWithinItsCollider) {
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        const content::LevelLayout layout = Open(level);
        for (const content::FloeLayout& f : layout.floes) {
            GameObject* floe = GameObject::Find(f.name);
            ASSERT_NE(floe, nullptr) << f.name;
            const auto* box = floe->GetComponent<engine::BoxCollider>();
            const auto* drawn = floe->GetComponent<engine::MeshFilter>();
            ASSERT_TRUE(box && drawn && drawn->sharedMesh) << f.name;
            ExpectDrawnWithin(*drawn->sharedMesh, box->size(), f.name);
            // Its cracks (where a difficulty step weakens it) lie on its top, away from the rim.
            const Vector3 half = f.size * 0.5f - Vector3{0.4f, 0, 0.4f};
            int cracks = 0;
            for (engine::Transform* c : floe->transform().children()) {
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test.
                if (c->gameObject().name().rfind("Crack", 0) != 0) continue;
                ++cracks;
                for (const Vector3& v :
                     c->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh->vertices) {
                    // The vertex is added unscaled although the crack is still closed, which
                    // measures the crack at the size it has once open.
                    const Vector3 at = c->localPosition() + v;
                    EXPECT_LE(std::abs(at.x), half.x) << f.name;
                    EXPECT_LE(std::abs(at.z), half.z) << f.name;
                    EXPECT_GT(at.y, f.size.y * 0.5f) << f.name;
                }
            }
            // The conditional binds more loosely than the ors, so any of the three roles expects 3
            // cracks and other floes expect none.
            EXPECT_EQ(cracks, f.role == "berg1" || f.role == "berg2" || f.role == "block" ? 3 : 0) << f.name;
        }
    }
}

// Point 5 or 10 weakens a floe as a player sees it happen: its cracks (closed until then) open across
// its top, it lurches over to its full tilt, rocks, and comes to rest tipped and lower in the water,
// never past what its file says.
TEST_F(LevelSceneryGame, AWeakenedFloeCracksTipsAndSinks) {
    const content::LevelLayout layout = Open(1);
    const content::FloeLayout* east = nullptr;
    // The pointer refers into layout, which must stay alive and unchanged for the rest of the
    // test.
    for (const auto& f : layout.floes)
        if (f.role == "berg1") east = &f;
    ASSERT_NE(east, nullptr);
    GameObject* floe = GameObject::Find(east->name);
    ASSERT_NE(floe, nullptr);
    engine::Transform* cracks[] = {floe->transform().Find("Crack1"), floe->transform().Find("Crack2"),
                                   floe->transform().Find("Crack3")};
    for (engine::Transform* c : cracks) {
        ASSERT_NE(c, nullptr);
        EXPECT_LT(c->localScale().x, 0.01f) << "closed before the step";
    }
    // A second of ordinary play comes first, so that the lack of spray means something and the
    // rest pose is taken from a running scene.
    RunFor(1.0f);
    auto spray = [&] {
        size_t n = 0;
        for (auto* p : floe->GetComponents<engine::ParticleSystem>()) n += p->particles().size();
        return n;
    };
    EXPECT_EQ(spray(), 0u) << "no spray before the step";
    const Vector3 rest = floe->transform().position();
    const float restTilt = floe->transform().localEulerAngles().x;
    // Started by name, so the case needs no score to reach the difficulty step.
    floe->GetComponent<engine::Animator>()->Play("berg1Animation");
    float most = 0;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        Step();
        const float tilt = TiltFrom(*floe, restTilt);
        most = std::max(most, std::abs(tilt));
        // The limits hold on every frame, not just at the end, so an overshoot while the floe
        // rocks would fail here.
        EXPECT_LE(std::abs(tilt), std::abs(east->weaken.tilt) + 0.01f) << "frame " << frame;
        EXPECT_GE(floe->transform().position().y, rest.y - east->weaken.sink - 0.01f);
        if (frame == 45) {
            EXPECT_GT(spray(), 10u) << "spray as it lurches over";
        }
    }
    // The loop sets the upper limit on the lean; this adds that the limit is actually reached.
    EXPECT_NEAR(most, std::abs(east->weaken.tilt), 0.05f) << "it lurches over to its full tilt";
    EXPECT_NEAR(floe->transform().position().y, rest.y - east->weaken.sink, 1e-3f);
    // Signed this time, so the floe must also rest leaning the right way: a tilt of 10 in the file
    // ends at 6.
    EXPECT_NEAR(TiltFrom(*floe, restTilt), east->weaken.tilt * 0.6f, 0.05f) << "and rests tipped";
    for (engine::Transform* c : cracks) EXPECT_EQ(c->localScale(), Vector3::one()) << "open";
}

// The icebergs stand far beyond the play area, where the opening's view reaches, and cost a few hundred
// triangles in all.
TEST_F(LevelSceneryGame, IcebergsStandInTheHazeFarFromThePlayArea) {
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        const content::LevelLayout layout = Open(level);
        GameObject* horizon = GameObject::Find("Horizon");
        ASSERT_NE(horizon, nullptr);
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        // The mesh belongs to the open scene, so the reference must not outlive this pass of the
        // loop.
        const Mesh& mesh = *horizon->GetComponent<engine::MeshFilter>()->sharedMesh;
        // The list holds three indices for a triangle, hence the division.
        EXPECT_GE(mesh.triangles().size() / 3, 100u);
        EXPECT_LE(mesh.triangles().size() / 3, 400u);
        size_t seen = 0;
        for (const Vector3& v : mesh.vertices) {
            const Vector3 at = horizon->transform().TransformPoint(v);
            for (const auto& f : layout.floes) {
                // How far the vertex lies beyond the floe's side, with the drift added to the
                // floe's reach; the drift's y is movement along z. For a floe 12 wide at x 0 that
                // drifts by 2, a vertex at x 30 is 30 - 6 - 2 = 22 clear. Being more than 12 clear
                // along one axis is enough.
                const float dx = std::abs(at.x - f.position.x) - f.size.x * 0.5f - std::abs(f.drift.offset.x);
                const float dz = std::abs(at.z - f.position.z) - f.size.z * 0.5f - std::abs(f.drift.offset.y);
                ASSERT_GT(std::max(dx, dz), 12.0f) << "by " << f.name;
            }
            if (layout.flagIsland) {
                const Vector3 d = at - *layout.flagIsland;
                ASSERT_GT(std::hypot(d.x, d.z) - content::FlagIslandRadius, 12.0f);
            }
            const Vector3 local = camera->transform().InverseTransformPoint(at);
            // Half the height of the view at the vertex's depth: with a field of view of 60
            // degrees and a depth of 100 it is 57.7, and half the width at 16:9 is 102.6. Behind
            // the camera it turns negative, and the test for a positive z leaves those vertices
            // out.
            const float t = std::tan(camera->fieldOfView * engine::mathf::Deg2Rad * 0.5f) * local.z;
            seen += local.z > 0 && std::abs(local.y) < t && std::abs(local.x) < t * 16.0f / 9.0f;
        }
        EXPECT_GT(seen, mesh.vertices.size() / 4) << "in the opening's view";
    }
}

// The sky, the sun, the haze, the sea and the air are the file's: the same file gives the same look
// whichever level it is.
TEST_F(LevelSceneryGame, TheLookComesFromTheLevelFile) {
    const auto lava = engine::files::Read(ICEFLOE_SOURCE_DIR "/assets/levels/level4.json");
    ASSERT_TRUE(lava);
    testing_support::TempDir assets;
    ASSERT_TRUE(engine::files::CreateDirectories(assets.file("levels")));
    // Level 4's file is stored under level 2's name, so a look chosen by level number instead of
    // by file would show up as a mismatch.
    ASSERT_TRUE(engine::files::WriteAtomic(assets.file("levels/level2.json"), *lava));
    for (const int level : {1, 3, 4, 5, 2}) {
        SCOPED_TRACE(level);
        headless::HeadlessGame::Options options = Packaged();
        if (level == 2) options.assetsDir = assets.path();
        const content::LevelLayout layout = Open(level, options);
        if (level == 2) {
            EXPECT_EQ(layout.theme, "lava") << "the file's own, whatever the level";
        }
        const auto* environment = engine::FindObjectOfType<engine::Environment>();
        ASSERT_NE(environment, nullptr);
        const content::PaletteLayout& p = layout.palette;
        // The colours must arrive unaltered, so they are compared exactly; the sun's height below
        // passes through a rotation and gets a tolerance.
        EXPECT_EQ(environment->zenith, p.sky);
        EXPECT_EQ(environment->horizon, p.horizon);
        EXPECT_EQ(environment->skyLight, p.skyLight);
        EXPECT_EQ(environment->groundLight, p.groundLight);
        EXPECT_EQ(environment->cloudColor, p.clouds);
        EXPECT_EQ(environment->sea.deep, p.seaDeep);
        EXPECT_EQ(environment->sea.shallow, p.seaShallow);
        EXPECT_EQ(environment->sea.foam, p.seaFoam);
        EXPECT_EQ(environment->clouds, layout.sky.clouds);
        EXPECT_EQ(environment->stars, layout.sky.stars);
        EXPECT_EQ(environment->sunDisc, layout.sky.sunDisc);
        EXPECT_EQ(environment->fogStart, layout.sky.hazeStart);
        EXPECT_EQ(environment->fogEnd, layout.sky.hazeEnd);
        EXPECT_EQ(environment->sea.glow, layout.theme == "lava" ? 1.0f : 0.0f) << "lava glows";
        const auto* sun = engine::FindObjectOfType<engine::Light>();
        ASSERT_NE(sun, nullptr);
        EXPECT_EQ(sun->color, p.light);
        EXPECT_EQ(sun->intensity, layout.sky.sunStrength);
        EXPECT_NEAR(sun->transform().eulerAngles().x, layout.sky.sunHeight, 0.01f);
        // The camera clears to the horizon's colour, so the two must stay equal.
        EXPECT_EQ(engine::Camera::main()->backgroundColor, p.horizon);
        // Works both ways: a layout without air must not have the object, and one with air must.
        EXPECT_EQ(GameObject::Find("Air") != nullptr, layout.air != content::AirLayout::None);
    }
}

}  // namespace
