#include "walrus/LowPolyWater.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/SettingsKeys.h"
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

namespace {
// The floating-point remainder of d / length, bit for bit what std::fmod gives, at a fraction of its
// cost: the quotient in double precision, truncated, and the exact difference corrected when the
// rounded quotient came out one too high (or low).
float Remainder(float d, float length) {
    if (!(length > 0.0f) || !(d >= 0.0f) || !(d / length < 268435456.0f)) return std::fmod(d, length);
    const double l = length;
    const double q = static_cast<double>(static_cast<int64_t>(static_cast<double>(d) / l));
    double r = static_cast<double>(d) - q * l;
    if (r < 0.0)
        r += l;
    else if (r >= l)
        r -= l;
    return static_cast<float>(r);
}
}  // namespace

// 2 pi times the fraction of a wavelength at which (x, z) lies from the wave's origin.
float LowPolyWater::WavePlace(float x, float z) const {
    const float d = Vector3::Distance(Vector3{x, 0.0f, z}, waveOriginPosition);
    return Remainder(d, waveLength) / waveLength * TwoPi;
}

void LowPolyWater::UpdateWavePlaces() {
    const std::vector<Vector3>& vertices = mesh->vertices;
    if (placesCorners_ != vertices.size()) {
        // Corners at one (x, z) share a place; the grid's corners are exact copies of its points.
        placeOfCorner_.resize(vertices.size());
        std::unordered_map<uint64_t, uint32_t> seen;
        seen.reserve(vertices.size() / 4);
        std::vector<std::pair<float, float>> points;
        for (size_t i = 0; i < vertices.size(); ++i) {
            const uint64_t key = (uint64_t{std::bit_cast<uint32_t>(vertices[i].x)} << 32) |
                                 std::bit_cast<uint32_t>(vertices[i].z);
            const auto [it, added] = seen.try_emplace(key, static_cast<uint32_t>(points.size()));
            if (added) points.emplace_back(vertices[i].x, vertices[i].z);
            placeOfCorner_[i] = it->second;
        }
        placePoints_ = std::move(points);
        placesCorners_ = vertices.size();
        placesLength_ = 0.0f;  // the places below are worked out again
    }
    if (placesLength_ == waveLength && placesOrigin_ == waveOriginPosition &&
        placeAt_.size() == placePoints_.size())
        return;
    placeAt_.resize(placePoints_.size());
    for (size_t p = 0; p < placePoints_.size(); ++p)
        placeAt_[p] = WavePlace(placePoints_[p].first, placePoints_[p].second);
    heightAt_.resize(placeAt_.size());
    placesOrigin_ = waveOriginPosition;
    placesLength_ = waveLength;
}

void LowPolyWater::Awake() {
    meshFilter = GetComponent<engine::MeshFilter>();
}

void LowPolyWater::Start() {
    CreateMeshLowPoly(meshFilter.get());
}

void LowPolyWater::LateUpdate() {
    if (settings::ActiveSea.Get() == 1) GenerateWaves();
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
    placesCorners_ = 0;
    return mf;
}

float LowPolyWater::WaveHeightAt(float x, float z, float t) const {
    const float d = Vector3::Distance(Vector3{x, 0.0f, z}, waveOriginPosition);
    return waveHeight *
           std::sin(std::fmod(d, waveLength) / waveLength * TwoPi + waveFrequency * (t * Pi + t * Pi));
}

void LowPolyWater::GenerateWaves() {
    if (!mesh) return;
    UpdateWavePlaces();
    const float t = engine::Time::time();
    const float phase = waveFrequency * (t * Pi + t * Pi);
    for (size_t p = 0; p < placeAt_.size(); ++p) heightAt_[p] = waveHeight * std::sin(placeAt_[p] + phase);
    // Only the heights change: the corners keep their places, so the mesh's own corners are the
    // sea's one copy of them.
    std::vector<Vector3>& corners = mesh->vertices;
    for (size_t i = 0; i < corners.size(); ++i) corners[i].y = heightAt_[placeOfCorner_[i]];
    // The sea is drawn flat-shaded: the renderer takes each facet's normal from its corners, and
    // normals kept here would no longer match the heights (nor is their storage kept).
    std::vector<Vector3>().swap(mesh->normals);
    mesh->MarkChanged();
    mesh->MarkDynamic();
    if (meshFilter) meshFilter->SetMesh(mesh);
}

}  // namespace icefloe
