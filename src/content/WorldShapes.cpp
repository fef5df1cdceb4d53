/*
 * Builds a flat rectangular mesh as a grid of shared vertices: points first, then two triangles
 * for each cell, and normals and bounds last, as they depend on both.
 */
#include "content/WorldShapes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace content::shapes {

std::shared_ptr<engine::Mesh> Sheet(float width, float height, int cellsX, int cellsY, engine::Color color) {
    // Counts below 1 become 1, which keeps the divisions below from dividing by zero.
    cellsX = std::max(1, cellsX);
    cellsY = std::max(1, cellsY);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Sheet";
    for (int j = 0; j <= cellsY; ++j)
        for (int i = 0; i <= cellsX; ++i) {
            mesh->vertices.push_back({width * static_cast<float>(i) / static_cast<float>(cellsX),
                                      height * static_cast<float>(j) / static_cast<float>(cellsY), 0.0f});
            mesh->colors.push_back(color);
        }
    std::vector<int> triangles;
    // Vertices are stored row by row. With cellsX = 4 a row has 5, so the cell i = 1, j = 2 has
    // corners v00 = 11, v10 = 12, v01 = 16 and v11 = 17.
    const int row = cellsX + 1;
    for (int j = 0; j < cellsY; ++j)
        for (int i = 0; i < cellsX; ++i) {
            const int v00 = j * row + i, v10 = v00 + 1, v01 = v00 + row, v11 = v01 + 1;
            // Alternating diagonals, so that the cloth folds evenly either way.
            if ((i + j) % 2) triangles.insert(triangles.end(), {v00, v01, v10, v10, v01, v11});
            else triangles.insert(triangles.end(), {v00, v01, v11, v00, v11, v10});
        }
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace content::shapes
