// The particle effects of the game, each an emitter on a scene object:
//   the poof of a pickup, of a caught girl (with hearts) and of the flag island; the splash of water
//   and the broil of lava; a meteor's fire trail and smoke; snow drifting in the air and the embers
//   over lava; confetti for a perfect result.
// The effect templates live as long as the game's poof pattern lets them (1 s): their particles are
// all gone within that second.
#pragma once

#include "engine/GameObject.h"
#include "engine/Particles.h"

namespace content {

inline constexpr const char* GirlPoofTemplatePath = "Prefabs/Effects/GirlPoof";
inline constexpr const char* ConfettiTemplatePath = "Prefabs/Effects/Confetti";

// Emitters added to `o` (their settings can be changed afterwards).
engine::ParticleSystem& AddPoof(engine::GameObject& o, engine::Color tint = engine::Color::white());
engine::ParticleSystem& AddHearts(engine::GameObject& o, int count);
engine::ParticleSystem& AddWaterSplash(engine::GameObject& o);
engine::ParticleSystem& AddBroil(engine::GameObject& o);
engine::ParticleSystem& AddMeteorFire(engine::GameObject& o);
engine::ParticleSystem& AddMeteorSmoke(engine::GameObject& o);
// Falls and drifts through a box of half sizes `extent` round `o`, for as long as `o` lives.
engine::ParticleSystem& AddSnow(engine::GameObject& o, engine::Vector3 extent);
engine::ParticleSystem& AddEmbers(engine::GameObject& o, engine::Vector3 extent);
// A burst of confetti that rains down over the screen, drawn over the widgets.
engine::ParticleSystem& AddConfetti(engine::GameObject& o);

// Registers "Prefabs/Effects/GirlPoof" and "Prefabs/Effects/Confetti".
void RegisterEffectTemplates();

// Lets confetti rain in front of the main camera over whatever is on screen (a perfect result);
// the effect removes itself when it is over. Nothing without a main camera.
engine::GameObject* SpawnConfetti();

}  // namespace content
