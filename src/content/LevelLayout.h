// What differs between the five levels: the ice floes, the walrus's start, the item and girl spawn
// points and the props, read from assets/levels/levelN.json in the packaged assets folder.
//
// The file is one object; every key but "floes" may be left out (the value below applies):
//   "walrus":          {"position": [x, y, z], "yaw": degrees}          walrus's start (0, 1.6, 0), 0
//   "floes":           [{"name": s, "position": [..], "size": [x, thickness, z], "yaw": d, "role": r}]
//                      at least one; "role" (optional) is "berg1", "berg2", "block" or "rotate", the
//                      floes the level director animates or turns
//   "itemSpawnPoints": [[x, y, z], ...]   where items appear (the first is framed from the start)
//   "girlSpawnPoints": [[x, y, z], ...]
//   "fences":          [{"position": [..], "yaw": d, "length": l}]
//   "rocks":           [{"position": [..], "radius": r}]
//   "flagIsland":      {"position": [..]}   a small islet with the flag; left out: none
//   "sea":             {"waveHeight": h, "waveFrequency": f, "waveLength": l, "color": [r, g, b]}
// Unknown keys are ignored. A missing file, or one that is not such an object, gives a warning in the log
// naming the file and the fault, and the level is built from DefaultLayout().
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace content {

struct FloeLayout {
    std::string name;
    engine::Vector3 position;
    engine::Vector3 size;
    float yaw = 0.0f;
    std::string role;
};

struct FenceLayout {
    engine::Vector3 position;
    float yaw = 0.0f;
    float length = 3.0f;
};

struct RockLayout {
    engine::Vector3 position;
    float radius = 0.5f;
};

// The sea surface of every level: a grid of 96 by 80 cells over 240 by 200 units, wide enough to fill
// the camera's view to its top edge, from the opening's height too.
struct SeaGrid {
    static constexpr float width = 240.0f;
    static constexpr float depth = 200.0f;
    static constexpr int cellsX = 96;
    static constexpr int cellsZ = 80;
};

struct SeaLayout {
    float waveHeight = 0.5f;
    float waveFrequency = 0.5f;
    float waveLength = 0.75f;
    engine::Color color{0.10f, 0.38f, 0.62f, 1.0f};
};

struct LevelLayout {
    engine::Vector3 walrusPosition{0.0f, 1.6f, 0.0f};
    float walrusYaw = 0.0f;
    std::vector<FloeLayout> floes;
    std::vector<engine::Vector3> itemSpawnPoints;
    std::vector<engine::Vector3> girlSpawnPoints;
    std::vector<FenceLayout> fences;
    std::vector<RockLayout> rocks;
    std::optional<engine::Vector3> flagIsland;
    SeaLayout sea;
};

// The layout of a level whose file is missing or damaged: one large floe of 16 by 12 units (top at
// height 0.5) with the walrus in its middle, two smaller floes ("berg1" to the east, "berg2" to the
// west), a "block" floe to the north, four item and three girl spawn points, no props, the default sea.
LevelLayout DefaultLayout();

// Parses a level file's text; on a fault returns nothing and sets `error`.
std::optional<LevelLayout> ParseLevelLayout(const std::string& text, std::string& error);

// "<packaged assets>/levels/level<N>.json", or DefaultLayout() with a warning in the log.
LevelLayout LoadLevelLayout(int level);

}  // namespace content
