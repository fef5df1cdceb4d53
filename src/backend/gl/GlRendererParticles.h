// The particles of the effects as camera-facing sprites: gathered from every emitter into one stream
// of corners a frame and drawn in a few calls (soft ones blended, glowing ones added on).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {
class ParticleSystem;
}

namespace desktop {

class ParticleBatch {
  public:
    ParticleBatch() = default;
    ~ParticleBatch();
    ParticleBatch(const ParticleBatch&) = delete;
    ParticleBatch& operator=(const ParticleBatch&) = delete;

    // Gathers the particles of `systems` that are drawn `overlay` or not, facing a camera whose
    // right and up axes are given; returns how many there are.
    int Gather(const std::vector<engine::ParticleSystem*>& systems, bool overlay,
               const engine::Vector3& right, const engine::Vector3& up);
    // Draws what was gathered with the bound particle program; `glowing` locates its uniform.
    void Draw(int glowingUniform);

  private:
    struct Corner {
        float x, y, z;
        signed char cornerX, cornerY, shape, unused;
        unsigned char r, g, b, a;
    };
    void Upload();
    std::vector<Corner> soft_, glowing_;
    unsigned vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    size_t indexCapacity_ = 0;  // sprites the index buffer holds
};

}  // namespace desktop
