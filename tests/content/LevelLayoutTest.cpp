// The level layout files: the five packaged levels (each plays, with a look and a motion of its own),
// and what a missing or damaged file gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "content/LevelLayout.h"
#include "content/LevelLayoutCheck.h"
#include "engine/Files.h"
#include "support/Fixture.h"

namespace {

using content::LevelLayout;

// Checks level layouts from three sides: the packaged files, short texts given straight to the
// parser, and files loaded by level number through a running game. Packaged and built-in layouts
// go through CheckLevelLayout, which returns a list of faults that must be empty. The parser tests
// pair damaged texts with the message expected, then show which values come from the file, the
// theme or the plain defaults. The last test covers the loader, which gives a usable layout even
// when the file cannot be read or parsed.
TEST(LevelLayoutTest, EveryPackagedLevelPlaysAndLooksAndMovesItsOwnWay) {
    // Sets drop duplicates, so five entries after the loop mean that no two levels share the whole
    // triple. Two levels may still have one number in common, such as the same wave height.
    std::set<std::tuple<float, float, float>> waves;
    std::set<std::tuple<float, float, float>> skies;
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        const std::string name = "/levels/level" + std::to_string(level) + ".json";
        const auto text = engine::files::Read(ICEFLOE_SOURCE_DIR "/assets" + name);
        ASSERT_TRUE(text);
        // The build's copy must match the source file byte for byte; a level edited without being
        // packaged again fails here.
        EXPECT_EQ(engine::files::Read(ICEFLOE_BINARY_DIR "/share/icefloe" + name), text)
            << "packaged with the build";
        std::string error;
        const auto layout = content::ParseLevelLayout(*text, error);
        ASSERT_TRUE(layout) << error;
        const content::LevelCheckResult check = content::CheckLevelLayout(*layout, level);
        // ADD_FAILURE does not stop the test, so one run reports all the faults of a level, and
        // those of the levels after it.
        for (const auto& fault : check.faults) ADD_FAILURE() << fault;
        std::map<std::string, int> roles;
        for (const auto& f : layout->floes) ++roles[f.role];
        // Indexing the map gives 0 for a role that no floe has, so any mix that adds up to three
        // passes: one of each, or three blocks and no bergs.
        EXPECT_EQ(roles["berg1"] + roles["berg2"] + roles["block"], 3)
            << "the difficulty steps have floes to weaken";
        EXPECT_EQ(roles["rotate"], level == 4 ? 1 : 0);
        EXPECT_TRUE(layout->flagIsland);
        EXPECT_EQ(layout->theme, level == 4 ? "lava" : level == 5 ? "moon" : "ice");
        waves.insert({layout->sea.waveHeight, layout->sea.waveFrequency, layout->sea.waveLength});
        skies.insert({layout->palette.sky.r, layout->palette.sky.g, layout->palette.sky.b});
        if (level == 2) {
            int drifting = 0;
            // The comparison adds 1 for a floe with a period above 0. A period of 0 means that the
            // floe does not drift.
            for (const auto& f : layout->floes) drifting += f.drift.period > 0;
            EXPECT_GE(drifting, 3) << "the drift ice";
        }
        if (level == 3) {
            EXPECT_GE(layout->fences.size(), 2u);
            int bridges = 0;
            // The shorter horizontal side decides and the thickness in y is left out: a floe 3
            // wide and 12 long counts as a bridge, one of 4 by 4 does not.
            for (const auto& f : layout->floes) bridges += std::min(f.size.x, f.size.z) <= 3.0f;
            EXPECT_GE(bridges, 2) << "narrow bridges";
        }
    }
    EXPECT_EQ(waves.size(), 5u) << "each level's own waves";
    EXPECT_EQ(skies.size(), 5u) << "each level's own sky";
}

// The loader falls back to this layout when a level's file is missing or damaged, so it has to
// pass the same check as the packaged files. It is checked here as level 1.
TEST(LevelLayoutTest, TheDefaultLayoutPlaysToo) {
    const content::LevelCheckResult check = content::CheckLevelLayout(content::DefaultLayout(), 1);
    for (const auto& fault : check.faults) ADD_FAILURE() << fault;
}

// Each text is paired with a piece of the message it must give. Most cases hold one fault in an
// otherwise readable level, so the message has to point at that key, down to the index in a list:
// in [0, 1e9, 0] the value at fault is position[1].
TEST(LevelLayoutTest, DamagedFilesAreRefusedWithTheFaultNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "not valid JSON"},
        {"{\"floes\": [", "not valid JSON"},
        {"[]", "the level must be an object"},
        {"{}", "\"floes\" is missing"},
        {"{\"floes\": []}", "at least one floe"},
        {"{\"floes\": [{\"position\": [0, 0, 0]}]}", "floes[0] needs a position and a size"},
        {"{\"floes\": [{\"position\": [0, 0], \"size\": [1, 1, 1]}]}",
         "floes[0].position must be a list of three"},
        {"{\"floes\": [{\"position\": [0, \"a\", 0], \"size\": [1, 1, 1]}]}",
         "floes[0].position[1] must be a number"},
        {"{\"floes\": [{\"position\": [0, 1e9, 0], \"size\": [1, 1, 1]}]}",
         "floes[0].position[1] must lie between"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 0, 1]}]}", "at least 0.1"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1], \"role\": \"boat\"}]}",
         "role must be berg1"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}], \"rocks\": {}}",
         "rocks must be a list"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}], \"sea\": {\"waveLength\": 0}}",
         "sea.waveLength"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}], \"walrus\": {\"position\": "
         "\"middle\"}}",
         "walrus.position must be a list"},
        {"{\"theme\": \"sand\", \"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}]}",
         "theme must be ice, lava or moon"},
        {"{\"palette\": {\"sky\": [0, 2, 0]}, \"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}]}",
         "palette.sky must be a colour: three numbers from 0 to 1 (red, green, blue), not [0,2,0]"},
        {"{\"palette\": {\"seaFoam\": \"white\"}, \"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, "
         "1]}]}",
         "palette.seaFoam must be a colour: three numbers from 0 to 1 (red, green, blue), not \"white\""},
        {"{\"palette\": {\"light\": [1, 1]}, \"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}]}",
         "palette.light must be a colour"},
        {"{\"sky\": {\"sun\": [120, 0]}, \"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}]}",
         "sky.sun[0] must lie between"},
        {"{\"sky\": {\"haze\": [90, 40]}, \"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}]}",
         "sky.haze must end further away than it begins"},
        {"{\"sky\": {\"sunDisc\": 1}, \"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}]}",
         "sky.sunDisc must be true or false"},
        {"{\"air\": \"rain\", \"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}]}",
         "air must be snow, embers or none"},
        {"{\"floes\": [{\"name\": \"A\", \"position\": [0, 0, 0], \"size\": [1, 1, 1]}, "
         "{\"name\": \"A\", \"position\": [5, 0, 0], \"size\": [1, 1, 1]}]}",
         "floes[1].name \"A\" is taken"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1], \"drift\": {\"offset\": [1, 0]}}]}",
         "floes[0].drift needs a period"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1], \"weaken\": {\"sink\": -1}}]}",
         "floes[0].weaken.sink must lie between"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}], \"jumps\": [[\"A\"]]}",
         "jumps[0] must be a list of two names"},
    };
    for (const auto& [text, fault] : cases) {
        std::string error;
        EXPECT_FALSE(content::ParseLevelLayout(text, error)) << text;
        // Only a part of the message is compared, so the wording around it may change without
        // touching the table. The key or rule named in the table must stay.
        EXPECT_NE(error.find(fault), std::string::npos) << text << " -> " << error;
    }
    std::string error;
    // The smallest level that is read: one floe with a position and a size. The unknown key
    // "later" must not make it fail, so a file may carry keys that this parser does not know.
    const auto least = content::ParseLevelLayout(
        R"({"floes": [{"position": [1, 2, 3], "size": [4, 1, 4]}], "later": 1})", error);
    ASSERT_TRUE(least) << error;
    // A floe without a name gets one that counts from 1, so the floe at index 0 becomes IceFloe1.
    EXPECT_EQ(least->floes[0].name, "IceFloe1");
    // The walrus has a fixed default place; it does not follow the only floe, which lies at 1, 2,
    // 3.
    EXPECT_EQ(least->walrusPosition, (engine::Vector3{0, 1.6f, 0}));
    EXPECT_FALSE(least->flagIsland);
    EXPECT_EQ(least->sea.waveHeight, 0.5f);
    EXPECT_EQ(least->theme, "ice");
    EXPECT_EQ(least->floes[0].drift.period, 0.0f) << "no drift";
    // A theme brings its own colours, and a berg its own weakening, where the file gives none.
    const auto moon = content::ParseLevelLayout(
        R"({"theme": "moon", "floes": [{"position": [1, 2, 3], "size": [4, 1, 4], "role": "berg2"}]})",
        error);
    ASSERT_TRUE(moon) << error;
    EXPECT_EQ(moon->palette.sky, content::ThemePalette("moon").sky);
    EXPECT_EQ(moon->sky.stars, content::ThemeDefaults("moon").sky.stars);
    // The file gives the role but no "weaken", so the tilt has to come from the defaults of that
    // role.
    EXPECT_EQ(moon->floes[0].weaken.tilt, content::DefaultWeaken("berg2").tilt);
}

// A file of the first kind (a palette of floe, sky and light only) is still read: what it gives is
// used, the theme gives the rest; a file of the full kind sets every colour and the sky.
TEST(LevelLayoutTest, APaletteGivesWhatItNamesAndTheThemeTheRest) {
    std::string error;
    const auto old = content::ParseLevelLayout(
        R"({"theme": "lava", "palette": {"floe": [0.1, 0.2, 0.3], "sky": [0.4, 0.5, 0.6], "light": [1, 0.9, 0.8]},
            "floes": [{"position": [0, 0, 0], "size": [4, 1, 4]}]})",
        error);
    ASSERT_TRUE(old) << error;
    // The theme's own look is the yardstick for everything the file leaves out: the horizon, the
    // shallow sea, the haze and the air.
    const content::ThemeLook lava = content::ThemeDefaults("lava");
    // The file gives three numbers for a colour; the fourth, alpha, is filled in as 1.
    EXPECT_EQ(old->palette.floe, (engine::Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(old->palette.sky, (engine::Color{0.4f, 0.5f, 0.6f, 1}));
    EXPECT_EQ(old->palette.light, (engine::Color{1, 0.9f, 0.8f, 1}));
    EXPECT_EQ(old->palette.horizon, lava.palette.horizon);
    EXPECT_EQ(old->palette.seaShallow, lava.palette.seaShallow);
    EXPECT_EQ(old->sky.hazeEnd, lava.sky.hazeEnd);
    EXPECT_EQ(old->air, content::AirLayout::Embers);

    // Ten colours get ten different greys, from 0.1 to 1 in steps of 0.1, so a key stored in the
    // wrong field shows up as a wrong number. "floe" and "theme" are left out on purpose, for the
    // check of the default below.
    const auto full = content::ParseLevelLayout(
        R"({"palette": {"floeSide": [0.1, 0.1, 0.1], "floeEdge": [0.2, 0.2, 0.2], "horizon": [0.3, 0.3, 0.3],
                        "skyLight": [0.4, 0.4, 0.4], "groundLight": [0.5, 0.5, 0.5], "clouds": [0.6, 0.6, 0.6],
                        "seaDeep": [0.7, 0.7, 0.7], "seaShallow": [0.8, 0.8, 0.8], "seaFoam": [0.9, 0.9, 0.9],
                        "bergs": [1, 1, 1]},
            "sky": {"sun": [30, -45], "sunStrength": 1.5, "sunDisc": false, "clouds": 3, "stars": 12,
                    "haze": [40, 120]},
            "air": "none",
            "floes": [{"position": [0, 0, 0], "size": [4, 1, 4]}]})",
        error);
    ASSERT_TRUE(full) << error;
    const content::PaletteLayout& p = full->palette;
    // The order here must follow the order of the greys in the text above, because the loop works
    // out the expected value from the index: seaDeep is at index 6 and must be 0.7. A colour added
    // to one list needs its place in the other.
    const engine::Color got[] = {p.floeSide, p.floeEdge, p.horizon,    p.skyLight, p.groundLight,
                                 p.clouds,   p.seaDeep,  p.seaShallow, p.seaFoam,  p.bergs};
    // Green stands for the whole colour, as the three numbers of each grey are equal. The small
    // tolerance allows for rounding in the multiplication.
    for (size_t i = 0; i < std::size(got); ++i)
        EXPECT_NEAR(got[i].g, 0.1f * static_cast<float>(i + 1), 1e-6f) << i;
    // With no theme named, the one colour missing from this palette comes from the ice theme.
    EXPECT_EQ(p.floe, content::ThemePalette("ice").floe);
    const content::SkyLayout& sky = full->sky;
    // The pair "sun" is read as height first, then bearing, so [30, -45] must not come out
    // swapped.
    EXPECT_EQ(sky.sunHeight, 30.0f);
    EXPECT_EQ(sky.sunBearing, -45.0f);
    EXPECT_EQ(sky.sunStrength, 1.5f);
    EXPECT_FALSE(sky.sunDisc);
    // This is the number under "sky"; the "clouds" under "palette" is a colour, and the two must
    // not be mixed up.
    EXPECT_EQ(sky.clouds, 3);
    EXPECT_EQ(sky.stars, 12);
    // The pair "haze" is split into start and end, here 40 and 120. The end must be the larger:
    // [90, 40] is refused in the table of damaged files.
    EXPECT_EQ(sky.hazeStart, 40.0f);
    EXPECT_EQ(sky.hazeEnd, 120.0f);
    EXPECT_EQ(full->air, content::AirLayout::None);
}

TEST(LevelLayoutTest, AMissingOrDamagedFileGivesTheDefaultLayoutAndSaysSo) {
    testing_support::TempDir assets;
    headless::HeadlessGame::Options options;
    options.assetsDir = assets.path();
    // LoadLevelLayout takes only a level number, so the directory it reads from is set through the
    // options of this game. The game has to exist before the first load and stay alive until the
    // last.
    headless::HeadlessGame game(options);
    testing_support::LogCapture log;
    const LevelLayout fallback = content::DefaultLayout();
    // The temporary directory is still empty here, without even a "levels" folder, so this load
    // meets a missing file. The folder is made only afterwards.
    const LevelLayout missing = content::LoadLevelLayout(2);
    EXPECT_TRUE(log.Contains("Level 2: cannot read " + assets.path() +
                             "/levels/level2.json; using the default layout"));
    EXPECT_EQ(missing.floes.size(), fallback.floes.size());
    ASSERT_TRUE(engine::files::CreateDirectories(assets.file("levels")));
    // This is valid JSON with the wrong kind of value, so the file can be read and it is the
    // parser that refuses it. Its message, "floes must be a list", is expected inside the log
    // line.
    ASSERT_TRUE(engine::files::WriteAtomic(assets.file("levels/level3.json"), "{\"floes\": 7}"));
    const LevelLayout damaged = content::LoadLevelLayout(3);
    EXPECT_TRUE(log.Contains("level3.json is damaged (floes must be a list); using the default layout"));
    EXPECT_EQ(damaged.itemSpawnPoints.size(), fallback.itemSpawnPoints.size());
    EXPECT_EQ(engine::files::Read(assets.file("levels/level3.json")), "{\"floes\": 7}") << "left as it was";
}

}  // namespace
