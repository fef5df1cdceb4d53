// The shapes of the walrus and its world: the low-poly meshes of content/Meshes.h (clockwise triangles
// seen from the front, a colour and a normal for every vertex, bounds computed, centred on the origin)
// and the flag's cloth sheet.
#pragma once

#include <memory>

#include "content/Meshes.h"
#include "engine/Math.h"
#include "engine/Rendering.h"

namespace content::shapes {

inline std::shared_ptr<engine::Mesh> Box(engine::Vector3 size, engine::Color color) { return MakeBox(size, color); }
inline std::shared_ptr<engine::Mesh> Icosphere(float radius, int subdivisions, engine::Color color) {
    return MakeIcosphere(radius, subdivisions, color);
}
inline std::shared_ptr<engine::Mesh> Cylinder(float radius, float height, int segments, engine::Color color) {
    return MakeCylinder(radius, height, segments, color);
}
inline std::shared_ptr<engine::Mesh> Grid(float width, float depth, int cellsX, int cellsZ, engine::Color color) {
    return MakeGrid(width, depth, cellsX, cellsZ, color);
}
// A sheet in the x-y plane from x = 0 (the edge at the pole) to x = width, y from 0 to height, facing
// -z, `cellsX` by `cellsY` squares, its vertices shared.
std::shared_ptr<engine::Mesh> Sheet(float width, float height, int cellsX, int cellsY, engine::Color color);

}  // namespace content::shapes
