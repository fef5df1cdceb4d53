/*
 * Builds coloured triangle meshes in code, from boxes, spheres and grids to ice slabs, icebergs,
 * cracks and lathe-turned bodies. Most makers first bring their counts into a usable range, then
 * work out corner positions and hand them to a Builder, which turns each triangle to face outward
 * and finally moves its lists into a shared Mesh. The seeded functions start their own Jitter, so
 * the same arguments repeat the same shape, but adding, removing or reordering a draw changes what
 * follows it. The tinting and appending functions change an existing mesh in place, and MeshObject
 * hangs a finished mesh on a new object in the scene.
 */
#include "content/Meshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/GameObject.h"

namespace content {

namespace {

using engine::mathf::PI;

// A small deterministic random source, so that the same seed always gives the same scenery.
class Jitter {
  public:
    // Multiplying by an odd number keeps different seeds different in 32 bits. The added constant
    // moves seed 0 away from state 0, which the shifts and xors in Next could never leave.
    explicit Jitter(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    // Uniform in [0, 1).
    float Next() {
        // One xorshift step; the unsigned state drops the bits shifted out at either end.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Only the top 24 bits are used because a float holds any 24-bit integer exactly. The
        // largest result is 16777215 / 16777216, so rounding can never bring it up to 1.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

  private:
    uint32_t state_;
};

// Collects corners and triangles for one mesh. The vertex, normal and colour lists grow together
// in Add, so one index serves all three. A corner that needs two normals or two colours must be
// added twice, which is how the makers get hard edges and sharp colour borders.
class Builder {
  public:
    // Returns the index of the new corner, to be passed to Triangle or Quad. The normal may have
    // any length, as it is normalised here.
    int Add(Vector3 position, Vector3 normal, Color color) {
        vertices_.push_back(position);
        normals_.push_back(normal.normalized());
        colors_.push_back(color);
        return static_cast<int>(vertices_.size()) - 1;
    }

    // Orders the corners so that the triangle's front faces `outward`.
    void Triangle(int a, int b, int c, Vector3 outward) {
        const Vector3& pa = vertices_[static_cast<size_t>(a)];
        // The cross product of the two edges gives the side the triangle faces as listed. Only its
        // sign against `outward` matters, so `outward` need not be of unit length. With a (0,0,0),
        // b (1,0,0), c (0,0,1) the product is (0,-1,0); for an upward face the dot product is -1,
        // and b and c change places.
        const Vector3 n =
            Vector3::Cross(vertices_[static_cast<size_t>(b)] - pa, vertices_[static_cast<size_t>(c)] - pa);
        if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
        triangles_.insert(triangles_.end(), {a, b, c});
    }

    // A quad whose corners a, b, c, d follow each other around its edge.
    void Quad(int a, int b, int c, int d, Vector3 outward) {
        // The quad is split along a-c and each half is turned on its own, so the corners may run
        // either way round. They must not zigzag across the quad, or the two halves would overlap.
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }

    // The reference points into the vertex list, so a later Add may invalidate it. Read it at once
    // or copy it.
    const Vector3& Position(int i) const { return vertices_[static_cast<size_t>(i)]; }

    // Moves the lists out, leaving nothing to build on, so call it once and last. The bounds are
    // worked out after the vertices are in place.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        mesh->vertices = std::move(vertices_);
        mesh->normals = std::move(normals_);
        mesh->colors = std::move(colors_);
        mesh->SetTriangles(std::move(triangles_));
        mesh->RecalculateBounds();
        return mesh;
    }

  private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
};

// A point on a level circle: angle 0 lies on +x and a quarter turn on +z.
Vector3 OnCircle(float radius, float angle, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// An upright prism or frustum between two rings of corners (one side per neighbouring pair), with
// flat caps.
void Prism(Builder& b, const std::vector<Vector3>& bottom, const std::vector<Vector3>& top, Color sideColor,
           Color topColor, Color bottomColor) {
    // Both rings must have the same number of corners in matching order, since `bottom` is read
    // with the count of `top`.
    const size_t n = top.size();
    Vector3 topCentre, bottomCentre;
    for (size_t i = 0; i < n; ++i) {
        topCentre += top[i] / static_cast<float>(n);
        bottomCentre += bottom[i] / static_cast<float>(n);
    }
    const Vector3 axisCentre = (topCentre + bottomCentre) * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // From the middle of the prism to the middle of this side, then flattened. The side's
        // normal is therefore level even on a frustum, whose flanks really slope.
        Vector3 outward = (top[i] + top[j] + bottom[i] + bottom[j]) * 0.25f - axisCentre;
        outward.y = 0;
        // Each side gets four corners of its own, so neighbouring sides do not share a normal and
        // the edge between them stays hard.
        const int a = b.Add(bottom[i], outward, sideColor), c = b.Add(bottom[j], outward, sideColor);
        const int d = b.Add(top[j], outward, sideColor), e = b.Add(top[i], outward, sideColor);
        b.Quad(a, c, d, e, outward);
    }
    const int tc = b.Add(topCentre, Vector3::up(), topColor);
    const int bc = b.Add(bottomCentre, Vector3::down(), bottomColor);
    std::vector<int> topRing, bottomRing;
    for (size_t i = 0; i < n; ++i) {
        // The rings are added again for the caps, because a cap corner needs an upright normal and
        // the cap's colour. The caps are fans round the averaged centre, so the outline must be
        // such that each corner can be seen from there.
        topRing.push_back(b.Add(top[i], Vector3::up(), topColor));
        bottomRing.push_back(b.Add(bottom[i], Vector3::down(), bottomColor));
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        b.Triangle(tc, topRing[i], topRing[j], Vector3::up());
        b.Triangle(bc, bottomRing[i], bottomRing[j], Vector3::down());
    }
}

}  // namespace

// A box centred on the origin, with four corners per face: 24 vertices and 12 triangles, so that
// each face keeps its own normal.
std::shared_ptr<Mesh> MakeBox(Vector3 size, Color color) {
    Builder b;
    const Vector3 h = size * 0.5f;
    struct Face {
        Vector3 normal, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        // Starts from the face's middle on a cube reaching from -1 to 1 and scales to the half
        // size. For size (2, 4, 6), the +x face with su = -1 and sv = 1 gives (1, -1, 1), which
        // becomes (1, -2, 3).
        auto corner = [&](float su, float sv) { return Vector3::Scale(f.normal + f.u * su + f.v * sv, h); };
        const int a = b.Add(corner(-1, -1), f.normal, color), c = b.Add(corner(1, -1), f.normal, color);
        const int d = b.Add(corner(1, 1), f.normal, color), e = b.Add(corner(-1, 1), f.normal, color);
        b.Quad(a, c, d, e, f.normal);
    }
    return b.Finish("Box");
}

// Starts from the 12 corners and 20 faces of an icosahedron and splits each triangle into four per
// level, pushing new corners out to the unit sphere. At the limit of 4 levels there are 20 * 256 =
// 5120 triangles and 2562 vertices.
std::shared_ptr<Mesh> MakeIcosphere(float radius, int subdivisions, Color color) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3> points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                   {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : points) p = p.normalized();
    struct Face {
        int a, b, c;
    };
    std::vector<Face> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                               {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                               {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                               {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int level = 0; level < std::clamp(subdivisions, 0, 4); ++level) {
        // Remembers the middle of each edge for this level, so that the two faces meeting there
        // share one corner. The indices are put in order for the key because the neighbour usually
        // walks the edge the other way.
        std::map<std::pair<int, int>, int> middles;
        auto middle = [&](int i, int j) {
            const auto key = std::minmax(i, j);
            // The size before the push is the index that the new point will get, so the entry can
            // be made first and the point added only when the edge is new.
            auto [it, added] = middles.try_emplace(key, static_cast<int>(points.size()));
            if (added)
                points.push_back(
                    ((points[static_cast<size_t>(i)] + points[static_cast<size_t>(j)]) * 0.5f).normalized());
            return it->second;
        };
        std::vector<Face> split;
        split.reserve(faces.size() * 4);
        for (const Face& f : faces) {
            const int ab = middle(f.a, f.b), bc = middle(f.b, f.c), ca = middle(f.c, f.a);
            // Three small triangles at the corners and one in the middle.
            split.insert(split.end(), {{f.a, ab, ca}, {f.b, bc, ab}, {f.c, ca, bc}, {ab, bc, ca}});
        }
        faces = std::move(split);
    }
    Builder b;
    // Points are added in their own order to an empty builder, so the face indices stay valid. On
    // a unit sphere a point is also its own normal, and shared corners make the shading smooth.
    for (const auto& p : points) b.Add(p * radius, p, color);
    for (const Face& f : faces)
        b.Triangle(f.a, f.b, f.c, b.Position(f.a) + b.Position(f.b) + b.Position(f.c));
    return b.Finish("Icosphere");
}

// Stands upright and centred on the origin, with flat-shaded sides; fewer than 3 segments are
// raised to 3.
std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments, Color color) {
    segments = std::max(3, segments);
    std::vector<Vector3> bottom, top;
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        bottom.push_back(OnCircle(radius, angle, -height * 0.5f));
        top.push_back(OnCircle(radius, angle, height * 0.5f));
    }
    Builder b;
    Prism(b, bottom, top, color, color, color);
    return b.Finish("Cylinder");
}

// The tip sits at half the height above the origin and the base as far below. The tip is added
// once per side, so that each side can have its own normal.
std::shared_ptr<Mesh> MakeCone(float radius, float height, int segments, Color color) {
    segments = std::max(3, segments);
    Builder b;
    const Vector3 tip{0, height * 0.5f, 0}, baseCentre{0, -height * 0.5f, 0};
    std::vector<int> base;
    const int centre = b.Add(baseCentre, Vector3::down(), color);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 p0 = OnCircle(radius, a0, baseCentre.y), p1 = OnCircle(radius, a1, baseCentre.y);
        // Level, at the angle halfway between the side's two base corners; the slope of the cone
        // is not counted in the normal.
        const Vector3 outward = OnCircle(1.0f, (a0 + a1) * 0.5f, 0);
        // The three Add calls may run in any order. Each returns its own index, so the triangle is
        // right either way, though the numbering may differ.
        b.Triangle(b.Add(tip, outward, color), b.Add(p0, outward, color), b.Add(p1, outward, color), outward);
        base.push_back(b.Add(p0, Vector3::down(), color));
    }
    for (int i = 0; i < segments; ++i)
        b.Triangle(centre, base[static_cast<size_t>(i)], base[static_cast<size_t>((i + 1) % segments)],
                   Vector3::down());
    return b.Finish("Cone");
}

// A flat ring at y = 0 facing up, or a full disc when `inner` is 0. `outer` must not be negative,
// as std::clamp needs its lower bound to be no greater than its upper one.
std::shared_ptr<Mesh> MakeRing(float inner, float outer, int segments, Color color) {
    segments = std::max(3, segments);
    inner = std::clamp(inner, 0.0f, outer);
    Builder b;
    const Vector3 up = Vector3::up();
    // Index -1 marks a ring with a hole. For a disc the centre is the first corner added, index 0,
    // which is why the test below is `>= 0`.
    const int centre = inner > 0.0f ? -1 : b.Add({0, 0, 0}, up, color);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        const int o0 = b.Add(OnCircle(outer, a0, 0), up, color),
                  o1 = b.Add(OnCircle(outer, a1, 0), up, color);
        if (centre >= 0) {
            b.Triangle(centre, o0, o1, up);
        } else {
            const int i0 = b.Add(OnCircle(inner, a0, 0), up, color);
            const int i1 = b.Add(OnCircle(inner, a1, 0), up, color);
            b.Quad(i0, o0, o1, i1, up);
        }
    }
    return b.Finish("Ring");
}

// Works out evenly spaced lines centred on 0 and leaves the building to the other overload. A
// width of 10 with 4 cells gives x lines at -5, -2.5, 0, 2.5 and 5.
std::shared_ptr<Mesh> MakeGrid(float width, float depth, int cellsX, int cellsZ, Color color) {
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    std::vector<float> xs, zs;
    for (int x = 0; x <= cellsX; ++x)
        xs.push_back(width * (static_cast<float>(x) / static_cast<float>(cellsX) - 0.5f));
    for (int z = 0; z <= cellsZ; ++z)
        zs.push_back(depth * (static_cast<float>(z) / static_cast<float>(cellsZ) - 0.5f));
    return MakeGrid(xs, zs, color);
}

// Builds a level grid through the given lines, which may be unevenly spaced. Corners are shared
// between cells and stored row by row along x.
std::shared_ptr<Mesh> MakeGrid(const std::vector<float>& xs, const std::vector<float>& zs, Color color) {
    // Fewer than two lines enclose no cell, so a single 1 by 1 square stands in. That call comes
    // back here with two lines each way, so it goes no deeper.
    if (xs.size() < 2 || zs.size() < 2) return MakeGrid(1.0f, 1.0f, 1, 1, color);
    Builder b;
    for (float z : zs)
        for (float x : xs) b.Add({x, 0, z}, Vector3::up(), color);
    const int row = static_cast<int>(xs.size());
    for (int z = 0; z + 1 < static_cast<int>(zs.size()); ++z) {
        for (int x = 0; x + 1 < row; ++x) {
            // With 5 lines in x, cell x = 2, z = 1 has its corners at 7, 8, 12 and 13.
            const int v00 = z * row + x, v10 = v00 + 1, v01 = v00 + row, v11 = v01 + 1;
            // Alternate the diagonal so that the facets do not all lean one way.
            if ((x + z) % 2 == 0) {
                b.Triangle(v00, v01, v11, Vector3::up());
                b.Triangle(v00, v11, v10, Vector3::up());
            } else {
                b.Triangle(v00, v01, v10, Vector3::up());
                b.Triangle(v10, v01, v11, Vector3::up());
            }
        }
    }
    return b.Finish("Grid");
}

// Returns lines from `from` to `to` in rising order: even cells in the fine stretch, then cells
// that grow by `growth` towards both ends. `from` must not exceed `to`. From 0 to 10 with a fine
// stretch of 4 to 6, cell 1 and growth 2, the result is 0, 2, 4, 5, 6, 8, 10.
std::vector<float> GridLines(float from, float to, float fineFrom, float fineTo, float cell, float growth) {
    // A positive cell and a growth of at least 1 keep the steps from shrinking, so the two loops
    // below come to an end.
    cell = std::max(cell, 0.01f);
    growth = std::max(growth, 1.0f);
    fineFrom = std::clamp(fineFrom, from, to);
    fineTo = std::clamp(fineTo, fineFrom, to);
    std::vector<float> lines;
    // The fine cells fit the fine stretch exactly.
    const int fine = std::max(1, static_cast<int>(std::lround((fineTo - fineFrom) / cell)));
    for (int i = 0; i <= fine; ++i)
        lines.push_back(fineFrom + (fineTo - fineFrom) * static_cast<float>(i) / static_cast<float>(fine));
    std::vector<float> before;
    for (float at = fineFrom, step = cell * growth; at > from + 1e-3f; step *= growth) {
        // The last cell reaches the end, unless that would leave a sliver.
        at = at - step < from + step * 0.5f ? from : at - step;
        before.push_back(at);
    }
    for (float at = fineTo, step = cell * growth; at < to - 1e-3f; step *= growth) {
        at = at + step > to - step * 0.5f ? to : at + step;
        lines.push_back(at);
    }
    // `before` was gathered walking outward, from high to low, so it is put in front in reverse.
    lines.insert(lines.begin(), before.rbegin(), before.rend());
    return lines;
}

// An uneven, flat-topped polygon centred on the origin in height, made from two jittered rings
// that Prism joins.
std::shared_ptr<Mesh> MakeFloe(float radius, float thickness, int sides, uint32_t seed, Color topColor,
                               Color sideColor) {
    sides = std::max(3, sides);
    Jitter jitter(seed);
    std::vector<Vector3> bottom, top;
    const float step = 2.0f * PI / static_cast<float>(sides);
    for (int i = 0; i < sides; ++i) {
        // A corner strays at most a quarter step, so neighbours stay at least half a step apart
        // and keep their order round the outline. With 8 sides the step is 45 degrees and the
        // smallest gap 22.5.
        const float angle = step * (static_cast<float>(i) + jitter.Range(-0.25f, 0.25f));
        const float r = radius * jitter.Range(0.8f, 1.0f);
        top.push_back(OnCircle(r, angle, thickness * 0.5f));
        // The underside is a little narrower: a floe worn by the sea.
        bottom.push_back(OnCircle(r * 0.85f, angle, -thickness * 0.5f));
    }
    const Color under{sideColor.r * 0.8f, sideColor.g * 0.8f, sideColor.b * 0.85f, sideColor.a};
    Builder b;
    Prism(b, bottom, top, sideColor, topColor, under);
    return b.Finish("Floe");
}

namespace {

// A corner of a slab's outline: where it is, and which way is in.
struct Rim {
    engine::Vector2 at, in;
};

Vector3 Lift(engine::Vector2 p, float y) {
    return {p.x, y, p.y};
}

// A slab from its outline (corners in order round it, each with its inward direction): a flat top
// `bevel` inside the outline at `top`, a lip down to the outline, flanks down to `waterline` and a wet
// band below it to `bottom`, each ring a little further in (by the jitter) than the one above.
std::shared_ptr<Mesh> Slab(const std::vector<Rim>& rim, float top, float waterline, float bottom, float bevel,
                           Jitter& jitter, SlabColors colors, const char* name) {
    const size_t n = rim.size();
    Builder b;
    std::vector<Vector3> capRing, lipRing, waterRing, footRing;
    engine::Vector2 centre;
    for (const Rim& r : rim) centre = centre + r.at / static_cast<float>(n);
    const float height = top - bottom;
    for (const Rim& r : rim) {
        capRing.push_back(Lift(r.at + r.in * bevel, top));
        // The lip takes at most 0.3 of the height, so that a thin slab keeps room for its flanks.
        const float lip = std::min(height * 0.3f, jitter.Range(0.06f, 0.16f));
        lipRing.push_back(Lift(r.at, top - lip));
        // The wet band begins a little above the waterline but stays between foot and lip.
        // std::clamp needs its bounds in order: with the lip at 0.3 of the height at most, a
        // height of more than 0.1 leaves the 0.07 they require.
        const float water =
            std::clamp(waterline + jitter.Range(0.04f, 0.18f), bottom + 0.05f, top - lip - 0.02f);
        waterRing.push_back(Lift(r.at + r.in * jitter.Range(0.0f, 0.14f), water));
        footRing.push_back(Lift(r.at + r.in * jitter.Range(0.12f, 0.3f), bottom));
    }
    // The snow lies on the top but for a band of bare ice along the rim, of uneven width.
    std::vector<Vector3> snowRing;
    for (size_t i = 0; i < n; ++i) {
        const engine::Vector2 at{capRing[i].x, capRing[i].z};
        const engine::Vector2 toCentre = centre - at;
        const float room = toCentre.magnitude();
        // The bare band is at most 0.3 of the way to the centre, so on a small slab the snow ring
        // cannot collapse or cross over.
        const float width = std::min(room * 0.3f, jitter.Range(0.2f, 0.6f));
        // Dividing by `room` turns the direction into a unit step; a corner lying on the centre
        // stays where it is instead of dividing by zero.
        snowRing.push_back(Lift(room > 0 ? at + toCentre * (width / room) : at, top));
    }
    const Color bare = Color::Lerp(colors.top, colors.side, 0.45f);
    const int c = b.Add(Lift(centre, top), Vector3::up(), colors.top);
    std::vector<int> snow, rimTop;
    for (size_t i = 0; i < n; ++i) {
        snow.push_back(b.Add(snowRing[i], Vector3::up(), colors.top));
        rimTop.push_back(b.Add(capRing[i], Vector3::up(), bare));
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        b.Triangle(c, snow[i], snow[j], Vector3::up());
        // The snow ring is added a second time in the bare colour. Sharing the first set would
        // blend the two colours across the strip instead of ending the snow in a clean line.
        const int si = b.Add(snowRing[i], Vector3::up(), bare), sj = b.Add(snowRing[j], Vector3::up(), bare);
        b.Quad(si, sj, rimTop[j], rimTop[i], Vector3::up());
    }
    // A band between two rings, its faces turned away from the slab's upright axis.
    auto band = [&](const std::vector<Vector3>& upper, const std::vector<Vector3>& lower, Color color) {
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const Vector3 mid = (upper[i] + upper[j] + lower[i] + lower[j]) * 0.25f;
            // The cross product of the quad's two diagonals gives one fair normal even when its
            // four corners do not lie in a plane. Its sign depends on the direction of the
            // outline, so it is checked against the level direction away from the centre.
            Vector3 outward = Vector3::Cross(upper[j] - lower[i], upper[i] - lower[j]);
            Vector3 away = mid - Vector3{centre.x, mid.y, centre.y};
            if (Vector3::Dot(outward, away) < 0) outward = outward * -1.0f;
            const int a = b.Add(upper[i], outward, color), d = b.Add(upper[j], outward, color);
            const int e = b.Add(lower[j], outward, color), f = b.Add(lower[i], outward, color);
            b.Quad(a, d, e, f, outward);
        }
    };
    band(capRing, lipRing, bare);
    band(lipRing, waterRing, colors.side);
    band(waterRing, footRing, colors.edge);
    return b.Finish(name);
}

}  // namespace

// A box-shaped floe with wandering edges and cut corners, centred on the origin. It works out the
// outline, going once round the box, and Slab makes the surfaces from it.
std::shared_ptr<Mesh> MakeSlab(Vector3 size, float waterline, uint32_t seed, SlabColors colors) {
    Jitter jitter(seed);
    const float hx = size.x * 0.5f, hz = size.z * 0.5f, hy = size.y * 0.5f;
    const float room = std::min(hx, hz);
    // The outline wanders up to `wander` in from the box's edges, the top a `bevel` further; the corners
    // are cut by up to `chamfer` along each edge. Together they stay within the inset (the corner of the
    // inset box lies inside every cut).
    const float wander = std::min(SlabInset * 0.55f, room * 0.2f);
    const float bevel = std::min(SlabInset * 0.28f, room * 0.1f);
    const float chamfer = std::min(SlabInset, room * 0.4f);
    const engine::Vector2 corners[4] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
    float cut[4];
    // The cuts are drawn before the walk because each edge needs the cut at its far corner too.
    // Both edges at a corner use the same value.
    for (float& c : cut) c = jitter.Range(chamfer * 0.5f, chamfer);
    std::vector<Rim> rim;
    for (int e = 0; e < 4; ++e) {
        const engine::Vector2 from = corners[e], to = corners[(e + 1) % 4];
        const engine::Vector2 along = (to - from).normalized();
        // A quarter turn of `along`. It points inward only because of the order of `corners`: the
        // first edge runs along (1, 0) and gives (0, 1), towards +z. Listing the corners the other
        // way round would turn it outward.
        const engine::Vector2 in{-along.y, along.x};
        const float length = (to - from).magnitude();
        const float start = cut[e], end = length - cut[(e + 1) % 4];
        // Pieces of about 2.2 units. An edge with 9 units left between its cuts gives 9 / 2.2 =
        // 4.09, so 4 pieces of 2.25.
        const int pieces = std::max(1, static_cast<int>(std::lround((end - start) / 2.2f)));
        const float step = (end - start) / static_cast<float>(pieces);
        for (int k = 0; k <= pieces; ++k) {
            float t = start + step * static_cast<float>(k);
            // Inner corners slide by up to 0.3 of a step, so two neighbours stay at least 0.4 of a
            // step apart and in order. The ends stay on the cuts, and the gap to the next edge's
            // first corner forms the chamfer.
            if (k > 0 && k < pieces) t += jitter.Range(-0.3f, 0.3f) * step;
            const float depth =
                (k == 0 || k == pieces) ? jitter.Range(0.0f, wander * 0.5f) : jitter.Range(0.0f, wander);
            rim.push_back({from + along * t + in * depth, in});
        }
    }
    return Slab(rim, hy, std::clamp(waterline, -hy, hy), -hy, bevel, jitter, colors, "Slab");
}

// A roundish slab with its waterline at half height. The number of corners grows with the radius,
// with at least 6: a radius of 2 gives 8.
std::shared_ptr<Mesh> MakeIslet(float radius, float height, uint32_t seed, SlabColors colors) {
    Jitter jitter(seed);
    const int corners = std::max(6, static_cast<int>(std::lround(radius * 4.0f)));
    std::vector<Rim> rim;
    for (int i = 0; i < corners; ++i) {
        const float angle =
            2.0f * PI * (static_cast<float>(i) + jitter.Range(-0.2f, 0.2f)) / static_cast<float>(corners);
        const engine::Vector2 out{std::cos(angle), std::sin(angle)};
        rim.push_back({out * (radius * jitter.Range(0.9f, 1.0f)), out * -1.0f});
    }
    return Slab(rim, height * 0.5f, 0.0f, -height * 0.5f, radius * 0.12f, jitter, colors, "Islet");
}

std::shared_ptr<Mesh> MakeIceberg(float radius, float height, int corners, uint32_t seed, Color top,
                                  Color flank) {
    corners = std::max(3, corners);
    Jitter jitter(seed);
    // Rings from the foot up, each narrower and leaning the same way, to a peak off the middle.
    const engine::Vector2 lean{jitter.Range(-0.15f, 0.15f) * radius, jitter.Range(-0.15f, 0.15f) * radius};
    const float levels[3] = {-0.5f, height * jitter.Range(0.25f, 0.4f), height * jitter.Range(0.6f, 0.75f)};
    const float widths[3] = {1.0f, jitter.Range(0.65f, 0.8f), jitter.Range(0.3f, 0.45f)};
    std::vector<std::vector<Vector3>> rings;
    for (int k = 0; k < 3; ++k) {
        std::vector<Vector3> ring;
        // The rings move by 0, 0.5 and 1 times the lean and the peak by 1.2, so the whole berg
        // tilts one way.
        const engine::Vector2 shift = lean * (static_cast<float>(k) * 0.5f);
        for (int i = 0; i < corners; ++i) {
            const float angle =
                2.0f * PI * (static_cast<float>(i) + jitter.Range(-0.2f, 0.2f)) / static_cast<float>(corners);
            const float r = radius * widths[k] * jitter.Range(0.75f, 1.05f);
            ring.push_back({shift.x + r * std::cos(angle), levels[k], shift.y + r * std::sin(angle)});
        }
        rings.push_back(std::move(ring));
    }
    const Vector3 peak{lean.x * 1.2f, height, lean.y * 1.2f};
    const Vector3 axis{0, height * 0.4f, 0};
    Builder b;
    auto shade = [&](float y) { return y > height * 0.33f ? top : flank; };
    const size_t n = static_cast<size_t>(corners);
    for (size_t k = 0; k + 1 < rings.size(); ++k) {
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const Vector3 &a = rings[k][i], &d = rings[k][j], &e = rings[k + 1][j], &f = rings[k + 1][i];
            const Vector3 mid = (a + d + e + f) * 0.25f;
            // The level direction away from the upright axis through the origin; it serves both as
            // normal and to turn the two triangles.
            Vector3 out = mid - Vector3{0, mid.y, 0};
            // Two triangles of their own, so that the facets break the light differently.
            const Color c1 = shade((a.y + d.y + e.y) / 3.0f), c2 = shade((a.y + e.y + f.y) / 3.0f);
            b.Triangle(b.Add(a, out, c1), b.Add(d, out, c1), b.Add(e, out, c1), out);
            b.Triangle(b.Add(a, out, c2), b.Add(e, out, c2), b.Add(f, out, c2), out);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vector3 &a = rings.back()[i], &d = rings.back()[j];
        // Measured from a point on the axis at 0.4 of the height, so that the peak's facets get
        // normals that also point upward.
        const Vector3 out = (a + d + peak) / 3.0f - axis;
        b.Triangle(b.Add(a, out, top), b.Add(d, out, top), b.Add(peak, out, top), out);
    }
    return b.Finish("Iceberg");
}

// A flat zigzag strip at y = 0 from the origin to `to`, widest at the start and narrowing to a
// point.
std::shared_ptr<Mesh> MakeCrack(engine::Vector2 to, float width, int segments, uint32_t seed, Color color) {
    segments = std::max(1, segments);
    Jitter jitter(seed);
    const float length = to.magnitude();
    // A crack of no length has no direction, so +x is used to avoid dividing by zero.
    const engine::Vector2 along = length > 0 ? to / length : engine::Vector2{1, 0};
    const engine::Vector2 side{-along.y, along.x};
    Builder b;
    std::vector<engine::Vector2> points;
    for (int k = 0; k <= segments; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(segments);
        // The ends do not swing, so the crack starts at the origin and stops at `to`. In between,
        // a point strays sideways by at most 0.35 of a segment's length.
        const float swing = (k == 0 || k == segments)
                                ? 0.0f
                                : jitter.Range(-0.35f, 0.35f) * length / static_cast<float>(segments);
        points.push_back(to * t + side * swing);
    }
    for (int k = 0; k < segments; ++k) {
        // Half the width at each end of the piece. A width of 0.4 over 4 segments gives 0.2, 0.15,
        // 0.1, 0.05 and 0.
        const float w0 = width * (1.0f - static_cast<float>(k) / static_cast<float>(segments)) * 0.5f;
        const float w1 = width * (1.0f - static_cast<float>(k + 1) / static_cast<float>(segments)) * 0.5f;
        const engine::Vector2 p0 = points[static_cast<size_t>(k)], p1 = points[static_cast<size_t>(k + 1)];
        const engine::Vector2 dir = (p1 - p0).normalized();
        const engine::Vector2 across{-dir.y, dir.x};
        const int a = b.Add(Lift(p0 + across * w0, 0), Vector3::up(), color);
        const int d = b.Add(Lift(p0 - across * w0, 0), Vector3::up(), color);
        const int e = b.Add(Lift(p1 - across * w1, 0), Vector3::up(), color);
        if (k + 1 < segments) {
            const int f = b.Add(Lift(p1 + across * w1, 0), Vector3::up(), color);
            b.Quad(a, d, e, f, Vector3::up());
        } else {
            // The width is 0 here, so both far corners would fall on the same point and one
            // triangle is enough.
            b.Triangle(a, d, e, Vector3::up());
        }
    }
    return b.Finish("Crack");
}

// Turns a profile round the z axis: in each point, x is the place along z and y the radius. Points
// should run from low to high z, because the cap at the first faces -z and the one at the last +z.
// Fewer than two points give an empty mesh.
std::shared_ptr<Mesh> MakeLathe(const std::vector<engine::Vector2>& profile, int segments, Color skin,
                                Color belly, float bellyLine, float squash) {
    segments = std::max(3, segments);
    Builder b;
    if (profile.size() < 2) return b.Finish("Lathe");
    auto ring = [&](const engine::Vector2& p) {
        std::vector<Vector3> out;
        for (int i = 0; i < segments; ++i) {
            // The first corner at the top, so that the back is a ridge and the belly a flat.
            const float angle = PI * 0.5f + 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
            out.push_back({p.y * std::cos(angle), p.y * std::sin(angle) * squash, p.x});
        }
        return out;
    };
    auto shade = [&](const Vector3& p, float radius) {
        // A face is belly when its middle lies below `bellyLine` times the half height there. With
        // a line of -0.3, radius 1 and squash 0.5, that is below y = -0.15.
        return radius > 1e-4f && p.y < bellyLine * radius * squash ? belly : skin;
    };
    const Vector3 axisBack{0, 0, profile.front().x}, axisFront{0, 0, profile.back().x};
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const std::vector<Vector3> r0 = ring(profile[k]), r1 = ring(profile[k + 1]);
        const float midZ = (profile[k].x + profile[k + 1].x) * 0.5f;
        for (int i = 0; i < segments; ++i) {
            const size_t j = static_cast<size_t>((i + 1) % segments);
            const size_t ii = static_cast<size_t>(i);
            Vector3 outward = (r0[ii] + r0[j] + r1[ii] + r1[j]) * 0.25f - Vector3{0, 0, midZ};
            // Where both rings shrink to the axis there is no outward direction, so up is used.
            if (outward.sqrMagnitude() < 1e-10f) outward = Vector3{0, 1, 0};
            const Color c =
                shade((r0[ii] + r0[j] + r1[ii] + r1[j]) * 0.25f, std::max(profile[k].y, profile[k + 1].y));
            // A radius of up to 1e-4 counts as a point. Two open rings give a quad, one gives a
            // triangle running to the tip, and two points give nothing, which avoids triangles
            // without area.
            if (profile[k].y > 1e-4f && profile[k + 1].y > 1e-4f) {
                const int a = b.Add(r0[ii], outward, c), d = b.Add(r0[j], outward, c);
                const int e = b.Add(r1[j], outward, c), f = b.Add(r1[ii], outward, c);
                b.Quad(a, d, e, f, outward);
            } else if (profile[k].y > 1e-4f) {
                b.Triangle(b.Add(r0[ii], outward, c), b.Add(r0[j], outward, c), b.Add(r1[ii], outward, c),
                           outward);
            } else if (profile[k + 1].y > 1e-4f) {
                b.Triangle(b.Add(r0[ii], outward, c), b.Add(r1[j], outward, c), b.Add(r1[ii], outward, c),
                           outward);
            }
        }
    }
    // Flat caps where an end is open.
    for (const bool front : {false, true}) {
        const engine::Vector2& p = front ? profile.back() : profile.front();
        if (p.y <= 1e-4f) continue;
        const Vector3 normal{0, 0, front ? 1.0f : -1.0f};
        const std::vector<Vector3> r = ring(p);
        const int centre = b.Add(front ? axisFront : axisBack, normal, skin);
        for (int i = 0; i < segments; ++i) {
            const size_t j = static_cast<size_t>((i + 1) % segments);
            b.Triangle(centre,
                       b.Add(r[static_cast<size_t>(i)], normal, shade(r[static_cast<size_t>(i)], p.y)),
                       b.Add(r[j], normal, shade(r[j], p.y)), normal);
        }
    }
    return b.Finish("Lathe");
}

std::shared_ptr<Mesh> MakeCraggy(float radius, int subdivisions, float roughness, uint32_t seed,
                                 Color color) {
    // Built with radius 1, so that the rounded keys below do not depend on the size; the radius
    // comes in with the scale.
    auto mesh = MakeIcosphere(1.0f, std::clamp(subdivisions, 0, 3), color);
    Jitter jitter(seed);
    // Corners at the same place move together, so that the surface stays closed.
    std::map<std::tuple<int, int, int>, float> scaleAt;
    for (Vector3& v : mesh->vertices) {
        const auto key = std::make_tuple(static_cast<int>(std::lround(v.x * 1000)),
                                         static_cast<int>(std::lround(v.y * 1000)),
                                         static_cast<int>(std::lround(v.z * 1000)));
        auto [it, added] = scaleAt.try_emplace(key, 0.0f);
        // The first visit to a place draws its scale and later ones reuse it. A roughness of 0.4
        // gives 0.6 to 1.2, so dents go deeper than bumps rise.
        if (added) it->second = jitter.Range(1.0f - roughness, 1.0f + roughness * 0.5f);
        v = v * (radius * it->second);
    }
    // The sphere's normals no longer fit once the corners have moved.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mesh->name = "Craggy";
    return mesh;
}

// A triangular plate: the given triangle is pushed half the thickness to either side, and the
// three edges are closed with quads.
std::shared_ptr<Mesh> MakeFin(Vector3 a, Vector3 c1, Vector3 c2, float thickness, Color color) {
    Builder b;
    Vector3 n = Vector3::Cross(c1 - a, c2 - a).normalized();
    // A proper normal has a squared length of 1, so less than 0.5 means that the corners lie on a
    // line; +x then stands in.
    if (n.sqrMagnitude() < 0.5f) n = Vector3{1, 0, 0};
    const Vector3 h = n * (thickness * 0.5f);
    const Vector3 front[3] = {a + h, c1 + h, c2 + h}, back[3] = {a - h, c1 - h, c2 - h};
    b.Triangle(b.Add(front[0], n, color), b.Add(front[1], n, color), b.Add(front[2], n, color), n);
    b.Triangle(b.Add(back[0], n * -1.0f, color), b.Add(back[1], n * -1.0f, color),
               b.Add(back[2], n * -1.0f, color), n * -1.0f);
    const Vector3 middle = (a + c1 + c2) / 3.0f;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const Vector3 out = (front[i] + front[j]) * 0.5f - middle;
        const int p = b.Add(front[i], out, color), q = b.Add(front[j], out, color);
        const int r = b.Add(back[j], out, color), s = b.Add(back[i], out, color);
        b.Quad(p, q, r, s, out);
    }
    return b.Finish("Fin");
}

// Makes each vertex lighter or darker by its own amount. The same shift goes to red, green and
// blue, and alpha is kept.
void TintVertices(Mesh& mesh, float amount, uint32_t seed) {
    Jitter jitter(seed);
    for (Color& c : mesh.colors) {
        const float shift = jitter.Range(-amount, amount);
        c = Color{c.r + shift, c.g + shift, c.b + shift, c.a}.saturated();
    }
    mesh.MarkChanged();
}

void TintSides(Mesh& mesh, float amount, uint32_t seed) {
    Jitter jitter(seed);
    for (size_t i = 0; i < mesh.colors.size(); ++i) {
        // Drawn before the test, so that skipped vertices also use up a draw. A vertex thus gets
        // the same shift whichever others are skipped.
        const float shift = jitter.Range(-amount, amount);
        // Leaves out corners whose normal is within about 2.6 degrees of straight up; a corner
        // without a normal is tinted.
        if (i < mesh.normals.size() && mesh.normals[i].y > 0.999f) continue;
        Color& c = mesh.colors[i];
        c = Color{c.r + shift, c.g + shift, c.b + shift, c.a}.saturated();
    }
    mesh.MarkChanged();
}

// An upright grid in the plane z = 0, with one corner at the origin rather than centred. It fills
// the mesh directly, so the triangle order below decides which way it faces: towards -z for a
// positive width and height.
std::shared_ptr<Mesh> MakeSheet(float width, float height, int cellsX, int cellsY, Color color) {
    cellsX = std::max(1, cellsX);
    cellsY = std::max(1, cellsY);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sheet";
    for (int j = 0; j <= cellsY; ++j)
        for (int i = 0; i <= cellsX; ++i) {
            mesh->vertices.push_back({width * static_cast<float>(i) / static_cast<float>(cellsX),
                                      height * static_cast<float>(j) / static_cast<float>(cellsY), 0.0f});
            mesh->colors.push_back(color);
        }
    std::vector<int> triangles;
    const int row = cellsX + 1;
    for (int j = 0; j < cellsY; ++j)
        for (int i = 0; i < cellsX; ++i) {
            const int v00 = j * row + i, v10 = v00 + 1, v01 = v00 + row, v11 = v01 + 1;
            // Alternating diagonals, so that the cloth folds evenly either way.
            if ((i + j) % 2)
                triangles.insert(triangles.end(), {v00, v01, v10, v10, v01, v11});
            else
                triangles.insert(triangles.end(), {v00, v01, v11, v00, v11, v10});
        }
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Adds a turned and moved copy of `part` to `into`, turning first. The two must be different
// meshes, since the loop reads the size of `part` while `into` grows.
void AppendMesh(Mesh& into, const Mesh& part, Vector3 position, Vector3 euler) {
    const engine::Quaternion turn = engine::Quaternion::Euler(euler.x, euler.y, euler.z);
    // Taken before the loop, as it is the shift for the new indices: with 24 vertices already
    // there, index 5 of `part` becomes 29.
    const int base = static_cast<int>(into.vertices.size());
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        into.vertices.push_back(turn * part.vertices[i] + position);
        // Missing normals become up and missing colours white, so that the normal and colour lists
        // grow in step with the vertices.
        into.normals.push_back(i < part.normals.size() ? turn * part.normals[i] : Vector3::up());
        into.colors.push_back(i < part.colors.size() ? part.colors[i] : Color::white());
    }
    std::vector<int> triangles = into.triangles();
    for (const int t : part.triangles()) triangles.push_back(base + t);
    into.SetTriangles(std::move(triangles));
    into.RecalculateBounds();
    into.MarkChanged();
}

// Creates a child of `parent` that shows the mesh. Position, scale and angles are local to that
// parent. The mesh is held by shared pointer, so a caller that keeps its own copy can give the
// same mesh to several objects.
engine::GameObject& MeshObject(engine::GameObject& parent, const std::string& name,
                               std::shared_ptr<Mesh> mesh, Vector3 position, Vector3 scale, Vector3 euler) {
    engine::GameObject& o = engine::GameObject::Create(name, &parent);
    o.AddComponent<engine::MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<engine::MeshRenderer>();
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(scale);
    o.transform().SetLocalEulerAngles(euler);
    return o;
}

}  // namespace content
