// How a level looks: its sky, sun and haze, its sea (water, or lava that glows) and what drifts in its
// air, all taken from the level's layout file (its theme, palette, sky and air: content/LevelLayout.h)
// and turned here into what the engine draws. Called once the level's world is built.
#pragma once

#include <string>

#include "content/LevelLayout.h"
#include "engine/Rendering.h"

namespace content {

struct LevelContext;

// What the engine is given: the environment, the sun and the air.
struct LevelLook {
    engine::Color zenith, horizon, skyLight, groundLight;
    engine::Color sunColor;
    float sunIntensity = 1.0f;
    engine::Vector3 sunAngles;  // Euler angles of the sun's light
    float fogStart = 70.0f, fogEnd = 230.0f;
    int clouds = 6;
    engine::Color cloudColor{1, 1, 1, 1};
    int stars = 0;
    bool sunDisc = true;
    engine::SeaLook sea;
    AirLayout air = AirLayout::Snow;
};
LevelLook LookOf(const LevelLayout& layout);
// The look a theme gives by itself ("ice", "lava", "moon"), as a level file without a palette, sky
// or air of its own gets it: for scenes that are not levels (the menu's backdrop).
LevelLook LookOfTheme(const std::string& theme);

// The sky, haze and sea of `look` on a new object "Environment" (a child of `parent` when given).
engine::Environment& MakeEnvironment(const LevelLook& look, engine::GameObject* parent = nullptr);
// The sun's colour, strength and direction from `look`.
void ApplySun(engine::Light& sun, const LevelLook& look);

// Sets the look on the level being built: the camera's background, the environment, the sun, the
// sea's surface, the air.
void BuildLevelLook(LevelContext& level, const LevelLayout& layout);

}  // namespace content
