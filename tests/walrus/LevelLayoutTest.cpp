// The level layout files: the five packaged levels, and what a missing or damaged file gives.
#include <gtest/gtest.h>

#include <cmath>

#include "content/LevelLayout.h"
#include "engine/Files.h"
#include "support/Fixture.h"

namespace {

using content::LevelLayout;

// The source copy is asserted readable before the packaged copy is compared with it, so two
// unreadable files can never pass as equal. The same text is then parsed, which makes the checks
// below hold for the packaged level as well.
TEST(LevelLayoutTest, EveryPackagedLevelHasIceSpawnPointsAndTheDirectorsFloes) {
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        const std::string name = "/levels/level" + std::to_string(level) + ".json";
        const auto text = engine::files::Read(ICEFLOE_SOURCE_DIR "/assets" + name);
        ASSERT_TRUE(text);
        EXPECT_EQ(engine::files::Read(ICEFLOE_BINARY_DIR "/share/icefloe" + name), text) << "packaged with the build";
        std::string error;
        const auto layout = content::ParseLevelLayout(*text, error);
        ASSERT_TRUE(layout) << error;
        EXPECT_FALSE(layout->floes.empty());
        EXPECT_GE(layout->itemSpawnPoints.size(), 2u);
        EXPECT_GE(layout->girlSpawnPoints.size(), 2u) << "a girl never comes back to the point she left";
        int roles = 0, turning = 0;
        for (const auto& f : layout->floes) {
            // Each comparison that holds adds one. A floe without one of these roles adds nothing,
            // so a level may have more floes than the three counted here.
            roles += f.role == "berg1" || f.role == "berg2" || f.role == "block";
            turning += f.role == "rotate";
        }
        EXPECT_EQ(roles, 3);
        // The fourth level is the one with a turning floe; the other four must have none.
        EXPECT_EQ(turning, level == 4 ? 1 : 0);
        // The walrus starts above a floe.
        bool onIce = false;
        // On both axes the distance from the floe's centre must be less than half its size: a floe
        // at x = 0 that is 20 wide covers -10 to 10, edges excluded. Height is not compared.
        for (const auto& f : layout->floes)
            onIce = onIce || (std::fabs(layout->walrusPosition.x - f.position.x) < f.size.x / 2 &&
                              std::fabs(layout->walrusPosition.z - f.position.z) < f.size.z / 2);
        EXPECT_TRUE(onIce);
    }
}

TEST(LevelLayoutTest, DamagedFilesAreRefusedWithTheFaultNamed) {
    // Each text is paired with a fragment of the message it must give. Places in a message count
    // from zero, so the "a" in [0, "a", 0] is reported as position[1].
    const std::pair<const char*, const char*> cases[] = {
        {"", "not valid JSON"},
        {"{\"floes\": [", "not valid JSON"},
        {"[]", "the level must be an object"},
        {"{}", "\"floes\" is missing"},
        {"{\"floes\": []}", "at least one floe"},
        {"{\"floes\": [{\"position\": [0, 0, 0]}]}", "floes[0] needs a position and a size"},
        {"{\"floes\": [{\"position\": [0, 0], \"size\": [1, 1, 1]}]}", "floes[0].position must be a list of three"},
        {"{\"floes\": [{\"position\": [0, \"a\", 0], \"size\": [1, 1, 1]}]}", "floes[0].position[1] must be a number"},
        {"{\"floes\": [{\"position\": [0, 1e9, 0], \"size\": [1, 1, 1]}]}", "floes[0].position[1] must lie between"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 0, 1]}]}", "at least 0.1"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1], \"role\": \"boat\"}]}", "role must be berg1"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}], \"rocks\": {}}", "rocks must be a list"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}], \"sea\": {\"waveLength\": 0}}", "sea.waveLength"},
        {"{\"floes\": [{\"position\": [0, 0, 0], \"size\": [1, 1, 1]}], \"walrus\": {\"position\": \"middle\"}}",
         "walrus.position must be a list"},
    };
    // The error string is new for each case, so a message left by the case before cannot satisfy
    // the search.
    for (const auto& [text, fault] : cases) {
        std::string error;
        EXPECT_FALSE(content::ParseLevelLayout(text, error)) << text;
        EXPECT_NE(error.find(fault), std::string::npos) << text << " -> " << error;
    }
    std::string error;
    // The smallest layout that is accepted: one floe with a position and a size. The unknown key
    // "later" is no fault, and what the file leaves out takes the defaults checked below.
    const auto least = content::ParseLevelLayout(R"({"floes": [{"position": [1, 2, 3], "size": [4, 1, 4]}], "later": 1})", error);
    ASSERT_TRUE(least) << error;
    EXPECT_EQ(least->floes[0].name, "IceFloe1");
    EXPECT_EQ(least->walrusPosition, (engine::Vector3{0, 1.6f, 0}));
    EXPECT_FALSE(least->flagIsland);
    EXPECT_EQ(least->sea.waveHeight, 0.5f);
}

TEST(LevelLayoutTest, AMissingOrDamagedFileGivesTheDefaultLayoutAndSaysSo) {
    // Declared before the game that reads from it, so the folder is removed after the game has
    // gone.
    testing_support::TempDir assets;
    headless::HeadlessGame::Options options;
    options.assetsDir = assets.path();
    headless::HeadlessGame game(options);
    testing_support::LogCapture log;
    const LevelLayout fallback = content::DefaultLayout();
    const LevelLayout missing = content::LoadLevelLayout(2);
    EXPECT_TRUE(log.Contains("Level 2: cannot read " + assets.path() + "/levels/level2.json; using the default layout"));
    EXPECT_EQ(missing.floes.size(), fallback.floes.size());
    ASSERT_TRUE(engine::files::CreateDirectories(assets.file("levels")));
    // This is valid JSON with the wrong type for floes, so the fault comes from the layout check
    // and not from the JSON parser.
    ASSERT_TRUE(engine::files::WriteAtomic(assets.file("levels/level3.json"), "{\"floes\": 7}"));
    const LevelLayout damaged = content::LoadLevelLayout(3);
    EXPECT_TRUE(log.Contains("level3.json is damaged (floes must be a list); using the default layout"));
    EXPECT_EQ(damaged.itemSpawnPoints.size(), fallback.itemSpawnPoints.size());
    // Loading must not repair or replace a damaged file.
    EXPECT_EQ(engine::files::Read(assets.file("levels/level3.json")), "{\"floes\": 7}") << "left as it was";
}

}  // namespace
