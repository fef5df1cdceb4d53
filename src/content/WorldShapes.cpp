#include "content/WorldShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace content::shapes {

using engine::Color;
using engine::Mesh;
using engine::Vector3;

namespace {

// Collects triangles with their own corners; turns each so that it faces away from the centre.
class Solid {
public:
    explicit Solid(Color color) : color_(color) {}
    void Triangle(Vector3 a, Vector3 b, Vector3 c) {
        const Vector3 n = Vector3::Cross(b - a, c - a);
        if (Vector3::Dot(n, (a + b + c) / 3.0f) < 0.0f) std::swap(b, c);
        for (const Vector3& v : {a, b, c}) {
            mesh_->vertices.push_back(v);
            mesh_->colors.push_back(color_);
        }
    }
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::shared_ptr<Mesh> Finish(const char* name) {
        std::vector<int> triangles(mesh_->vertices.size());
        for (size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<int>(i);
        mesh_->name = name;
        mesh_->SetTriangles(std::move(triangles));
        mesh_->RecalculateNormals();
        mesh_->RecalculateBounds();
        return std::move(mesh_);
    }

private:
    Color color_;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

std::shared_ptr<Mesh> Lattice(int cellsA, int cellsB, Color color, const char* name, bool flipWinding,
                              Vector3 (*place)(float u, float v, float a, float b), float a, float b) {
    cellsA = std::max(1, cellsA);
    cellsB = std::max(1, cellsB);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    for (int j = 0; j <= cellsB; ++j)
        for (int i = 0; i <= cellsA; ++i) {
            mesh->vertices.push_back(place(static_cast<float>(i) / static_cast<float>(cellsA),
                                           static_cast<float>(j) / static_cast<float>(cellsB), a, b));
            mesh->colors.push_back(color);
        }
    std::vector<int> triangles;
    const int row = cellsA + 1;
    for (int j = 0; j < cellsB; ++j)
        for (int i = 0; i < cellsA; ++i) {
            const int v00 = j * row + i, v10 = v00 + 1, v01 = v00 + row, v11 = v01 + 1;
            // Alternating diagonals, so that the facets do not all lean one way.
            int t[6] = {v00, v01, v11, v00, v11, v10};
            if ((i + j) % 2) {
                const int u[6] = {v00, v01, v10, v10, v01, v11};
                std::copy(u, u + 6, t);
            }
            if (flipWinding) {
                std::swap(t[1], t[2]);
                std::swap(t[4], t[5]);
            }
            triangles.insert(triangles.end(), t, t + 6);
        }
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> Box(Vector3 size, Color color) {
    const Vector3 h = size * 0.5f;
    Solid s(color);
    auto corner = [&](int x, int y, int z) { return Vector3{x ? h.x : -h.x, y ? h.y : -h.y, z ? h.z : -h.z}; };
    s.Quad(corner(0, 1, 0), corner(0, 1, 1), corner(1, 1, 1), corner(1, 1, 0));
    s.Quad(corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1));
    s.Quad(corner(0, 0, 0), corner(0, 1, 0), corner(1, 1, 0), corner(1, 0, 0));
    s.Quad(corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1));
    s.Quad(corner(0, 0, 0), corner(0, 0, 1), corner(0, 1, 1), corner(0, 1, 0));
    s.Quad(corner(1, 0, 0), corner(1, 1, 0), corner(1, 1, 1), corner(1, 0, 1));
    return s.Finish("Box");
}

std::shared_ptr<Mesh> Icosphere(float radius, int subdivisions, Color color) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) p = p.normalized();
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int level = 0; level < std::clamp(subdivisions, 0, 3); ++level) {
        std::map<std::pair<int, int>, int> middles;
        auto middle = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            auto it = middles.find(key);
            if (it != middles.end()) return it->second;
            v.push_back(((v[static_cast<size_t>(a)] + v[static_cast<size_t>(b)]) * 0.5f).normalized());
            return middles[key] = static_cast<int>(v.size()) - 1;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& f : faces) {
            const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        faces = std::move(next);
    }
    Solid s(color);
    for (const auto& f : faces)
        s.Triangle(v[static_cast<size_t>(f[0])] * radius, v[static_cast<size_t>(f[1])] * radius,
                   v[static_cast<size_t>(f[2])] * radius);
    return s.Finish("Icosphere");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments, Color color) {
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    Solid s(color);
    for (int i = 0; i < segments; ++i) {
        const float a0 = engine::mathf::PI * 2.0f * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = engine::mathf::PI * 2.0f * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 p0{std::cos(a0) * radius, 0, std::sin(a0) * radius};
        const Vector3 p1{std::cos(a1) * radius, 0, std::sin(a1) * radius};
        const Vector3 up{0, h, 0};
        s.Triangle(up, p0 + up, p1 + up);
        s.Triangle(-up, p1 - up, p0 - up);
        s.Quad(p0 - up, p1 - up, p1 + up, p0 + up);
    }
    return s.Finish("Cylinder");
}

std::shared_ptr<Mesh> Grid(float width, float depth, int cellsX, int cellsZ, Color color) {
    // Seen from above, (x, z) then (x, z + 1) then (x + 1, z + 1) turns clockwise and faces up.
    return Lattice(
        cellsX, cellsZ, color, "Grid", false,
        [](float u, float v, float w, float d) { return Vector3{w * (u - 0.5f), 0.0f, d * (v - 0.5f)}; }, width, depth);
}

std::shared_ptr<Mesh> Sheet(float width, float height, int cellsX, int cellsY, Color color) {
    return Lattice(
        cellsX, cellsY, color, "Sheet", false, [](float u, float v, float w, float h) { return Vector3{w * u, h * v, 0.0f}; },
        width, height);
}

}  // namespace content::shapes
