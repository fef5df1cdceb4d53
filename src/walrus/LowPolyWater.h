// The sea surface: a flat-shaded mesh whose heights follow concentric waves while the quality adaption
// allows it ("ActiveSea" is 1).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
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

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // Un-shares the vertices so that every triangle has its own corners (and its face normal).
    engine::MeshFilter* CreateMeshLowPoly(engine::MeshFilter* mf);
    // The heights of the current game time.
    void GenerateWaves();
    // The height of a vertex at (x, z) at game time t.
    float WaveHeightAt(float x, float z, float t) const;
    // How many distinct places the sea's corners stand at: the sines each frame of waves costs.
    size_t wavePlaceCount() const { return placeAt_.size(); }

  private:
    // Where in its wave each point of the sea lies (2 pi times its fraction of a wavelength) depends
    // only on its place, the origin and the wavelength. The corners of the flat-shaded mesh share the
    // grid's points (six corners meet at most points), and corners at one place always have one
    // height: each frame costs one sine per distinct place, handed to every corner there.
    float WavePlace(float x, float z) const;
    void UpdateWavePlaces();
    std::vector<uint32_t> placeOfCorner_;               // index into placeAt_ for each of the mesh's corners
    std::vector<std::pair<float, float>> placePoints_;  // each distinct (x, z)
    std::vector<float> placeAt_;                        // wave place of each distinct (x, z)
    std::vector<float> heightAt_;                       // this frame's height of each distinct (x, z)
    engine::Vector3 placesOrigin_;
    float placesLength_ = 0.0f;
    size_t placesCorners_ = 0;
};

}  // namespace icefloe
