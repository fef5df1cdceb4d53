// The sea surface: a flat-shaded mesh whose heights follow concentric waves while the quality adaption
// allows it ("ActiveSea" is 1).
#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Mesh;
class MeshFilter;
}  // namespace engine

namespace icefloe {

class LowPolyWater : public engine::Component {
public:
    float waveHeight = 0.5f;
    float waveFrequency = 0.5f;  // cycles per second of game time
    float waveLength = 0.75f;
    engine::Vector3 waveOriginPosition;  // in the mesh's own coordinates
    engine::Ref<engine::MeshFilter> meshFilter;
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vector3> vertices;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // Un-shares the vertices so that every triangle has its own corners (and its face normal).
    engine::MeshFilter* CreateMeshLowPoly(engine::MeshFilter* mf);
    // The heights of the current game time.
    void GenerateWaves();
    // The height of a vertex at (x, z) at game time t.
    float WaveHeightAt(float x, float z, float t) const;

private:
    // Where in its wave each vertex lies (2 pi times its fraction of a wavelength) depends only on its
    // place, the origin and the wavelength: it is worked out again only when the mesh is made or one
    // of those two changes, and each frame costs one sine a vertex.
    float WavePlace(float x, float z) const;
    void UpdateWavePlaces();
    std::vector<float> wavePlaces_;
    engine::Vector3 placesOrigin_;
    float placesLength_ = 0.0f;
};

}  // namespace icefloe
