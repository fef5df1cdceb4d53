// The level checker on small layouts: a table of faults it must name, and layouts it must let pass.
#include <gtest/gtest.h>

#include <string>

#include "content/LevelLayout.h"
#include "content/LevelLayoutCheck.h"

namespace {

using content::LevelLayout;

// A level that plays: one wide floe with the walrus, four items and two girls on it, and a second floe
// joined to it along x (whose far side the cases move about).
LevelLayout Plays() {
    // Main spans x from -6 to 6 and z from -5 to 5, East x from 5.5 to 15.5 and z from -4 to 4, so
    // they overlap by 0.5. With East at position x the gap is x - 5 - 6: 12.5 gives 1.5 and 14
    // gives 3. Both tops lie at y 0.5, which is why an item at 0.4 is reported as -0.10 above.
    LevelLayout l;
    l.floes = {{"Main", {0, 0, 0}, {12, 1, 10}, 0, ""}, {"East", {10.5f, 0, 0}, {10, 1, 8}, 0, ""}};
    // The third item and the second girl stand on East, so cutting East off makes them
    // unreachable. Messages count the points from 1.
    l.itemSpawnPoints = {{2, 1, 2}, {-3, 1, -2}, {12, 1, 1}, {-4, 1, 3}};
    l.girlSpawnPoints = {{3, 0.5f, -3}, {12, 0.5f, -1}};
    return l;
}

// One row of the table: change edits a fresh copy of the playable layout, and fault says what the
// checker must then report. The lambdas capture nothing, which is what lets them convert to a
// plain function pointer. Rows that leave out the level are checked as level 1.
struct Case {
    const char* what;
    void (*change)(LevelLayout&);
    const char* fault;  // part of the fault named; empty: the layout plays
    int level = 1;
};

TEST(LevelLayoutCheckTest, NamesEveryFaultThatWouldSpoilALevel) {
    const Case cases[] = {
        {"the layout as it is", [](LevelLayout&) {}, ""},
        {"the gap in front of the old ice block, 1.5 wide",
         [](LevelLayout& l) { l.floes[1].position.x = 12.5f; },
         "the gap between Main and East is 1.50 to 1.50 wide"},
        {"a gap too narrow to notice", [](LevelLayout& l) { l.floes[1].position.x = 11.1f; }, ""},
        {"open sea between the floes", [](LevelLayout& l) { l.floes[1].position.x = 14.0f; },
         "item spawn point 3 at (12.00, 1.00, 1.00) cannot be reached"},
        {"the same gap, listed as a jump",
         [](LevelLayout& l) {
             l.floes[1].position.x = 12.5f;
             // The pair is named in the opposite order to the floes here and in the same order in
             // the next case, so a jump must count whichever end comes first.
             l.jumps = {{"East", "Main"}};
         },
         ""},
        {"a jump too wide to make",
         [](LevelLayout& l) {
             l.floes[1].position.x = 14.0f;
             l.jumps = {{"Main", "East"}};
         },
         "the jump between Main and East is 3.00 to 3.00 wide"},
        {"a jump to nowhere",
         [](LevelLayout& l) {
             // The floes still overlap, so the fault can come only from the unknown name.
             l.jumps = {{"Main", "North"}};
         },
         "names North, which is not there"},
        {"a floe far enough off, turned so that its corner comes near",
         [](LevelLayout& l) {
             l.floes[1].position.x = 13.5f;
             // Turned by 45 degrees, East's nearest corner lies (5 + 4) * 0.707 = 6.36 from its
             // centre, so the gap is 13.5 - 6.36 - 6 = 1.14. Unturned it would be 2.5.
             l.floes[1].yaw = 45;
         },
         "the gap between Main and East is 1.14 to 1.14 wide"},
        {"a drift that opens a gap now and then",
         [](LevelLayout& l) {
             // At the far end of the drift the overlap of 0.5 becomes a gap of 2 - 0.5 = 1.5. The
             // low end is reported as 0.20 although the floes overlap for part of the drift.
             l.floes[1].drift = {{2.0f, 0}, 10, 0};
         },
         "the gap between Main and East is 0.20 to 1.50"},
        {"a drift along the shared edge",
         [](LevelLayout& l) {
             // Sliding along z leaves the overlap in x at 0.5, and East, from -5 to 5 at the
             // extremes, stays beside Main.
             l.floes[1].drift = {{0, 1.0f}, 10, 0};
             l.itemSpawnPoints[2] = {12, 1, 0};
         },
         ""},
        {"an item near the edge of a drifting floe",
         [](LevelLayout& l) {
             // With East carried 3.5 towards negative z its edge moves from 4 to 0.5, leaving the
             // item at z 1 outside it.
             l.floes[1].drift = {{0, 3.5f}, 10, 0};
         },
         "item spawn point 3 at (12.00, 1.00, 1.00) is less than 0.50 inside"},
        {"a floe that sinks too far below its neighbour",
         [](LevelLayout& l) {
             l.floes[1].role = "berg1";
             // No tilt and a sink of 1.5: the tops are level at rest, so the whole sink shows up
             // as the step.
             l.floes[1].weaken = {0, 1.5f};
         },
         "Main and East meet with a step of 1.50"},
        {"a bridge narrower than the walrus", [](LevelLayout& l) { l.floes[1].size.z = 2.0f; },
         "East is 2.00 wide"},
        {"an item in the sea",
         [](LevelLayout& l) {
             l.itemSpawnPoints[0] = {0, 1, 20};
         },
         "item spawn point 1 at (0.00, 1.00, 20.00) is not on any floe"},
        {"an item buried in the ice", [](LevelLayout& l) { l.itemSpawnPoints[0].y = 0.4f; },
         "is -0.10 above the top of Main"},
        {"a girl floating high", [](LevelLayout& l) { l.girlSpawnPoints[1].y = 3.0f; },
         "girl spawn point 2 at (12.00, 3.00, -1.00) is 2.50 above"},
        {"too few items", [](LevelLayout& l) { l.itemSpawnPoints.resize(3); },
         "there are 3 item spawn points"},
        {"one girl point", [](LevelLayout& l) { l.girlSpawnPoints.resize(1); },
         "there are 1 girl spawn points"},
        {"girls on the moon", [](LevelLayout&) {}, "level 5 sends no girl walruses", 5},
        {"no girls on the moon", [](LevelLayout& l) { l.girlSpawnPoints.clear(); }, "", 5},
        {"level 4 with nothing to turn", [](LevelLayout&) {}, "level 4 has no floe with the role rotate", 4},
        {"a turning floe whose corners open a gap as it turns",
         [](LevelLayout& l) {
             l.floes[0].role = "rotate";
             // Square to Main's side, the gap is 10.5 - 5 - 5 = 0.5. Main's corners reach 7.07
             // from its centre, so they close it as the floe turns.
             l.floes[0].size = {10, 1, 10};
             l.floes[1].position.x = 10.5f;
         },
         "the gap between Main and East is 0.20 to 0.50 wide", 4},
        {"a turning floe its neighbour reaches into",
         [](LevelLayout& l) {
             l.floes[0].role = "rotate";
             l.floes[0].size = {10, 1, 10};
             // East's near edge is now at x 4, inside the circle of radius 5 that Main covers at
             // every angle, so no gap can open.
             l.floes[1].position.x = 9.0f;
             // The fourth point moves in from (-4, 3), exactly 5 from Main's centre and so on its
             // rim at some angles, to (-2, 3), which is 3.6 away.
             l.itemSpawnPoints = {{2, 1, 2}, {-3, 1, -2}, {11, 1, 1}, {-2, 1, 3}};
             l.girlSpawnPoints = {{3, 0.5f, -3}, {11, 0.5f, -1}};
         },
         "", 4},
        {"two blocks", [](LevelLayout& l) { l.floes[0].role = l.floes[1].role = "block"; },
         "more than one floe has the role block"},
        {"the walrus starts in the sea",
         [](LevelLayout& l) {
             l.walrusPosition = {0, 1.6f, -30};
         },
         "the walrus's start"},
        {"a flag island out at sea",
         [](LevelLayout& l) {
             l.flagIsland = engine::Vector3{0, 0, 12};
         },
         "the flag island cannot be reached"},
        {"a flag island just out of reach",
         [](LevelLayout& l) {
             // Main ends at z 5 and the island's radius takes 2.5 of the remaining 4, which leaves
             // 1.5. The next case keeps this distance and passes because the jump is listed.
             l.flagIsland = engine::Vector3{0, 0, 9};
         },
         "the gap between Main and FlagIsland is 1.50 to 1.50 wide"},
        {"a flag island to jump to",
         [](LevelLayout& l) {
             l.flagIsland = engine::Vector3{0, 0, 9};
             l.jumps = {{"Main", content::FlagIslandName}};
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, so one row's change cannot leak into the next.
        LevelLayout layout = Plays();
        c.change(layout);
        const content::LevelCheckResult result = content::CheckLevelLayout(layout, c.level);
        std::string all;
        for (const auto& f : result.faults) all += f + "\n";
        // An empty fault demands that nothing at all is reported. Otherwise one matching message
        // is enough, and further faults caused by the same change are allowed.
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(result.ok()) << all;
        } else {
            EXPECT_NE(all.find(c.fault), std::string::npos) << all;
        }
    }
}

TEST(LevelLayoutCheckTest, SaysWhatItFound) {
    LevelLayout layout = Plays();
    layout.flagIsland = engine::Vector3{0, 0, 9};
    layout.jumps = {{"Main", content::FlagIslandName}};
    // Compared whole, unlike the faults, so the singular "1 jump" and the order of the parts are
    // fixed too.
    EXPECT_EQ(content::CheckLevelLayout(layout, 1).summary,
              "2 floes, 4 item spawn points, 2 girl spawn points, 1 jump, a flag island");
}

}  // namespace
