#include "walrus/LowPolyWater.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace icefloe {

using engine::Vector3;

namespace {
// The wave's phase constants in single precision, as the sea has always used them.
constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;
}  // namespace

// The height of the concentric wave at (x, z) for the phase of the current time.
inline float LowPolyWater::Height(float x, float z, float phase) const {
    const float d = Vector3::Distance(Vector3{x, 0.0f, z}, waveOriginPosition);
    const float p = std::fmod(d, waveLength) / waveLength;
    return waveHeight * std::sin(p * TwoPi + phase);
}

void LowPolyWater::Awake() { meshFilter = GetComponent<engine::MeshFilter>(); }

void LowPolyWater::Start() { CreateMeshLowPoly(meshFilter.get()); }

void LowPolyWater::LateUpdate() {
    if (engine::Settings::GetInt("ActiveSea", 0) == 1) GenerateWaves();
}

engine::MeshFilter* LowPolyWater::CreateMeshLowPoly(engine::MeshFilter* mf) {
    if (!mf || !mf->sharedMesh) {
        engine::Log::Warning("LowPolyWater on \"" + name() + "\": no sea mesh to animate");
        return mf;
    }
    mesh = mf->sharedMesh;
    const std::vector<Vector3> source = mesh->vertices;
    const std::vector<engine::Color> sourceColors = mesh->colors;
    const bool coloured = sourceColors.size() == source.size();
    std::vector<int> triangles = mesh->triangles(0);
    std::vector<Vector3> corners;
    std::vector<engine::Color> cornerColors;
    corners.reserve(triangles.size());
    size_t dropped = 0;
    // One vertex per triangle corner; a triangle naming a vertex the mesh does not have is left out.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        bool valid = true;
        for (size_t k = 0; k < 3; ++k)
            valid = valid && triangles[i + k] >= 0 && static_cast<size_t>(triangles[i + k]) < source.size();
        if (!valid) {
            ++dropped;
            continue;
        }
        for (size_t k = 0; k < 3; ++k) {
            const auto v = static_cast<size_t>(triangles[i + k]);
            corners.push_back(source[v]);
            if (coloured) cornerColors.push_back(sourceColors[v]);
        }
    }
    if (dropped)
        engine::Log::Warning("LowPolyWater on \"" + name() + "\": " + std::to_string(dropped) +
                             " triangles name missing vertices and are left out");
    triangles.resize(corners.size());
    for (size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<int>(i);
    mesh->vertices = std::move(corners);
    mesh->colors = std::move(cornerColors);
    mesh->SetTriangles(std::move(triangles), 0);
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    vertices = mesh->vertices;
    return mf;
}

float LowPolyWater::WaveHeightAt(float x, float z, float t) const {
    return Height(x, z, waveFrequency * (t * Pi + t * Pi));
}

void LowPolyWater::GenerateWaves() {
    if (!mesh) return;
    const float t = engine::Time::time();
    const float phase = waveFrequency * (t * Pi + t * Pi);
    for (Vector3& v : vertices) v.y = Height(v.x, v.z, phase);
    mesh->vertices = vertices;
    mesh->RecalculateNormals();
    mesh->MarkDynamic();
    if (meshFilter) meshFilter->SetMesh(mesh);
}

}  // namespace icefloe
