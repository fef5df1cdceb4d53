/*
 * Sets up the game's particle effects and offers two of them as templates. The Add functions
 * attach one or two particle systems to the given object and return one of them, so that the
 * caller can go on tuning it, as AddEmbers does with AddSnow's. Poofs, hearts, splashes and lava
 * bursts start from Burst; the meteor's trail, snow and embers loop. SpawnConfetti registers the
 * templates if need be, places a copy in front of the main camera and has it destroyed after its
 * last flake.
 */
#include "content/Effects.h"

#include "engine/Rendering.h"
#include "engine/Resources.h"

namespace content {

using engine::Color;
using engine::EmitterShape;
using engine::GameObject;
using engine::ParticleShape;
using engine::ParticleSystem;
using engine::Vector2;
using engine::Vector3;

namespace {

// How long the confetti rains and its last flake takes to fall.
constexpr float kConfettiSeconds = 3.5f;

// Everything comes out at time zero, with no steady rate afterwards. The cap equals the burst, so
// a caller that changes the count has to change maxParticles with it.
ParticleSystem& Burst(GameObject& o, int count) {
    auto& p = o.AddComponent<ParticleSystem>();
    p.bursts = {{0.0f, count}};
    p.rate = 0;
    p.duration = 0.1f;
    p.maxParticles = count;
    return p;
}

}  // namespace

ParticleSystem& AddPoof(GameObject& o, Color tint) {
    ParticleSystem& p = Burst(o, 18);
    p.shape = ParticleShape::Puff;
    p.emitFrom = EmitterShape::Sphere;
    p.extent = {0.5f, 0.5f, 0.5f};
    p.lifetime = {0.45f, 0.85f};
    p.speed = {1.5f, 3.5f};
    p.size = {0.5f, 0.9f};
    p.endSize = 1.8f;
    p.drag = 3.0f;
    p.acceleration = {0, 0.8f, 0};
    p.startColor = tint;
    // Same tint with zero alpha, so that the puff fades out without shifting in hue.
    p.endColor = Color{tint.r, tint.g, tint.b, 0};
    return p;
}

ParticleSystem& AddHearts(GameObject& o, int count) {
    ParticleSystem& p = Burst(o, count);
    p.shape = ParticleShape::Heart;
    p.emitFrom = EmitterShape::Hemisphere;
    p.extent = {0.6f, 0.6f, 0.6f};
    p.lifetime = {0.7f, 0.95f};
    p.speed = {1.2f, 2.4f};
    p.direction = {0, 1, 0};
    p.spread = 0.5f;
    p.size = {0.45f, 0.7f};
    p.endSize = 1.2f;
    p.drag = 1.5f;
    p.acceleration = {0, 1.2f, 0};
    p.spin = {60, 160};
    p.palette = {Color{1.0f, 0.25f, 0.45f, 1}, Color{1.0f, 0.45f, 0.6f, 1}, Color{0.95f, 0.1f, 0.3f, 1}};
    p.endColor = Color{1, 1, 1, 0};
    return p;
}

ParticleSystem& AddWaterSplash(GameObject& o) {
    ParticleSystem& p = Burst(o, 40);
    p.shape = ParticleShape::Drop;
    p.emitFrom = EmitterShape::Hemisphere;
    p.extent = {0.8f, 0.3f, 0.8f};
    p.lifetime = {0.6f, 0.95f};
    p.speed = {4.0f, 7.5f};
    p.direction = {0, 1, 0};
    p.spread = 0.45f;
    p.size = {0.18f, 0.35f};
    p.endSize = 0.7f;
    // Strong enough to bring the drops down while they are still visible: leaving straight up at
    // 7.5, one peaks after about 7.5 / 16 = 0.47 s, and the shortest life is 0.6 s.
    p.acceleration = {0, -16.0f, 0};
    p.startColor = Color{0.85f, 0.95f, 1.0f, 0.95f};
    p.endColor = Color{0.6f, 0.85f, 1.0f, 0.2f};
    // A second system on the same object, cut from the poof's 18 puffs to 10. The function returns
    // the drops, so changes made by its caller leave this mist alone.
    ParticleSystem& spray = AddPoof(o, Color{0.9f, 0.97f, 1.0f, 0.9f});
    spray.bursts = {{0.0f, 10}};
    spray.maxParticles = 10;
    spray.speed = {1.0f, 2.0f};
    return p;
}

ParticleSystem& AddBroil(GameObject& o) {
    // Lava spits fire and sends up black smoke.
    ParticleSystem& fire = Burst(o, 36);
    fire.shape = ParticleShape::Spark;
    fire.glow = true;
    fire.emitFrom = EmitterShape::Hemisphere;
    fire.extent = {0.8f, 0.3f, 0.8f};
    fire.lifetime = {0.4f, 0.9f};
    fire.speed = {3.0f, 6.0f};
    fire.spread = 0.5f;
    fire.size = {0.3f, 0.6f};
    fire.endSize = 0.4f;
    fire.acceleration = {0, -9.0f, 0};
    fire.startColor = Color{1.0f, 0.75f, 0.2f, 1};
    fire.endColor = Color{0.9f, 0.2f, 0.02f, 0};
    ParticleSystem& smoke = AddPoof(o, Color{0.22f, 0.2f, 0.2f, 0.9f});
    smoke.bursts = {{0.0f, 14}};
    smoke.maxParticles = 14;
    smoke.speed = {1.0f, 2.5f};
    // Overrides the poof's gentler lift of 0.8: the smoke climbs while the sparks fall back. As
    // with the splash, only the main system, the fire, is returned.
    smoke.acceleration = {0, 2.5f, 0};
    smoke.endSize = 2.4f;
    return fire;
}

ParticleSystem& AddMeteorFire(GameObject& o) {
    auto& p = o.AddComponent<ParticleSystem>();
    p.shape = ParticleShape::Spark;
    p.glow = true;
    p.loop = true;
    p.duration = 1.0f;
    // The steady rate alone keeps at most about 30 * 0.55 = 17 sparks alive; the rest of the cap
    // is room for what ratePerUnit adds.
    p.rate = 30;
    p.ratePerUnit = 2.5f;
    p.maxParticles = 260;
    p.emitFrom = EmitterShape::Sphere;
    p.extent = {0.8f, 0.8f, 0.8f};
    p.lifetime = {0.25f, 0.55f};
    p.speed = {0.2f, 1.0f};
    p.size = {0.9f, 1.6f};
    p.endSize = 0.3f;
    p.drag = 1.0f;
    p.startColor = Color{1.0f, 0.85f, 0.35f, 1};
    p.endColor = Color{1.0f, 0.25f, 0.03f, 0};
    return p;
}

ParticleSystem& AddMeteorSmoke(GameObject& o) {
    auto& p = o.AddComponent<ParticleSystem>();
    p.shape = ParticleShape::Puff;
    p.loop = true;
    p.duration = 1.0f;
    p.rate = 10;
    p.ratePerUnit = 0.8f;
    p.maxParticles = 160;
    p.emitFrom = EmitterShape::Sphere;
    p.extent = {0.9f, 0.9f, 0.9f};
    // Outlives the fire's 0.55 s at most, and swells where the sparks shrink, so smoke remains
    // after the sparks are gone.
    p.lifetime = {1.0f, 1.8f};
    p.speed = {0.2f, 0.6f};
    p.size = {1.0f, 1.6f};
    p.endSize = 3.0f;
    p.drag = 0.8f;
    p.acceleration = {0, 0.6f, 0};
    p.startColor = Color{0.35f, 0.3f, 0.3f, 0.75f};
    p.endColor = Color{0.5f, 0.48f, 0.48f, 0};
    return p;
}

ParticleSystem& AddSnow(GameObject& o, Vector3 extent) {
    auto& p = o.AddComponent<ParticleSystem>();
    p.shape = ParticleShape::Flake;
    p.loop = true;
    p.duration = 10.0f;
    p.emitFrom = EmitterShape::Box;
    p.extent = extent;
    // Matches the steady rate at the longest lifetime: 70 * 6 = 420. Raising the rate or the
    // lifetime calls for a higher cap.
    p.maxParticles = 420;
    p.rate = 70;
    p.lifetime = {4.5f, 6.0f};
    p.speed = {0.0f, 0.3f};
    p.size = {0.1f, 0.2f};
    p.endSize = 1.0f;
    p.drag = 0.6f;
    p.acceleration = {0.35f, -0.9f, 0.15f};
    p.spin = {0, 0};
    p.startColor = Color{1, 1, 1, 0.95f};
    p.endColor = Color{1, 1, 1, 0};
    // The air is full of snow from the start.
    p.bursts = {{0.0f, 200}};
    return p;
}

ParticleSystem& AddEmbers(GameObject& o, Vector3 extent) {
    // Box, looping, lifetime, drag and particle cap stay as the snow has them, so a change to
    // AddSnow reaches the embers too. The upward acceleration below replaces the snow's fall.
    ParticleSystem& p = AddSnow(o, extent);
    p.shape = ParticleShape::Spark;
    p.glow = true;
    p.rate = 40;
    p.bursts = {{0.0f, 120}};
    p.size = {0.15f, 0.3f};
    p.acceleration = {0.2f, 1.0f, 0.1f};
    p.startColor = Color{1.0f, 0.6f, 0.15f, 1};
    p.endColor = Color{0.8f, 0.15f, 0.02f, 0};
    return p;
}

ParticleSystem& AddConfetti(GameObject& o) {
    auto& p = o.AddComponent<ParticleSystem>();
    p.shape = ParticleShape::Confetti;
    p.overlay = true;
    // The opening 80 flakes and 90 * 1.2 = 108 more make 188, within the cap of 260.
    p.duration = 1.2f;
    p.rate = 90;
    p.bursts = {{0.0f, 80}};
    p.maxParticles = 260;
    p.emitFrom = EmitterShape::Box;
    p.lifetime = {1.8f, 2.3f};
    p.speed = {0.5f, 2.0f};
    p.size = {0.12f, 0.2f};
    p.drag = 1.2f;
    p.acceleration = {0, -2.2f, 0};
    p.spin = {200, 500};
    p.palette = {Color{1.0f, 0.3f, 0.35f, 1}, Color{1.0f, 0.8f, 0.2f, 1},   Color{0.3f, 0.8f, 0.4f, 1},
                 Color{0.3f, 0.6f, 1.0f, 1},  Color{0.85f, 0.4f, 0.95f, 1}, Color{1, 1, 1, 1}};
    p.endColor = Color{1, 1, 1, 0.6f};
    return p;
}

void RegisterEffectTemplates() {
    engine::Resources::Register(GirlPoofTemplatePath, [](GameObject& root) {
        AddPoof(root, Color{1.0f, 0.85f, 0.9f, 1});
        AddHearts(root, 9);
    });
    engine::Resources::Register(ConfettiTemplatePath, [](GameObject& root) {
        // Above the middle of the view, across its width; the camera's distance sets its size.
        engine::ParticleSystem& p = AddConfetti(root);
        // AddConfetti leaves the extent unset, so whoever uses it gives the box its size.
        p.extent = {2.4f, 0.2f, 0.3f};
    });
}

GameObject* SpawnConfetti() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    // Registers on demand, so that confetti works even if nobody set up the templates beforehand;
    // the Load below relies on it.
    if (!engine::Resources::Load(ConfettiTemplatePath)) RegisterEffectTemplates();
    const engine::Transform& eye = camera->transform();
    GameObject* o =
        engine::Instantiate(*engine::Resources::Load(ConfettiTemplatePath),
                            eye.position() + eye.forward() * 4.0f + eye.up() * 1.6f, eye.rotation());
    // Emission lasts 1.2 s and a flake at most 2.3 s, together 3.5 s. A change to either in
    // AddConfetti has to be carried over to the constant, or flakes vanish in mid-air. The
    // returned pointer must not be used after that time.
    engine::Destroy(o, kConfettiSeconds);
    return o;
}

}  // namespace content
