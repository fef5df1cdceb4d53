// Particle emitters on the headless game: game time, bursts and rates, the quality preset's share,
// trails, and the same effects for the same seed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector3;

// Sets up emitters with fixed lifetimes and speeds, lets the game run for a known time, and counts
// or locates the particles that result. Because the settings leave little to chance, the expected
// counts follow from rate, duration, burst size and cap. Settings are made before the first step,
// since a burst at time zero goes out in that step. The seed test builds its own games instead of
// using the fixture, because it needs several runs with chosen seeds.
class ParticlesTest : public testing_support::GameTest {
  protected:
    ParticleSystem& Emitter(const std::string& name = "Emitter") {
        GameObject& o = GameObject::Create(name);
        auto& p = o.AddComponent<ParticleSystem>();
        // Equal ends make each range a single value: one second of life, two units a second. The
        // high cap keeps it from affecting tests that do not set their own.
        p.lifetime = {1.0f, 1.0f};
        p.speed = {2.0f, 2.0f};
        p.maxParticles = 1000;
        return p;
    }
};

TEST_F(ParticlesTest, ABurstLivesItsLifetimeOnGameTimeAndStandsStillWhilePaused) {
    ParticleSystem& p = Emitter();
    p.bursts = {{0.0f, 20}};
    Step();
    ASSERT_EQ(p.particles().size(), 20u);
    // A copy by value, so the later steps cannot change what the comparison starts from.
    const std::vector<engine::Particle> before = p.particles();

    engine::Time::SetTimeScale(0.0f);
    Step(120);
    ASSERT_EQ(p.particles().size(), 20u) << "no particle ages while the game is paused";
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(p.particles()[i].position, before[i].position);
        EXPECT_EQ(p.particles()[i].age, before[i].age);
    }

    engine::Time::SetTimeScale(1.0f);
    // At half a second the particles have flown about 1 unit, so 0.7 lies beyond the ball they
    // started in. The next 0.6 seconds bring their age to 1.1, past their lifetime of 1.
    RunFor(0.5f);
    EXPECT_EQ(p.particles().size(), 20u);
    // They flew out at 2 units a second from inside a ball of radius 0.5.
    for (const auto& particle : p.particles()) EXPECT_GT(particle.position.magnitude(), 0.7f);
    RunFor(0.6f);
    EXPECT_TRUE(p.particles().empty()) << "gone after their second";
    EXPECT_FALSE(p.isAlive());
}

// An emitter that waits for its cue: a clip's event "Play" lets its burst out at the event's time.
TEST_F(ParticlesTest, AnAnimationEventPlaysAnEmitterThatWaitsForIt) {
    GameObject& o = GameObject::Create("Cued");
    auto& p = o.AddComponent<ParticleSystem>();
    // Stopped and kept from playing on awake before the first step, so that the clip's event is
    // what releases the burst.
    p.Stop();
    p.playOnAwake = false;
    p.bursts = {{0.0f, 12}};
    p.maxParticles = 12;
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Cue";
    clip->length = 1.0f;
    clip->events = {{0.5f, "Play"}};
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"Cue", clip}};
    o.AddComponent<engine::Animator>().controller = controller;
    Step(10);
    EXPECT_TRUE(p.particles().empty()) << "nothing before its cue";
    o.GetComponent<engine::Animator>()->Play("Cue");
    // The two runs bracket the event at 0.5: the first ends at 0.4, the second at 0.6.
    RunFor(0.4f);
    EXPECT_TRUE(p.particles().empty());
    RunFor(0.2f);
    EXPECT_EQ(p.particles().size(), 12u);
}

TEST_F(ParticlesTest, RatesEmitOverTimeAndStopWithTheDurationUnlessLooping) {
    ParticleSystem& once = Emitter("Once");
    once.rate = 30;
    once.duration = 1.0f;
    // Five seconds outlast the four that this test runs, so no particle dies and the counts equal
    // what was emitted: 30 in one second for the first emitter, 60 in two for the looping one.
    once.lifetime = {5.0f, 5.0f};
    ParticleSystem& looping = Emitter("Looping");
    looping.rate = 30;
    looping.duration = 1.0f;
    looping.loop = true;
    looping.lifetime = {5.0f, 5.0f};
    RunFor(2.0f);
    EXPECT_NEAR(static_cast<int>(once.particles().size()), 30, 1);
    EXPECT_FALSE(once.isEmitting());
    EXPECT_NEAR(static_cast<int>(looping.particles().size()), 60, 1);
    EXPECT_TRUE(looping.isEmitting());
    // Two more seconds at 30 would bring 60 particles to 120; the cap lets only ten more out.
    looping.maxParticles = 70;
    RunFor(2.0f);
    EXPECT_EQ(looping.particles().size(), 70u) << "never more than its maximum";
}

TEST_F(ParticlesTest, TheQualityPresetSetsTheShareOfParticles) {
    struct Case {
        int preset;
        size_t expected;
    };
    for (const Case c : {Case{0, 25}, Case{1, 50}, Case{2, 100}, Case{4, 150}}) {
        engine::QualitySettings::SetQualityLevel(c.preset);
        ParticleSystem& p = Emitter();
        p.bursts = {{0.0f, 100}};
        ParticleSystem& fixed = Emitter();
        fixed.bursts = {{0.0f, 100}};
        // The control: with scaling off, the same burst gives 100 under each preset tried.
        fixed.scaleWithQuality = false;
        Step();
        EXPECT_EQ(p.particles().size(), c.expected) << "preset " << c.preset;
        EXPECT_EQ(fixed.particles().size(), 100u) << "preset " << c.preset;
        // The step after the two calls lets the destruction finish before the next case creates
        // its emitters.
        engine::Destroy(&p.gameObject());
        engine::Destroy(&fixed.gameObject());
        Step();
    }
}

TEST_F(ParticlesTest, ATrailIsLaidAlongTheWayItsEmitterMoved) {
    ParticleSystem& p = Emitter();
    // A point source with no speed leaves each particle where it was born, so positions show the
    // path itself. The first step runs at the origin and gives the trail its starting place; 10
    // units at 2 per unit then make 20 particles.
    p.emitFrom = engine::EmitterShape::Point;
    p.speed = {0.0f, 0.0f};
    p.ratePerUnit = 2.0f;
    p.lifetime = {10.0f, 10.0f};
    Step();
    // Ten units in one frame: twenty particles spread over the way, not bunched at its end.
    p.transform().SetPosition({0, 0, 10});
    Step();
    ASSERT_EQ(p.particles().size(), 20u);
    // Both starting values lie outside the path from 0 to 10, so the first particle replaces them.
    float lowest = 100, highest = -100;
    for (const auto& particle : p.particles()) {
        lowest = std::min(lowest, particle.position.z);
        highest = std::max(highest, particle.position.z);
    }
    EXPECT_LT(lowest, 1.0f);
    EXPECT_GT(highest, 9.0f);
}

// The same seed gives the same effects, and effects never take the game's own random draws.
std::vector<engine::Particle> RunEffects(uint64_t seed, int extraEmitters, float& gameDraw) {
    headless::HeadlessGame::Options options;
    options.seed = seed;
    headless::HeadlessGame game(options);
    std::vector<ParticleSystem*> systems;
    // The bound is inclusive: with no extra emitters the loop still makes one.
    for (int i = 0; i <= extraEmitters; ++i) {
        auto& p = GameObject::Create("Emitter").AddComponent<ParticleSystem>();
        p.rate = 40;
        p.loop = true;
        p.maxParticles = 500;
        systems.push_back(&p);
    }
    game.RunFor(0.5f);
    // Drawn after the effects have run, so that any draw they took from the game's sequence would
    // show as a different value here.
    gameDraw = engine::Random::value();
    // Returned by value, since the game and its emitters end with this function. The first emitter
    // is the one that exists in every run, whatever the number of extras.
    return systems.front()->particles();
}

TEST(ParticlesHeadless, TheSameSeedGivesTheSameEffectsApartFromTheGamesDraws) {
    float drawA = 0, drawB = 0, drawC = 0, drawD = 0;
    const auto a = RunEffects(7, 0, drawA);
    const auto b = RunEffects(7, 0, drawB);
    const auto c = RunEffects(8, 0, drawC);
    const auto d = RunEffects(7, 3, drawD);
    // Both checks must stop the test: the loop indexes a and b together, and front() needs an
    // element.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].size, b[i].size);
    }
    EXPECT_NE(a.front().position, c.front().position) << "another seed, other effects";
    EXPECT_EQ(drawA, drawB);
    EXPECT_EQ(drawA, drawD) << "more emitters do not change what the game draws";
    EXPECT_NE(drawA, drawC);
}

}  // namespace
