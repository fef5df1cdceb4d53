// A real level scene with the walrus's world, and icefloe-sim playing it from a script.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/sim/SimRunner.h"
#include "content/Game.h"
#include "content/LevelLayout.h"
#include "core/Names.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "walrus/MultiCamera.h"
#include "walrus/RockController.h"
#include "walrus/WalrusFixture.h"

namespace {

using engine::GameObject;

class LevelWorldTest : public walrus_testing::WalrusTest {
  protected:
    LevelWorldTest() : WalrusTest(Packaged()) {}
    static headless::HeadlessGame::Options Packaged() {
        headless::HeadlessGame::Options o;
        o.assetsDir = ICEFLOE_BINARY_DIR "/share/icefloe";
        return o;
    }
    void LoadLevel(int level) {
        content::RegisterGame();
        engine().LoadFirstScene(level);
        Step();
    }
};

TEST_F(LevelWorldTest, ALevelHasItsWalrusCameraSeaAndSeaFloorWired) {
    LoadLevel(1);
    GameObject* camera = GameObject::FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    auto* multi = camera->GetComponent<icefloe::MultiCamera>();
    ASSERT_NE(multi, nullptr);
    GameObject* walrus = GameObject::FindWithTag("Walrus");
    ASSERT_NE(walrus, nullptr);
    EXPECT_NE(walrus->GetComponent<icefloe::TriggerItemService>(), nullptr) << "the player object: the body";
    ASSERT_EQ(multi->targets.size(), 2u);
    EXPECT_EQ(multi->targets[0], walrus);
    EXPECT_EQ(multi->targets[1], GameObject::Find("ItemSpawnPoint1"));
    ASSERT_NE(GameObject::FindWithTag("Sea"), nullptr);
    for (const char* name : {"Seafloor", "SeafloorTrigger"})
        EXPECT_TRUE(GameObject::Find(name)->CompareTag("Seafloor"));
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("FlagIsland").size(), 1u);
    EXPECT_EQ(engine::Physics::gravity(), (engine::Vector3{0, -9.81f, 0}));
    GameObject* joystick = GameObject::Find("Joystick");
    EXPECT_EQ(joystick, nullptr) << "hidden while tilt is the chosen control";

    // The recalibrate button recalibrates the walrus (and says so).
    RunFor(6.0f);
    auto* controller = engine::FindObjectOfType<icefloe::WalrusController>();
    ASSERT_TRUE(controller && controller->started);
    EXPECT_TRUE(controller->grounded);
    EXPECT_NEAR(walrus->transform().position().y, 1.5f, 0.05f) << "resting on the ice";
    game().input().SetAcceleration({0, -0.5f, -0.866f});
    Step();
    GameObject::Find(icefloe::names::RecalibrateBtn)->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(recorder.Count("event", "Recalibrate"), 1);
    EXPECT_EQ(controller->wantedDeadZone, (engine::Vector3{0, -0.5f, -0.866f}));
}

TEST_F(LevelWorldTest, TheLowGravityLevelAndTheJoystick) {
    engine::Settings::SetInt("RememberJoy", 1);
    LoadLevel(5);
    EXPECT_EQ(engine::Physics::gravity(), (engine::Vector3{0, -5.81f, 0}));
    GameObject* joystick = GameObject::Find("Joystick");
    ASSERT_NE(joystick, nullptr);
    const engine::Rect r = joystick->GetComponent<engine::RectTransform>()->ScreenRect();
    auto* controller = engine::FindObjectOfType<icefloe::WalrusController>();
    EXPECT_EQ(controller->joystick.get(), joystick->GetComponent<engine::Joystick>());
    // Inside the corner kept for it, where touches never jump.
    EXPECT_TRUE(controller->rect2.Contains({r.x, r.y}));
    EXPECT_TRUE(controller->rect2.Contains({r.x + r.width - 1, r.y + r.height - 1}));
}

TEST_F(LevelWorldTest, WithoutItsLayoutFileALevelIsBuiltFromTheDefaultLayout) {
    Restart();  // no packaged assets
    testing_support::LogCapture log;
    LoadLevel(2);
    EXPECT_TRUE(log.Contains("Level 2: cannot read"));
    EXPECT_NE(GameObject::Find("IceFloeEast"), nullptr);
    RunFor(6.0f);
    auto* controller = engine::FindObjectOfType<icefloe::WalrusController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->started);
    EXPECT_GT(GameObject::FindWithTag("Walrus")->transform().position().y, 1.0f) << "on the ice";
}

TEST_F(LevelWorldTest, TheDriftIceSwaysAndEachLevelHasItsOwnSky) {
    LoadLevel(2);
    GameObject* north = GameObject::Find("IceFloeNorth");
    ASSERT_NE(north, nullptr);
    const engine::Vector3 start = north->transform().position();
    float lowest = start.x, highest = start.x;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        Step();
        lowest = std::min(lowest, north->transform().position().x);
        highest = std::max(highest, north->transform().position().x);
    }
    // Its file: a drift of 1 unit along x, once every 11 s.
    EXPECT_NEAR(highest - lowest, 2.0f, 0.1f);
    EXPECT_EQ(north->transform().position().z, start.z) << "along x only";
    const auto* sky = GameObject::FindWithTag("MainCamera")->GetComponent<engine::Camera>();
    const engine::Color grey = sky->backgroundColor;
    Restart(Packaged());
    LoadLevel(4);
    EXPECT_NE(GameObject::FindWithTag("MainCamera")->GetComponent<engine::Camera>()->backgroundColor, grey);
    EXPECT_EQ(GameObject::FindWithTag("MainCamera")->GetComponent<engine::Camera>()->backgroundColor,
              content::ThemePalette("lava").horizon);
}

TEST_F(LevelWorldTest, UnderAHeavyMeteorShowerOnTheMoonTheIceHoldsOnlySoMany) {
    // A point every half second on level 5 throws a meteor every half second: at the walrus, onto the
    // floes, into the sea. One that lands on the ice stays there, a solid body (never inside the ice);
    // one in the sea is gone at the sea floor. The floes hold only so many (the next ones knock them
    // off, the weakened floes tip them into the sea), so the bodies in the world (and with them the
    // cost of a frame) stay few however long the shower lasts.
#if defined(__SANITIZE_ADDRESS__)
    constexpr int Minutes = 2;  // the full ten minutes run in the plain build
#else
    constexpr int Minutes = 10;
#endif
    LoadLevel(5);
    RunFor(6.0f, 0.02f);
    // The walrus holds its place in the middle of the ice, so that the meteors come down on it and
    // on the floes around it.
    GameObject* walrus = GameObject::FindWithTag("Walrus");
    for (auto* body : walrus->GetComponentsInChildren<engine::Rigidbody>())
        body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    auto bodies = [] { return engine::FindObjectsOfType<engine::Rigidbody>().size(); };
    auto rocks = [] { return engine::FindObjectsOfType<icefloe::RockController>().size(); };
    const size_t atStart = bodies();
    const size_t rocksAtStart = rocks();
    std::set<const icefloe::RockController*> props;  // the level's own rocks, not meteors
    for (auto* rock : engine::FindObjectsOfType<icefloe::RockController>()) props.insert(rock);
    int meteors = 0;
    size_t most = 0, mostRocks = 0;
    int insideTheIce = 0;
    std::vector<size_t> perMinute;
    for (int halfSecond = 0; halfSecond < Minutes * 120; ++halfSecond) {
        Trigger("IncreaseOnePoint");
        Trigger("TimeAdded");  // the countdown never runs out
        RunFor(0.5f, 0.02f);
        most = std::max(most, bodies());
        mostRocks = std::max(mostRocks, rocks());
        // No meteor goes into the ice: none is ever found with its middle below the top of the moon's
        // base (20 by 14, its top at 0.5, never weakened) inside its outline.
        for (auto* rock : engine::FindObjectsOfType<icefloe::RockController>()) {
            const engine::Vector3 at = rock->transform().position();
            if (!props.count(rock) && std::abs(at.x) < 9.5f && std::abs(at.z) < 6.5f && at.y < 0.5f &&
                at.y > -1.0f)
                ++insideTheIce;
        }
        if (halfSecond % 120 == 119) perMinute.push_back(bodies());
    }
    meteors = recorder.Count("event", "Shake");
    EXPECT_GE(meteors, Minutes * 120 - 4) << "every point threw its meteor";
    EXPECT_GT(mostRocks, rocksAtStart + 3) << "meteors stay where they land on the ice";
    EXPECT_EQ(insideTheIce, 0) << "none goes into the ice";
    EXPECT_LE(most, atStart + 40) << "the ice holds only so many";
    for (size_t minute = 0; minute < perMinute.size(); ++minute)
        EXPECT_LE(perMinute[minute], atStart + 40) << "after minute " << minute + 1;
}

struct Trace {
    std::vector<std::string> lines;
    // Lines whose detail (after frame, real and level time) is `what`.
    std::vector<size_t> Find(const std::string& what) const {
        std::vector<size_t> out;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            const size_t p = l.find(' ', l.find(' ', l.find(' ') + 1) + 1);
            if (l.compare(p + 1, std::string::npos, what) == 0) out.push_back(i);
        }
        return out;
    }
    double LevelTime(size_t line) const {
        std::istringstream in(lines[line]);
        double frame, real, level;
        in >> frame >> real >> level;
        return level;
    }
};

TEST(WalrusSimTest, TheWalrusJumpsThenSlidesOffTheIceSplashesAndSinksOnce) {
    sim::Options o;
    o.scene = 1;
    o.seconds = 16;
    o.script = ICEFLOE_SOURCE_DIR "/tests/data/sim/walrus_slide_off.script";
    std::ostringstream out, err;
    ASSERT_EQ(sim::Run(o, out, err), 0) << err.str();
    Trace t;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) t.lines.push_back(line);

    const auto jumps = t.Find("sound play Jump");
    ASSERT_EQ(jumps.size(), 1u) << out.str();
    EXPECT_NEAR(t.LevelTime(jumps[0]), 5.0, 0.05) << "the touch at 6 s of real time, 5 s of level time";
    const auto splashes = t.Find("event SplashWater");
    ASSERT_FALSE(splashes.empty()) << out.str();
    EXPECT_GT(splashes[0], jumps[0]);
    EXPECT_GT(t.LevelTime(splashes[0]), 7.0) << "after the tilt";
    const auto water = t.Find("sound play JumpToWater");
    ASSERT_FALSE(water.empty());
    EXPECT_EQ(water[0], splashes[0] + 1);
    const auto deaths = t.Find("event Death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_GT(deaths[0], splashes[0]);
    EXPECT_LT(t.LevelTime(deaths[0]) - t.LevelTime(splashes[0]), 3.0);
    EXPECT_TRUE(t.Find("log warning").empty());
    for (const auto& l : t.lines) EXPECT_EQ(l.find("log error"), std::string::npos) << l;

    // The same script gives the same trace: the physics and the game are deterministic.
    std::ostringstream again, err2;
    ASSERT_EQ(sim::Run(o, again, err2), 0);
    EXPECT_EQ(again.str(), out.str());
}

}  // namespace
