// What differs between the five levels: the ice floes, the walrus's start, the item and girl spawn
// points, the props, the sea and the level's look, read from assets/levels/levelN.json in the packaged
// assets folder. LevelLayoutCheck.h (and icefloe-levelcheck, run by the tests) checks that one plays.
//
// The file is one object; every key but "floes" may be left out (the value below applies):
//   "theme":           "ice", "lava" or "moon": what the level's world is made of ("ice")
//   "palette":         {"floe": [r, g, b], "sky": [r, g, b], "light": [r, g, b]}  colours 0-1 of
//                      the floes, the sky behind everything and the sunlight (the theme's own)
//   "walrus":          {"position": [x, y, z], "yaw": degrees}          walrus's start (0, 1.6, 0), 0
//   "floes":           [{"name": s, "position": [..], "size": [x, thickness, z], "yaw": d, "role": r,
//                        "weaken": {"tilt": degrees, "sink": units},
//                        "drift": {"offset": [x, z], "period": seconds, "phase": 0-1}}]
//                      at least one; names are unique ("IceFloeN" when left out). "role" (optional) is
//                      "berg1", "berg2", "block" or "rotate", the floes the level director animates
//                      or turns; "weaken" is how far the difficulty steps tip ("tilt") and sink the
//                      floe of a berg or block role (6, 0.25 for a berg, 4, 0.4 for the block); a
//                      floe with "drift" sways back and forth by up to "offset" along the sea, once
//                      every "period" seconds of game time, starting "phase" of the way through
//   "itemSpawnPoints": [[x, y, z], ...]   where items appear (the first is framed from the start)
//   "girlSpawnPoints": [[x, y, z], ...]
//   "fences":          [{"position": [..], "yaw": d, "length": l}]
//   "rocks":           [{"position": [..], "radius": r}]
//   "flagIsland":      {"position": [..]}   a small islet with the flag, named "FlagIsland"; left out: none
//   "jumps":           [["floe", "floe"], ...]  gaps between two floes (or a floe and "FlagIsland")
//                      that are there to be jumped; any other gap is either too narrow to notice or
//                      too wide for the walrus to get caught in
//   "sea":             {"waveHeight": h, "waveFrequency": f, "waveLength": l, "color": [r, g, b]}
// Unknown keys are ignored. A missing file, or one that is not such an object, gives a warning in the log
// naming the file and the fault, and the level is built from DefaultLayout().
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace content {

// How far a difficulty step tips and sinks a floe (the "berg1Animation", "berg2Animation" and
// "railblockAnimation" states).
struct WeakenLayout {
    float tilt = 0.0f;  // degrees
    float sink = 0.0f;  // units
};

// A floe that sways on the sea: position + offset * sin(2 pi (t / period + phase)), t in game time.
struct DriftLayout {
    engine::Vector2 offset;  // along x and z
    float period = 0.0f;     // 0: the floe does not drift
    float phase = 0.0f;
};

struct FloeLayout {
    std::string name;
    engine::Vector3 position;
    engine::Vector3 size;
    float yaw = 0.0f;
    std::string role;
    WeakenLayout weaken;  // for a berg or block role
    DriftLayout drift;
    // Where the floe's top is at rest.
    float top() const { return position.y + size.y * 0.5f; }
};

// The weakening a floe of this role gets when the file does not say.
WeakenLayout DefaultWeaken(const std::string& role);

struct FenceLayout {
    engine::Vector3 position;
    float yaw = 0.0f;
    float length = 3.0f;
};

struct RockLayout {
    engine::Vector3 position;
    float radius = 0.5f;
};

// The sea surface of every level: a grid over 240 by 200 units, wide enough to fill the camera's view
// to its top edge, from the opening's height too. Its cells are `cell` wide over the water the camera
// sees in play (round the ice; in the sea's own coordinates, which lie 10 units north of the world's),
// so that waves of a few units read as waves, and grow wider by `growth` each towards the far edges,
// which lie in the haze.
struct SeaGrid {
    static constexpr float width = 240.0f;
    static constexpr float depth = 200.0f;
    static constexpr float cell = 1.25f;
    static constexpr float fineWest = -42.0f, fineEast = 42.0f;
    static constexpr float fineSouth = -34.0f, fineNorth = 40.0f;
    static constexpr float growth = 1.35f;
    static std::vector<float> Columns();  // the lines along x
    static std::vector<float> Rows();     // the lines along z
};

struct SeaLayout {
    float waveHeight = 0.5f;
    float waveFrequency = 0.5f;
    float waveLength = 0.75f;
    engine::Color color{0.10f, 0.38f, 0.62f, 1.0f};
};

// The level's colours; the theme's own where the file does not give them.
struct PaletteLayout {
    engine::Color floe{0.93f, 0.97f, 1.0f, 1.0f};
    engine::Color sky{0.55f, 0.75f, 0.9f, 1.0f};
    engine::Color light{1.0f, 1.0f, 1.0f, 1.0f};
};

// The palette of a theme ("ice", "lava", "moon").
PaletteLayout ThemePalette(const std::string& theme);

inline constexpr const char* FlagIslandName = "FlagIsland";
// The flag's islet: a disc of this radius, its top 0.5 above its position.
inline constexpr float FlagIslandRadius = 2.5f;

struct LevelLayout {
    std::string theme = "ice";
    PaletteLayout palette;
    engine::Vector3 walrusPosition{0.0f, 1.6f, 0.0f};
    float walrusYaw = 0.0f;
    std::vector<FloeLayout> floes;
    std::vector<engine::Vector3> itemSpawnPoints;
    std::vector<engine::Vector3> girlSpawnPoints;
    std::vector<FenceLayout> fences;
    std::vector<RockLayout> rocks;
    std::optional<engine::Vector3> flagIsland;
    std::vector<std::pair<std::string, std::string>> jumps;
    SeaLayout sea;
};

// The layout of a level whose file is missing or damaged: one large floe of 16 by 12 units (top at
// height 0.5) with the walrus in its middle, two smaller floes joined to it ("berg1" to the east,
// "berg2" to the west), a "block" floe to the north, six item and three girl spawn points, no props,
// the default sea and look.
LevelLayout DefaultLayout();

// Parses a level file's text; on a fault returns nothing and sets `error`.
std::optional<LevelLayout> ParseLevelLayout(const std::string& text, std::string& error);

// "<packaged assets>/levels/level<N>.json", or DefaultLayout() with a warning in the log.
LevelLayout LoadLevelLayout(int level);

}  // namespace content
