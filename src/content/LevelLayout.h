// What differs between the five levels: the ice floes, the walrus's start, the item and girl spawn
// points, the props, the sea and the level's look, read from assets/levels/levelN.json in the packaged
// assets folder. LevelLayoutCheck.h (and icefloe-levelcheck, run by the tests) checks that one plays.
//
// The file is one object; every key but "floes" may be left out (the value below applies):
//   "theme":           "ice", "lava" or "moon": what the level's world is made of ("ice"). It gives
//                      every colour and every value of "sky" and "air" that the file leaves out, and
//                      what the sea is (water that glints; lava that glows) and what the horizon holds
//                      (icebergs; smoking crags; grey peaks)
//   "palette":         colours [r, g, b], each channel 0-1 (the theme's own for those left out):
//                        "floe"        the floes' tops (the snow cap; ash, dust)
//                        "floeSide"    their flanks above the water
//                        "floeEdge"    the wet band where they meet the sea
//                        "sky"         the sky overhead
//                        "horizon"     the sky at the horizon, and the haze that far things melt into
//                        "skyLight"    the sky's light on what faces up
//                        "groundLight" the light thrown back from below
//                        "light"       the sunlight
//                        "clouds"      the clouds
//                        "seaDeep", "seaShallow", "seaFoam"  open water, water over the ice near a
//                                      floe, the band where the sea meets the ice
//                        "bergs"       the icebergs (crags, peaks) on the horizon
//                      and one number, "actors" (0.3-1, default 1): how much darker than their own
//                      colours the walrus, the items, the girl walruses and the meteors are drawn on
//                      this ground, so that they stand out from a light one
//   "sky":             {"sun": [height, bearing], "sunStrength": s, "sunDisc": true|false,
//                       "clouds": n, "stars": n, "haze": [start, end]}  the sun's height above the
//                      horizon (5-90 degrees) and the bearing of its light (degrees from the camera's
//                      view, positive to the right), its strength (0-2), whether it shows as a disc,
//                      clouds (0-20) and stars (0-2000) in the sky, and the distances from the
//                      camera where the haze begins and where it hides everything
//   "air":             "snow", "embers" or "none": what drifts in the air
//   "walrus":          {"position": [x, y, z], "yaw": degrees}          walrus's start (0, 1.6, 0), 0
//   "floes":           [{"name": s, "position": [..], "size": [x, thickness, z], "yaw": d, "role": r,
//                        "weaken": {"tilt": degrees, "sink": units},
//                        "drift": {"offset": [x, z], "period": seconds, "phase": 0-1}}]
//                      at least one; names are unique ("IceFloeN" when left out). A floe stands on
//                      its box ("size" along its own axes, turned by "yaw"): the walrus stands on all of
//                      it, and it is drawn as an irregular slab inside it (content::MakeSlab). "role"
//                      (optional) is "berg1", "berg2", "block" or "rotate", the floes the level director
//                      animates or turns; "weaken" is how far the difficulty steps tip ("tilt") and sink the
//                      floe of a berg or block role (6, 0.25 for a berg, 4, 0.4 for the block): cracks
//                      open across it, it lurches over to the full tilt, rocks, and rests at 0.6 of it,
//                      sunk by the full "sink"; a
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
    engine::Color floeSide{0.6f, 0.8f, 0.93f, 1.0f};
    engine::Color floeEdge{0.26f, 0.52f, 0.7f, 1.0f};
    engine::Color sky{0.26f, 0.5f, 0.86f, 1.0f};
    engine::Color horizon{0.8f, 0.89f, 0.97f, 1.0f};
    engine::Color skyLight{0.45f, 0.54f, 0.7f, 1.0f};
    engine::Color groundLight{0.3f, 0.34f, 0.4f, 1.0f};
    engine::Color light{1.0f, 0.95f, 0.86f, 1.0f};
    engine::Color clouds{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color seaDeep{0.02f, 0.14f, 0.34f, 1.0f};
    engine::Color seaShallow{0.32f, 0.78f, 0.86f, 1.0f};
    engine::Color seaFoam{0.84f, 0.93f, 0.98f, 1.0f};
    engine::Color bergs{0.9f, 0.95f, 1.0f, 1.0f};
    // How much the walrus, the items, the girl walruses and the meteors are darkened on this ground, so
    // that they stand out from a light one (1: their own colours).
    float actors = 1.0f;
};

// The level's sky: the sun, the clouds, the stars and the haze; the theme's own where the file does
// not give them.
struct SkyLayout {
    float sunHeight = 50.0f;  // degrees above the horizon
    // Which way the sunlight runs across the ground: degrees from the camera's view (+z), positive to
    // the right (+x); the sun stands on the opposite side.
    float sunBearing = -30.0f;
    float sunStrength = 1.0f;
    bool sunDisc = true;
    int clouds = 6;
    int stars = 0;
    float hazeStart = 70.0f;
    float hazeEnd = 230.0f;
};

enum class AirLayout { Snow, Embers, None };

// All a theme brings: its colours and sky, its air, and the stuff of its sea.
struct ThemeLook {
    PaletteLayout palette;
    SkyLayout sky;
    AirLayout air = AirLayout::Snow;
    float seaGlint = 1.0f;  // the sun's glint on the sea
    float seaGlow = 0.0f;   // the sea's own light (lava)
};

// The look of a theme ("ice", "lava", "moon"; any other gives the ice's).
ThemeLook ThemeDefaults(const std::string& theme);
// The palette of a theme.
inline PaletteLayout ThemePalette(const std::string& theme) {
    return ThemeDefaults(theme).palette;
}

inline constexpr const char* FlagIslandName = "FlagIsland";
// The flag's islet: a disc of this radius, its top 0.5 above its position.
inline constexpr float FlagIslandRadius = 2.5f;

struct LevelLayout {
    std::string theme = "ice";
    PaletteLayout palette;
    SkyLayout sky;
    AirLayout air = AirLayout::Snow;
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

// The largest level file read (the levels' own are a few kilobytes); a larger one is damaged.
inline constexpr size_t MaxLevelFileBytes = size_t{1} << 20;
// The deepest nesting of brackets a level file may have, its own object counted (the levels go four
// deep); a deeper file is damaged, refused while it is parsed.
inline constexpr int MaxLevelFileDepth = 32;

// Parses a level file's text; on a fault returns nothing and sets `error`. Messages name the key at
// fault and show at most a short piece of its value.
std::optional<LevelLayout> ParseLevelLayout(const std::string& text, std::string& error);

// "<packaged assets>/levels/level<N>.json", or DefaultLayout() with a warning in the log.
LevelLayout LoadLevelLayout(int level);

}  // namespace content
