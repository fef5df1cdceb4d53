/*
 * Turns live particles into camera-facing quads and draws them in at most two indexed calls.
 * Gather walks the emitters and fills two corner lists, one for blended sprites and one for
 * additive ones. Draw has Upload pack both lists into a single vertex buffer, blended first, then
 * issues a call for each list that is not empty. The lists persist between calls, so Draw must
 * follow the Gather whose sprites it should show and come before the next one, which empties them.
 * The GL objects are made on the first draw that has something in it.
 */
#include "backend/gl/GlRendererParticles.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/GameObject.h"
#include "engine/Particles.h"

namespace desktop {

namespace {

// Written as a negated comparison so that NaN gives 0 along with negatives; values above 1 clamp
// to 255, and 0.5 becomes 127.5, rounded to 128.
unsigned char Byte(float v) {
    if (!(v > 0.0f)) return 0;
    return static_cast<unsigned char>(std::lround(std::min(v, 1.0f) * 255.0f));
}

// Sprites drawn in one frame at most; more are left out.
constexpr size_t kMaxSprites = 16384;

}  // namespace

ParticleBatch::~ParticleBatch() {
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

int ParticleBatch::Gather(const std::vector<engine::ParticleSystem*>& systems, bool overlay,
                          const engine::Vector3& right, const engine::Vector3& up) {
    using engine::Vector3;
    soft_.clear();
    glowing_.clear();
    for (const engine::ParticleSystem* system : systems) {
        if (system->overlay != overlay || system->particles().empty()) continue;
        // Null means the particle positions are in world space as they stand. The matrix moves
        // positions only: sprite sizes do not take on the emitter's scale.
        const engine::Matrix4x4* local =
            system->worldSpace ? nullptr : &system->transform().localToWorldMatrix();
        std::vector<Corner>& out = system->glow ? glowing_ : soft_;
        const auto shape = static_cast<signed char>(system->shape);
        for (const engine::Particle& p : system->particles()) {
            // Counted in corners, four a sprite, over both lists. The break leaves this emitter
            // only, but later ones stop at their first particle too, so the emitters at the end of
            // the list are the ones that lose sprites.
            if (soft_.size() + glowing_.size() >= kMaxSprites * 4) break;
            const engine::Color c = engine::ParticleColorAt(*system, p);
            const float half = engine::ParticleSizeAt(*system, p) * 0.5f;
            if (!(half > 0.0f) || !(c.a > 0.003f)) continue;
            const Vector3 at = local ? local->MultiplyPoint3x4(p.position) : p.position;
            const float radians = p.angle * engine::mathf::Deg2Rad;
            float cs = std::cos(radians), sn = std::sin(radians);
            float width = half, height = half;
            // The width swings between 0.05 and 0.5 of the half size: at angle 0 it is 0.45 +
            // 0.05.
            if (system->shape == engine::ParticleShape::Confetti) {
                // A strip that turns over as it falls: it narrows and widens.
                width = half * 0.45f * std::abs(std::cos(radians * 2.3f)) + half * 0.05f;
            } else if (system->shape == engine::ParticleShape::Heart ||
                       system->shape == engine::ParticleShape::Drop) {
                // Hearts stay upright, rocking a little; drops head the way they fall.
                const float rock = std::sin(radians) * 0.25f;
                cs = std::cos(rock);
                sn = std::sin(rock);
            }
            // The sprite's own axes, turned in the camera's plane: at 0 degrees they are right and
            // up, at 90 degrees up and minus right.
            const Vector3 ax = right * (cs * width) + up * (sn * width);
            const Vector3 ay = up * (cs * height) - right * (sn * height);
            const unsigned char r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
            // The corners go round the square; the index pattern 0 1 2, 0 2 3 in Upload relies on
            // this order.
            for (const auto& [cx, cy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                const Vector3 q = at + ax * static_cast<float>(cx) + ay * static_cast<float>(cy);
                out.push_back({q.x, q.y, q.z, static_cast<signed char>(cx), static_cast<signed char>(cy),
                               shape, 0, r, g, b, a});
            }
        }
    }
    return static_cast<int>((soft_.size() + glowing_.size()) / 4);
}

void ParticleBatch::Upload() {
    if (!vertexArray_) {
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &vertexBuffer_);
        glGenBuffers(1, &indexBuffer_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        const auto stride = static_cast<GLsizei>(sizeof(Corner));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Corner, x)));
        glEnableVertexAttribArray(1);
        // Not normalised, so the shader receives -1, 1 and the shape's number as they are; the
        // colour bytes below are normalised, 255 arriving as 1.0.
        glVertexAttribPointer(1, 4, GL_BYTE, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Corner, cornerX)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(Corner, r)));
    }
    glBindVertexArray(vertexArray_);
    const size_t sprites = (soft_.size() + glowing_.size()) / 4;
    // The indices do not depend on the particles, so they are rewritten only on growth: 10 sprites
    // make room for 256, 300 for 600, 10000 for the 16384 that Gather never exceeds. The buffer
    // filled is the one the vertex array bound above remembers.
    if (sprites > indexCapacity_) {
        indexCapacity_ = std::min(kMaxSprites, std::max<size_t>(256, sprites * 2));
        std::vector<uint32_t> indices;
        indices.reserve(indexCapacity_ * 6);
        for (uint32_t i = 0; i < indexCapacity_; ++i)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(i * 4 + k);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const size_t bytes = (soft_.size() + glowing_.size()) * sizeof(Corner);
    // Fresh storage each time, so the driver need not wait for draws still reading the old
    // contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    // No upload of nothing: WebGL takes a length of 0 for "the whole source", which is the program's
    // whole memory there, and refuses it.
    if (!soft_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(soft_.size() * sizeof(Corner)),
                        soft_.data());
    if (!glowing_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(soft_.size() * sizeof(Corner)),
                        static_cast<GLsizeiptr>(glowing_.size() * sizeof(Corner)), glowing_.data());
}

void ParticleBatch::Draw(int glowingUniform) {
    if (soft_.empty() && glowing_.empty()) return;
    Upload();
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Turns corners into indices: after 8 soft corners, two sprites, the glowing ones start at
    // index 12, byte 48.
    auto draw = [&](size_t firstCorner, size_t corners) {
        if (corners == 0) return;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(corners / 4 * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(firstCorner / 4 * 6 * sizeof(uint32_t)));
    };
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUniform1f(glowingUniform, 0.0f);
    draw(0, soft_.size());
    // No alpha factor here, because the fragment shader has already multiplied a glowing sprite's
    // colour by its alpha.
    glBlendFunc(GL_ONE, GL_ONE);
    glUniform1f(glowingUniform, 1.0f);
    draw(soft_.size(), glowing_.size());
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace desktop
