// The low-poly shapes of the walrus and its world, made in code: boxes, icospheres, cylinders, the
// sea's grid and the flag's cloth. Triangles are clockwise seen from the front (as the renderer draws
// them), every vertex has a colour and a normal, bounds are computed; all are centred on the origin.
#pragma once

#include <memory>

#include "engine/Math.h"
#include "engine/Rendering.h"

namespace content::shapes {

std::shared_ptr<engine::Mesh> Box(engine::Vector3 size, engine::Color color);
// An icosahedron split `subdivisions` times (0 to 3).
std::shared_ptr<engine::Mesh> Icosphere(float radius, int subdivisions, engine::Color color);
// Upright along y, `segments` sides (at least 3).
std::shared_ptr<engine::Mesh> Cylinder(float radius, float height, int segments, engine::Color color);
// A flat grid in the x-z plane facing up, `cellsX` by `cellsZ` squares, its vertices shared.
std::shared_ptr<engine::Mesh> Grid(float width, float depth, int cellsX, int cellsZ, engine::Color color);
// A sheet in the x-y plane from x = 0 (the edge at the pole) to x = width, y from 0 to height, facing
// -z, its vertices shared.
std::shared_ptr<engine::Mesh> Sheet(float width, float height, int cellsX, int cellsY, engine::Color color);

}  // namespace content::shapes
