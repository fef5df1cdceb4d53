// The low-poly mesh makers, and what the level's camera sees of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "content/Game.h"
#include "content/Meshes.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "support/Fixture.h"

namespace {

using engine::Color;
using engine::Mesh;
using engine::Vector3;

// Checks the mesh makers by the geometry they return, triangle by triangle, then loads a level to
// check that its camera has a floe in view and water at the corners of the picture. Closed solids
// share one parameterised test, fed by rows that pair a maker call with an exact triangle count;
// grids, rings, seeds and tints have tests of their own. Winding is the common thread: the cross
// product of two edges has to point away from the origin on a solid and upwards on a flat mesh.
// The mesh tests start no engine, while the camera test does.
struct Maker {
    // Ends up as the suffix of the test's name, so gtest needs it unique among the rows and free
    // of spaces and punctuation.
    const char* name;
    // Called inside the test body, so a mesh is built when its test runs and not while the suite
    // is being registered.
    std::function<std::shared_ptr<Mesh>()> make;
    size_t triangles;
};

const Color kIce{0.9f, 0.95f, 1, 1};

// Instantiated with the prefix Content, these run as Content/MeshMakers, apart from the plain
// tests below; a filter of MeshMakers.* alone passes them by.
class MeshMakers : public ::testing::TestWithParam<Maker> {};

// Every triangle faces outwards (its corners clockwise seen from outside, the side the renderer
// draws), every index is in range, and every vertex has a normal and a colour.
TEST_P(MeshMakers, GiveClosedMeshesFacingOutwards) {
    const auto mesh = GetParam().make();
    const auto& tris = mesh->triangles();
    // Fatal, because the loop reads three indices at a time and would run past the end on a
    // remainder.
    ASSERT_EQ(tris.size() % 3, 0u);
    EXPECT_EQ(tris.size() / 3, GetParam().triangles);
    EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
    EXPECT_EQ(mesh->colors.size(), mesh->vertices.size());
    for (size_t i = 0; i < tris.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            // Fatal as well: the corners are looked up with these indices just below, and one out
            // of range would read outside the vertices.
            ASSERT_GE(tris[i + k], 0);
            ASSERT_LT(static_cast<size_t>(tris[i + k]), mesh->vertices.size());
        }
        const Vector3 a = mesh->vertices[tris[i]], b = mesh->vertices[tris[i + 1]],
                      c = mesh->vertices[tris[i + 2]];
        const Vector3 front = Vector3::Cross(b - a, c - a);
        const Vector3 centre = (a + b + c) / 3.0f;
        // The origin stands in for the inside of the solid, so a maker tested here has to enclose
        // it. A face in a plane through the origin gives a product of zero and fails, and so does
        // a triangle without area.
        EXPECT_GT(Vector3::Dot(front, centre), 0.0f) << GetParam().name << " triangle " << i / 3;
        // The stored normals agree with the side that faces out.
        EXPECT_GT(Vector3::Dot(mesh->normals[tris[i]], front), 0.0f)
            << GetParam().name << " triangle " << i / 3;
    }
    const engine::Bounds& bounds = mesh->bounds();
    // Half a unit of slack, as a floe's or iceberg's outline need not be even about its middle.
    // The height of the centre is left open.
    EXPECT_NEAR(bounds.center.x, 0.0f, 0.5f);
    EXPECT_NEAR(bounds.center.z, 0.0f, 0.5f);
    EXPECT_GT(bounds.size().x, 0.0f);
}

// The counts follow from the arguments: each of the icosphere's two subdivisions turns a triangle
// into four, so 20 becomes 80 and then 320. A cylinder has four triangles a side, two for the wall
// and one in each cap, so 8 sides give 32. TriangleCylinder asks for 1 side and expects 12, which
// is the count for 3, the fewest that enclose anything.
INSTANTIATE_TEST_SUITE_P(
    Content, MeshMakers,
    ::testing::Values(Maker{"Box",
                            [] {
                                return content::MakeBox({2, 1, 3}, kIce);
                            },
                            12},
                      Maker{"Icosahedron", [] { return content::MakeIcosphere(1, 0, kIce); }, 20},
                      Maker{"Icosphere", [] { return content::MakeIcosphere(2, 2, kIce); }, 320},
                      Maker{"Cylinder", [] { return content::MakeCylinder(1, 2, 8, kIce); }, 32},
                      Maker{"Cone", [] { return content::MakeCone(1, 1.5f, 10, kIce); }, 20},
                      Maker{"Floe", [] { return content::MakeFloe(5, 1, 9, 3, kIce, kIce); }, 36},
                      Maker{"TriangleCylinder", [] { return content::MakeCylinder(1, 1, 1, kIce); }, 12},
                      Maker{"Slab",
                            [] {
                                return content::MakeSlab({9, 1, 6}, 0, 4, {kIce, kIce, kIce});
                            },
                            144},
                      Maker{"Islet",
                            [] {
                                return content::MakeIslet(2.5f, 1, 4, {kIce, kIce, kIce});
                            },
                            90},
                      Maker{"Iceberg", [] { return content::MakeIceberg(5, 8, 6, 4, kIce, kIce); }, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshMakers, TheGridLiesFlatFacingUp) {
    const auto grid = content::MakeGrid(10, 6, 5, 3, Color{0, 0, 1, 1});
    // Neighbouring cells share their corners: 5 by 3 cells need 6 by 4 vertices.
    EXPECT_EQ(grid->vertices.size(), 6u * 4u);
    EXPECT_EQ(grid->triangles().size(), 5u * 3u * 2u * 3u);
    const auto& tris = grid->triangles();
    for (size_t i = 0; i < tris.size(); i += 3) {
        const Vector3 a = grid->vertices[tris[i]], b = grid->vertices[tris[i + 1]],
                      c = grid->vertices[tris[i + 2]];
        // The height part of the cross product is twice the area seen from above, so this fails
        // for a triangle facing down and for an empty one alike.
        EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0.0f);
    }
    EXPECT_FLOAT_EQ(grid->bounds().size().x, 10.0f);
    EXPECT_FLOAT_EQ(grid->bounds().size().z, 6.0f);
    EXPECT_FLOAT_EQ(grid->bounds().size().y, 0.0f);
    // Degenerate requests still give a grid.
    EXPECT_EQ(content::MakeGrid(1, 1, 0, -4, Color{})->triangles().size(), 6u);
}

// A meteor's landing mark: a disc, and a ring round it with its middle open.
TEST(MeshMakers, RingsAndDiscsLieFlatFacingUpBetweenTheirRadii) {
    for (const auto& [inner, outer, segments] :
         {std::tuple{0.0f, 1.0f, 12}, std::tuple{0.8f, 1.0f, 24}, std::tuple{0.5f, 2.0f, 2}}) {
        SCOPED_TRACE(inner);
        const auto ring = content::MakeRing(inner, outer, segments, kIce);
        // Fewer than three segments are raised to three, so the case with 2 is measured as a
        // triangle.
        const size_t corners = static_cast<size_t>(std::max(3, segments));
        // A disc is a fan with one triangle a segment, 12 for 12; a ring has a quad a segment, so
        // 24 make 48.
        EXPECT_EQ(ring->triangles().size() / 3, inner > 0 ? corners * 2 : corners);
        const auto& tris = ring->triangles();
        for (size_t i = 0; i < tris.size(); i += 3) {
            const Vector3 a = ring->vertices[tris[i]], b = ring->vertices[tris[i + 1]],
                          c = ring->vertices[tris[i + 2]];
            EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0.0f);
            // Nothing of it covers the open middle: each triangle's centre lies between the radii.
            const Vector3 m = (a + b + c) / 3.0f;
            // The inner edge is a polygon, and the middles of its sides lie nearer the centre than
            // its corners, by the cosine of half a segment's angle. With radius 0.5 and three
            // corners that is 0.5 * cos 60° = 0.25.
            EXPECT_GE(std::hypot(m.x, m.z), inner * std::cos(3.1416f / static_cast<float>(corners)) - 1e-4f);
        }
        for (const Vector3& v : ring->vertices) {
            EXPECT_EQ(v.y, 0.0f);
            EXPECT_LE(std::hypot(v.x, v.z), outer + 1e-4f);
        }
        // As wide as the outer circle (a triangle's corners reach one and a half radii across).
        EXPECT_GE(ring->bounds().size().x, 1.5f * outer - 1e-4f);
        EXPECT_LE(ring->bounds().size().x, 2.0f * outer + 1e-4f);
    }
}

// The sea's grid: cells of one width over the stretch the camera sees, each cell beyond a fixed
// factor wider than the one before it, out to the exact ends, with no sliver of a cell at an end.
TEST(MeshMakers, GridLinesAreFineInTheMiddleAndGrowTowardsTheEnds) {
    struct Case {
        float from, to, fineFrom, fineTo, cell, growth;
    };
    for (const Case c :
         {Case{-120, 120, -42, 42, 1.25f, 1.35f}, Case{-100, 100, -34, 40, 1.25f, 1.35f},
          Case{0, 10, 0, 10, 1, 2}, Case{-10, 10, -30, 3, 0.5f, 1.5f}, Case{-5, 5, 1, 2, 0.1f, 0.5f}}) {
        SCOPED_TRACE(testing::Message()
                     << c.from << ".." << c.to << " fine " << c.fineFrom << ".." << c.fineTo);
        const std::vector<float> lines =
            content::GridLines(c.from, c.to, c.fineFrom, c.fineTo, c.cell, c.growth);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_FLOAT_EQ(lines.front(), c.from);
        EXPECT_FLOAT_EQ(lines.back(), c.to);
        // The expectation is clamped to the range too: a fine stretch from -30 on a grid that
        // starts at -10 counts from -10.
        const float fineFrom = std::clamp(c.fineFrom, c.from, c.to),
                    fineTo = std::clamp(c.fineTo, fineFrom, c.to);
        // A growth below 1 counts as 1, so in the last case the cells may not widen outwards at
        // all.
        const float growth = std::max(c.growth, 1.0f);
        for (size_t i = 1; i < lines.size(); ++i) {
            const float step = lines[i] - lines[i - 1];
            ASSERT_GT(step, 0.0f) << "the lines rise, at " << i;
            const float middle = (lines[i] + lines[i - 1]) * 0.5f;
            if (middle > fineFrom && middle < fineTo) {
                // The width gives way a little so that whole cells fill the stretch: 84 units at
                // 1.25 would be 67.2 cells, and 67 of them are about 1.254 wide.
                EXPECT_NEAR(step, c.cell, c.cell * 0.2f) << "a fine cell at " << middle;
            } else if (i >= 2 && i + 1 < lines.size()) {
                // Outwards from the fine stretch each cell is `growth` times the one inside it.
                const float inner = middle < fineFrom ? lines[i + 1] - lines[i] : lines[i - 1] - lines[i - 2];
                // The inner neighbour is the next cell on the left of the fine stretch and the
                // previous one on its right; the guard on i keeps both lookups inside the list and
                // leaves out the two end cells. Taking at least the nominal cell allows for fine
                // cells a little under it, so with 1.25 and 1.35 the first wider cell may reach
                // about 1.69.
                EXPECT_LE(step, std::max(inner, c.cell) * growth * 1.001f) << "at " << middle;
            }
        }
    }
}

TEST(MeshMakers, AGridThroughGivenLinesCoversThemAllFacingUp) {
    const std::vector<float> xs{-3, -1, 0, 0.5f, 4}, zs{-2, 0, 1};
    const auto grid = content::MakeGrid(xs, zs, Color{0, 0, 1, 1});
    EXPECT_EQ(grid->vertices.size(), xs.size() * zs.size());
    EXPECT_EQ(grid->triangles().size(), (xs.size() - 1) * (zs.size() - 1) * 6);
    const auto& tris = grid->triangles();
    float area = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        const Vector3 a = grid->vertices[tris[i]], b = grid->vertices[tris[i + 1]],
                      c = grid->vertices[tris[i + 2]];
        const float twice = Vector3::Cross(b - a, c - a).y;
        EXPECT_GT(twice, 0.0f);
        area += twice * 0.5f;
    }
    // With every triangle facing up, a total of 21 for the 7 by 3 rectangle rules out an overlap
    // or a gap that changes the sum.
    EXPECT_NEAR(area, 7.0f * 3.0f, 1e-4f) << "the triangles tile the grid's rectangle";
    // Too few lines still give a grid.
    EXPECT_EQ(content::MakeGrid(std::vector<float>{1}, zs, Color{})->triangles().size(), 6u);
}

TEST(MeshMakers, FloesFollowTheirSeed) {
    const auto a = content::MakeFloe(4, 1, 8, 11, kIce, kIce), b = content::MakeFloe(4, 1, 8, 11, kIce, kIce);
    const auto c = content::MakeFloe(4, 1, 8, 12, kIce, kIce);
    EXPECT_EQ(a->vertices, b->vertices);
    EXPECT_NE(a->vertices, c->vertices);
    // The seed may pull the outline inwards, but the requested radius stays the limit.
    for (const Vector3& v : a->vertices) EXPECT_LE(std::hypot(v.x, v.z), 4.0f + 1e-4f);
}

TEST(MeshMakers, TintingShiftsColoursWithinRange) {
    // Red and blue start 0.02 from the ends of the range, so a shift of up to 0.1 could leave it,
    // while green has room both ways and shows whether anything moved.
    auto box = content::MakeBox({1, 1, 1}, Color{0.98f, 0.5f, 0.02f, 1});
    const uint64_t version = box->version();
    content::TintVertices(*box, 0.1f, 5);
    EXPECT_GT(box->version(), version) << "the renderer uploads a tinted mesh again";
    bool changed = false;
    for (const Color& c : box->colors) {
        EXPECT_GE(c.b, 0.0f);
        EXPECT_LE(c.r, 1.0f);
        changed = changed || c.g != 0.5f;
    }
    EXPECT_TRUE(changed);
}

class LevelCameraTest : public testing_support::GameTest {};

// The level's sea and floes are where its camera looks, from the opening on.
TEST_F(LevelCameraTest, TheCameraSeesTheSeaAndTheFloes) {
    content::RegisterGame();
    engine().LoadFirstScene(1);
    Step();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The times add up: the second look comes six seconds of running after the first.
    for (float seconds : {0.0f, 6.0f}) {
        SCOPED_TRACE(seconds);
        RunFor(seconds);
        const engine::Transform& eye = camera->transform();
        // Turns the point into the camera's own space, where the view's half height grows with
        // depth: at 60 degrees and a depth of 10 it is about 5.8, and 16:9 makes the half width
        // about 10.3.
        auto inView = [&](Vector3 world) {
            const Vector3 local = eye.InverseTransformPoint(world);
            const float halfHeight = std::tan(camera->fieldOfView * engine::mathf::Deg2Rad * 0.5f) * local.z;
            return local.z > 0 && std::abs(local.y) < halfHeight &&
                   std::abs(local.x) < halfHeight * 16.0f / 9.0f;
        };
        engine::GameObject* floe = engine::GameObject::Find("IceFloe");
        ASSERT_NE(floe, nullptr);
        ASSERT_NE(floe->GetComponent<engine::MeshRenderer>(), nullptr);
        EXPECT_TRUE(inView(floe->transform().position()));
        engine::GameObject* sea = engine::GameObject::Find("SeaSurface");
        ASSERT_NE(sea, nullptr);
        const engine::Bounds bounds = sea->GetComponent<engine::MeshFilter>()->sharedMesh->bounds();
        // The view's four corners reach the water inside the sea's edges.
        for (float sx : {-1.0f, 1.0f}) {
            for (float sy : {-1.0f, 1.0f}) {
                const float t = std::tan(camera->fieldOfView * engine::mathf::Deg2Rad * 0.5f);
                const Vector3 ray =
                    eye.TransformDirection(Vector3{sx * t * 16.0f / 9.0f, sy * t, 1}.normalized());
                // Fatal, since the next line divides by this: a level ray has no hit, and a rising
                // one would give a point behind the eye.
                ASSERT_LT(ray.y, 0.0f) << "every corner of the view looks down at the water";
                // Follows the ray to height zero: from 10 up with a slope of -0.5 it takes 20
                // units.
                const Vector3 hit = eye.position() + ray * (-eye.position().y / ray.y);
                // The mesh's bounds are in the sea object's own space, so the hit is brought there
                // before comparing.
                const Vector3 local = sea->transform().InverseTransformPoint(hit);
                EXPECT_LT(std::abs(local.x - bounds.center.x), bounds.extents.x);
                EXPECT_LT(std::abs(local.z - bounds.center.z), bounds.extents.z);
            }
        }
    }
}

}  // namespace
