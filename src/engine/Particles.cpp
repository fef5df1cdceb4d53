/*
 * Emits particles, moves and ages them, and works out their colour and size at any age.
 * LateUpdate() drives Simulate(), which first advances and removes existing particles, then adds
 * up what the rate, the distance travelled and the due bursts ask for. That sum passes through
 * Scaled(), which applies the quality share and carries fractions over, and on to Spawn(). Emit()
 * takes the same route without needing the system to be playing. The quality share is common to
 * all systems.
 */
#include "engine/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineInternals.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/ResetOnShutdown.h"
#include "engine/Time.h"

namespace engine {

namespace {

// The most a frame lets out, so that a long frame or a huge rate cannot flood the scene.
constexpr int kMaxSpawnPerFrame = 512;

}  // namespace

void ParticleSystem::Awake() {
    // The lowest bit is set because a zero state would make the generator in Next() return zero
    // for ever.
    random_ = EngineInternals::NextEffectsSeed() | 1u;
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    // A trail does not draw a line from where its object was hidden to where it is shown again.
    placed_ = false;
}

// Restarts the clock, the bursts and the owed fraction, but leaves particles already in the air.
void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0;
    owed_ = 0;
    nextBurst_ = 0;
    placed_ = false;
}

bool ParticleSystem::OnMessage(std::string_view method) {
    if (method != "Play") return false;
    Play();
    return true;
}

void ParticleSystem::Stop(bool clear) {
    // Only emission stops; unless cleared, the remaining particles live out their time in
    // Simulate().
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    Spawn(Scaled(static_cast<float>(std::max(0, count))));
}

float ParticleSystem::Next() {
    // xorshift64*: cheap, and the same on every machine.
    random_ ^= random_ >> 12;
    random_ ^= random_ << 25;
    random_ ^= random_ >> 27;
    // Keeps the top 24 bits, which a float holds exactly, so the result is in [0, 1) and never 1.
    return static_cast<float>((random_ * 2685821657736338717ull) >> 40) / static_cast<float>(1u << 24);
}

namespace {
// A static inside a function is set up on first use, so a push during start-up finds it ready.
float& QualityShare() {
    static float share = 1.0f;
    return share;
}
ResetOnShutdown resetQualityShare{[] { QualityShare() = 1.0f; }};
}  // namespace

void SetParticleQualityShare(float share) {
    // A NaN let through here would stay in owed_ and spoil later counts. Zero is accepted and
    // turns emission off.
    QualityShare() = std::isfinite(share) && share >= 0 ? share : 1.0f;
}

int ParticleSystem::Scaled(float count) {
    const float share = scaleWithQuality ? QualityShare() : 1.0f;
    // Fractions accumulate between calls: at 0.5 particles a step, every second step lets one out.
    owed_ += count * share;
    const float whole = std::floor(std::min(owed_, static_cast<float>(kMaxSpawnPerFrame)));
    owed_ -= whole;
    // Drops the backlog above the frame limit: of 600 owed, 512 go out and 1 is kept, not 88.
    owed_ = std::min(owed_, 1.0f);
    return static_cast<int>(whole);
}

void ParticleSystem::Spawn(int count) {
    // Particles beyond the maximum are dropped, not postponed, as Scaled() has already taken them
    // off owed_.
    count = std::min(count, std::max(0, maxParticles - static_cast<int>(particles_.size())));
    if (count <= 0) return;
    const Transform& t = transform();
    const Vector3 here = t.position();
    // Start of this step's path for world-space particles. With 4 particles over 8 units, the
    // first is born somewhere in the first 2 units, the second in the next 2.
    const Vector3 from = placed_ ? lastPosition_ : here;
    Vector3 heading = direction.sqrMagnitude() > 1e-8f ? direction.normalized() : Vector3::up();
    for (int i = 0; i < count; ++i) {
        Vector3 local;
        switch (emitFrom) {
            case EmitterShape::Point:
                break;
            case EmitterShape::Sphere:
            case EmitterShape::Hemisphere: {
                Vector3 p;
                // Draws points in a cube until one falls inside the unit ball, which fills the
                // ball evenly.
                do p = {Next() * 2 - 1, Next() * 2 - 1, Next() * 2 - 1};
                while (p.sqrMagnitude() > 1.0f);
                if (emitFrom == EmitterShape::Hemisphere) p.y = std::abs(p.y);
                local = p * extent.x;
                break;
            }
            case EmitterShape::Box:
                local = {(Next() * 2 - 1) * extent.x, (Next() * 2 - 1) * extent.y,
                         (Next() * 2 - 1) * extent.z};
                break;
        }
        // Out of the middle of the shape, bent towards the heading as `spread` is small.
        Vector3 away = local.sqrMagnitude() > 1e-8f ? local.normalized() : Vector3{};
        // A point emitter, or a spot at the very centre, has no outward direction, so a random one
        // is drawn.
        if (away.sqrMagnitude() == 0) {
            Vector3 p;
            do p = {Next() * 2 - 1, Next() * 2 - 1, Next() * 2 - 1};
            while (p.sqrMagnitude() > 1.0f || p.sqrMagnitude() < 1e-6f);
            away = p.normalized();
            if (emitFrom == EmitterShape::Hemisphere) away.y = std::abs(away.y);
        }
        const float s = std::clamp(spread, 0.0f, 1.0f);
        Vector3 dir = heading * (1.0f - s) + away * s;
        // Heading and outward direction can cancel out, for instance up against down at a spread
        // of 0.5.
        dir = dir.sqrMagnitude() > 1e-8f ? dir.normalized() : heading;

        Particle p;
        // The minimum also keeps age / lifetime below from dividing by zero.
        p.lifetime = std::max(0.01f, Between(lifetime));
        p.size = std::max(0.0f, Between(size));
        p.angle = Next() * 360.0f;
        p.spin = Between(spin) * (Next() < 0.5f ? -1.0f : 1.0f);
        p.color = palette.empty()
                      ? startColor
                      : palette[std::min(palette.size() - 1,
                                         static_cast<size_t>(Next() * static_cast<float>(palette.size())))];
        const float velocity = Between(speed);
        if (worldSpace) {
            // Spread along the way the emitter came this frame, so that a fast trail stays unbroken.
            const Vector3 origin =
                Vector3::Lerp(from, here, (static_cast<float>(i) + Next()) / static_cast<float>(count));
            // The emitter's scale is applied to the offset but not to the velocity.
            p.position = origin + t.TransformDirection(Vector3::Scale(local, t.lossyScale()));
            p.velocity = t.TransformDirection(dir) * velocity;
        } else {
            p.position = local;
            p.velocity = dir * velocity;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float seconds) {
    // Written this way round so that NaN is turned away too. lastPosition_ stays as it was, so
    // movement during a zero step counts in the next one.
    if (!(seconds > 0.0f)) return;
    seconds = std::min(seconds, 1.0f);
    // The acceleration is given in world space, so particles kept in the emitter's space need it
    // converted.
    const Vector3 push = worldSpace ? acceleration : transform().InverseTransformDirection(acceleration);
    // With drag 2 and a step of 0.1, 0.8 of the speed remains; the floor stops strong drag from
    // reversing the motion.
    const float keep = std::max(0.0f, 1.0f - drag * seconds);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = (p.velocity + push * seconds) * keep;
        p.position += p.velocity * seconds;
        p.angle += p.spin * seconds;
    }
    // Runs before spawning, so the dead make room under maxParticles and new particles start at
    // age 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    const Vector3 here = transform().position();
    if (playing_) {
        time_ += seconds;
        float count = rate * seconds;
        if (placed_ && ratePerUnit > 0) count += ratePerUnit * (here - lastPosition_).magnitude();
        // Expects bursts sorted by time: the first one not yet due ends the loop.
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) {
            count += static_cast<float>(std::max(0, bursts[nextBurst_].count));
            ++nextBurst_;
        }
        Spawn(Scaled(count));
        if (time_ >= duration) {
            if (loop && duration > 0) {
                // Keeps the overshoot so that the loop does not drift: 2.05 with a duration of 2
                // becomes 0.05.
                time_ = std::fmod(time_, duration);
                nextBurst_ = 0;
                while (nextBurst_ < bursts.size() && bursts[nextBurst_].time < time_) ++nextBurst_;
            } else {
                playing_ = false;
            }
        }
    }
    // Stored after Spawn(), which still needs the previous position.
    lastPosition_ = here;
    placed_ = true;
}

Color ParticleColorAt(const ParticleSystem& system, const Particle& p) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    if (system.palette.empty()) return Color::Lerp(system.startColor, system.endColor, t);
    Color c = p.color;
    // A palette particle keeps its own colour and only its alpha moves to that of endColor.
    c.a = p.color.a + (system.endColor.a - p.color.a) * t;
    return c;
}

float ParticleSizeAt(const ParticleSystem& system, const Particle& p) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // endSize is a factor, not a size: a particle of size 2 with endSize 3 is 4 at half its life.
    return p.size * (1.0f + (system.endSize - 1.0f) * t);
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::deltaTime());
}

}  // namespace engine
