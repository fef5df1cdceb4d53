// The share of the particles that systems following the quality emit (ParticleSystem): the quality
// preset's, pushed by QualitySettings when it changes (1 until then). A header of its own, so that the
// quality's owner pushes it without knowing the particle systems.
#pragma once

namespace engine {

void SetParticleQualityShare(float share);

}  // namespace engine
