// How each level looks: its sky, sun and haze, its sea (water, or lava on level 4, under the stars on
// level 5) and what drifts in its air. Called once the level's world is built.
#pragma once

#include "engine/Rendering.h"

namespace content {

struct LevelContext;

// The sky, sun, haze and sea of level `level` (1 to 5; others look like level 1).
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
    enum class Air { Snow, Embers } air = Air::Snow;
};
LevelLook LookOfLevel(int level);

// Sets the look on the level being built: the environment, the sun, the sea's surface, the air.
void BuildLevelLook(LevelContext& level);

}  // namespace content
