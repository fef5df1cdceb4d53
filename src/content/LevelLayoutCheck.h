// Checks that a level layout plays: that the walrus can reach every place the level sends it to, and
// that it cannot get caught anywhere on the way. The floes are taken in every pose the level gives them
// (at rest, weakened by the difficulty steps, anywhere along their drift, turned any way on level 4),
// seen from above: the gap between two floes is the shortest distance between their outlines.
//
// A layout passes when:
// - it has at least MinItemPoints item spawn points and, except on level 5 (which sends no girl
//   walruses), at least MinGirlPoints girl spawn points;
// - the walrus starts above a floe, and every spawn point stands on a floe, at least EdgeMargin inside
//   its edge in every pose, at a height that fits (items above the ice, girls on it);
// - no two floes (or a floe and the flag island) ever have a gap wider than Touching and narrower than
//   Wedging (the walrus's nose drops into such a gap and its body rests on the edges), unless the pair
//   is listed in "jumps"; a listed pair's gap is always from Touching to LongestJump;
// - every floe is at least Narrowest wide, and floes that meet differ in height by at most HighestStep;
// - every spawn point's floe and the flag island can be reached from the walrus's floe, over floes that
//   meet in every pose and over the listed jumps;
// - each role is given to one floe at most, level 4 has a floe with the "rotate" role, and the jumps name
//   floes that exist.
#pragma once

#include <string>
#include <vector>

#include "content/LevelLayout.h"

namespace content {

struct LevelCheckRules {
    static constexpr size_t MinItemPoints = 4;
    static constexpr size_t MinGirlPoints = 2;
    static constexpr float Touching = 0.2f;     // floes this close are one stretch of ice
    static constexpr float Wedging = 2.5f;      // wider gaps are open sea: the walrus falls in, not stuck
    static constexpr float LongestJump = 2.5f;  // a gap meant to be jumped; the walrus jumps about 3
    static constexpr float HighestStep = 1.0f;  // the walrus jumps up this much
    static constexpr float Narrowest = 2.5f;    // the walrus's body is 2 wide
    static constexpr float EdgeMargin = 0.5f;
    // Heights above the ice's top: where an item floats, where a girl stands.
    static constexpr float ItemLowest = 0.2f, ItemHighest = 1.5f;
    static constexpr float GirlLowest = -0.1f, GirlHighest = 1.0f;
    static constexpr float WalrusLowest = 0.5f, WalrusHighest = 3.0f;
};

struct LevelCheckResult {
    std::vector<std::string> faults;  // empty: the layout plays
    // What was found, for the report: "7 floes, 6 item points (all reached), 2 girl points, 1 jump".
    std::string summary;
    bool ok() const { return faults.empty(); }
};

// `level` is the scene index the layout is for (1 to 5).
LevelCheckResult CheckLevelLayout(const LevelLayout& layout, int level);

}  // namespace content
