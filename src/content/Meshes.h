// Low-poly meshes made in code: boxes, icospheres, cylinders, cones, ice floes and the sea's grid.
// Every maker returns a new mesh with clockwise triangles seen from outside (the front the renderer
// draws), a normal and a colour for every vertex, and its bounds computed. All are centred on the
// origin.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Rendering.h"

namespace content {

using engine::Color;
using engine::Mesh;
using engine::Vector3;

std::shared_ptr<Mesh> MakeBox(Vector3 size, Color color);
// A sphere from an icosahedron whose faces are split `subdivisions` times (0 to 4; 0 gives the
// 20 faces of the icosahedron itself).
std::shared_ptr<Mesh> MakeIcosphere(float radius, int subdivisions, Color color);
// Upright along y, `segments` sides (at least 3).
std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments, Color color);
// Base down, tip up along y.
std::shared_ptr<Mesh> MakeCone(float radius, float height, int segments, Color color);
// A flat ring in the x-z plane facing up, from `inner` to `outer` round the origin, `segments`
// corners (at least 3); an inner radius of 0 gives a disc.
std::shared_ptr<Mesh> MakeRing(float inner, float outer, int segments, Color color);
// A flat grid in the x-z plane facing up, `cellsX` by `cellsZ` squares, its vertices shared.
std::shared_ptr<Mesh> MakeGrid(float width, float depth, int cellsX, int cellsZ, Color color);
// A flat grid in the x-z plane facing up through the given lines (each list rising, at least two).
std::shared_ptr<Mesh> MakeGrid(const std::vector<float>& xs, const std::vector<float>& zs, Color color);
// Grid lines from `from` to `to`: `cell` apart between `fineFrom` and `fineTo`, each cell beyond
// `growth` times as wide as the one before it, out to the ends.
std::vector<float> GridLines(float from, float to, float fineFrom, float fineTo, float cell, float growth);
// A slab of ice: an irregular polygon of `sides` corners (at least 3) between `radius` and 80 % of
// it, `thickness` high; the top snow-white, the sides in `sideColor`. The same seed gives the same
// shape.
std::shared_ptr<Mesh> MakeFloe(float radius, float thickness, int sides, uint32_t seed, Color topColor,
                               Color sideColor);

// The colours of a slab of ice (or rock): its top, its flanks, and the wet band at the waterline.
struct SlabColors {
    Color top, side, edge;
};
// How far inside the edges of its box a slab's outline may wander.
inline constexpr float SlabInset = 0.5f;
// A floe's slab over the box of `size` (x, thickness, z): an irregular low-poly outline that stays
// inside the box and leaves all of it but the outer `SlabInset` covered by its flat top (the snow
// cap, at the box's top, with a bevelled lip), flanks of uneven slant and a wet band from `waterline`
// (the sea's height in the slab's own frame) down to the bottom. The same seed gives the same shape.
std::shared_ptr<Mesh> MakeSlab(Vector3 size, float waterline, uint32_t seed, SlabColors colors);
// A small round islet of that kind: its top a disc of a little less than `radius` at height / 2.
std::shared_ptr<Mesh> MakeIslet(float radius, float height, uint32_t seed, SlabColors colors);
// An iceberg (or a crag) far away: a few rings of `corners` round a leaning peak, its foot under the
// water at y = -0.5 and its tip at `height`; snow-coloured `top` above a third of its height, `flank`
// below. About 5 triangles a corner.
std::shared_ptr<Mesh> MakeIceberg(float radius, float height, int corners, uint32_t seed, Color top,
                                  Color flank);
// A crack in the ice from the origin to `to` (in the x-z plane, facing up): a zig-zag strip of
// `segments` that tapers from `width` to a point, the same for the same seed. Scaled from 0 it runs
// out from the origin.
std::shared_ptr<Mesh> MakeCrack(engine::Vector2 to, float width, int segments, uint32_t seed, Color color);

// Shifts every vertex colour's brightness by up to +-`amount`, the same for the same seed: the
// hand-painted look of low-poly scenery.
void TintVertices(Mesh& mesh, float amount, uint32_t seed);
// The same for the vertices that do not face straight up, leaving flat tops evenly shaded.
void TintSides(Mesh& mesh, float amount, uint32_t seed);
// A sheet in the x-y plane from x = 0 (the edge at the pole) to x = width, y from 0 to height, facing
// -z, `cellsX` by `cellsY` squares, its vertices shared (the flag's cloth).
std::shared_ptr<Mesh> MakeSheet(float width, float height, int cellsX, int cellsY, Color color);

// A body of revolution along z, flat-shaded: `profile` gives (z, radius) from the back to the front
// (at least two rings; a radius of 0 closes the end in a point), `segments` corners a ring (at least
// 3), squashed to `squash` of its height; corners below `bellyLine` (a fraction of the radius, -1 to
// 1) take `belly`, the rest `skin`. The creatures' bodies, the fish, the tail.
std::shared_ptr<Mesh> MakeLathe(const std::vector<engine::Vector2>& profile, int segments, Color skin,
                                Color belly, float bellyLine = -0.35f, float squash = 1.0f);
// A rough rock: an icosphere (`subdivisions` 0 to 3) whose corners lie between (1 - roughness) and
// (1 + roughness / 2) times `radius`, the same for the same seed.
std::shared_ptr<Mesh> MakeCraggy(float radius, int subdivisions, float roughness, uint32_t seed, Color color);
// A thin flat triangle of `thickness` with corners a, b, c in the x-y... plane of its points: fins.
std::shared_ptr<Mesh> MakeFin(Vector3 a, Vector3 b, Vector3 c, float thickness, Color color);

// Adds `part`, turned by `euler` and moved to `position`, to `into` (its triangles, normals and colours
// too): several small meshes drawn as one.
void AppendMesh(Mesh& into, const Mesh& part, Vector3 position, Vector3 euler = {});

// A child object of `parent` that shows `mesh`, placed by its local position, scale and Euler angles.
engine::GameObject& MeshObject(engine::GameObject& parent, const std::string& name,
                               std::shared_ptr<Mesh> mesh, Vector3 position, Vector3 scale = Vector3::one(),
                               Vector3 euler = {});

}  // namespace content
