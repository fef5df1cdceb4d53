// Particle effects: an emitter is a component that lets small short-lived sprites (puffs, sparks,
// flakes, hearts, confetti, drops) out of its object and moves them on game time, so that they stand
// still while the time scale is 0. The simulation runs the same headless; the desktop renderer
// draws the particles.
//
// The random draws of effects come from a stream of their own, seeded from the engine's seed: a run
// with the same seed shows the same effects, and how many particles the quality preset lets out
// never shifts the game's own draws.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ParticleShare.h"

namespace engine {

enum class ParticleShape {
    Puff,   // a round soft cloud (poofs, smoke, steam)
    Spark,  // a glowing dot (fire, embers)
    Flake,  // a small round flake (snow)
    Drop,   // a drop of water
    Heart,
    Confetti,  // a flat strip that turns over as it falls
};

// Where new particles start, in the emitter's own axes.
enum class EmitterShape {
    Point,
    Sphere,      // inside a ball of radius extent.x
    Hemisphere,  // the upper half of that ball
    Box,         // inside a box of half sizes extent
};

struct ParticleBurst {
    float time = 0;  // seconds after the emitter starts
    int count = 0;
};

struct Particle {
    Vector3 position;  // in the world, or in the emitter's axes when it simulates locally
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;   // diameter at birth
    float angle = 0;  // degrees, about the line of sight
    float spin = 0;   // degrees a second
    Color color = Color::white();
};

class ParticleSystem : public Component {
  public:
    // --- what it lets out ---
    ParticleShape shape = ParticleShape::Puff;
    EmitterShape emitFrom = EmitterShape::Sphere;
    Vector3 extent{0.5f, 0.5f, 0.5f};
    float duration = 1.0f;  // seconds of emitting
    bool loop = false;      // starts again after `duration`
    bool playOnAwake = true;
    float rate = 0;         // particles a second while emitting
    float ratePerUnit = 0;  // particles a unit that the emitter moves (trails)
    std::vector<ParticleBurst> bursts;
    int maxParticles = 64;

    // --- each particle ---
    Vector2 lifetime{0.6f, 1.0f};  // seconds, drawn from the range
    Vector2 speed{1.0f, 2.0f};     // units a second
    Vector2 size{0.3f, 0.5f};
    float endSize = 1.0f;        // its size at the end of its life, as a factor of its birth size
    Vector3 direction{0, 1, 0};  // emitter axes: where the particles head
    float spread = 1.0f;         // 0 straight along `direction`, 1 any way out of the shape's middle
    Vector3 acceleration;        // world axes: gravity (down) or buoyancy (up)
    float drag = 0;              // fraction of the speed lost a second
    Vector2 spin{0, 0};          // degrees a second
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    // When not empty, every particle takes one of these at random instead of `startColor`; it fades
    // towards `endColor`'s alpha.
    std::vector<Color> palette;
    bool worldSpace = true;  // particles stay where they were let out when the emitter moves
    bool glow = false;       // shine with their own light (added to what is behind them)
    bool overlay = false;    // drawn over the widgets (confetti of a result)
    // Follows the quality preset's particle share.
    bool scaleWithQuality = true;
    // (The share itself is pushed through SetParticleQualityShare, engine/ParticleShare.h.)

    // --- control ---
    void Play();
    // Stops emitting; the particles out there live on unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Lets out `count` particles at once (scaled by the preset like any emission).
    void Emit(int count);
    bool isEmitting() const { return playing_; }
    // Still emitting or with particles left.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Moves the particles and emits for `seconds` of game time.
    void Simulate(float seconds);

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    // "Play" (an animation event, say) plays it: a clip can time an effect.
    bool OnMessage(std::string_view method) override;

  private:
    void Spawn(int count);
    int Scaled(float count);
    float Next();  // uniform in [0, 1)
    float Between(const Vector2& range) { return range.x + (range.y - range.x) * Next(); }

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool placed_ = false;
    float time_ = 0;  // since the emitter started
    float owed_ = 0;  // fractions of particles the rates owe
    size_t nextBurst_ = 0;
    Vector3 lastPosition_;
    uint64_t random_ = 0;
};

// A particle's colour and size at its age: what the renderer draws.
Color ParticleColorAt(const ParticleSystem& system, const Particle& particle);
float ParticleSizeAt(const ParticleSystem& system, const Particle& particle);

}  // namespace engine
