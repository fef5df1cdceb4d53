// Racing the best run in the real window on the virtual display: a run of level 1 steered aside and
// saved (by icefloe-sim on the same data folder) is the level's best; with "Race your best run" on,
// the level shows that run's walrus where its path says, drawn see-through over the world (its pixels
// between the world's and those of the same walrus drawn solid), and beside the score how far the
// player is behind it. With the setting off there is no such walrus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "core/Names.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Replay.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "level/BestRunGhost.h"
#include "level/ScoreService.h"

namespace {

class BestRunGhostWindowTest : public desktop_testing::GameWindowTest {
  protected:
    // Level 1 with the walrus slid far aside and three points, saved as "Ann".
    void SaveARun() {
        const std::string log = dir_.file("sim.log");
        const std::string command =
            std::string(ICEFLOE_BINARY_DIR "/bin/icefloe-sim --scene 1 --seconds 40 --trace-ui --script ") +
            ICEFLOE_SOURCE_DIR "/tests/data/sim/slide_aside.script --data-dir " + dir_.file("data") + " > " +
            log;
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_NE(engine::files::Read(log).value_or("").find("active PlayerInfoPanel 0"), std::string::npos);
    }

    // Level 1 opened in a window of that size with the setting as given, played (nobody steering) until
    // the pause button shows.
    void OpenLevelOne(bool race, int width = 1280, int height = 720) {
        Open(width, height,
             std::string(R"({"ints": {"FirstRun": 1, "RaceBestRun": )") + (race ? "1" : "0") + "}}");
        if (IsSkipped() || HasFatalFailure()) return;
        session_->renderer().RecordFrames(true);
        engine_->scenes().LoadScene(1);
        ASSERT_TRUE(FramesUntil([] { return Active("PauseBtn"); }, 600));
    }
};

// The mean brightness of a pixel's three channels.
float Light(const std::vector<unsigned char>& rgba, size_t pixel) {
    return (rgba[pixel * 4] + rgba[pixel * 4 + 1] + rgba[pixel * 4 + 2]) / 3.0f;
}

class GhostInWindow : public BestRunGhostWindowTest,
                      public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GhostInWindow, TheBestRunsWalrusIsDrawnSeeThroughWhereItsPathSays) {
    const auto [width, height] = GetParam();
    SaveARun();
    if (HasFatalFailure()) return;
    OpenLevelOne(true, width, height);
    if (IsSkipped() || HasFatalFailure()) return;
    auto* ghost = engine::FindObjectOfType<icefloe::BestRunGhost>();
    ASSERT_NE(ghost, nullptr) << "the level races its best run";
    const auto* score = engine::FindObjectOfType<icefloe::ScoreService>();
    ASSERT_NE(score, nullptr);
    // Until the run's walrus has slid well clear of the player's, who stands still.
    ASSERT_TRUE(FramesUntil(
        [&] {
            const engine::Vector3 at =
                engine::PathAt(*ghost->path, engine::Time::timeSinceLevelLoad()).position;
            return ghost->player && (ghost->player->transform().position() - at).magnitude() > 6.0f;
        },
        900));
    engine::Time::SetTimeScale(0);  // the world holds still for the pictures
    const std::vector<unsigned char> translucent = Picture();
    const float now = engine::Time::timeSinceLevelLoad();
    const engine::Vector3 at = engine::PathAt(*ghost->path, now).position;
    EXPECT_EQ(ghost->transform().position(), at);
    EXPECT_NEAR(ghost->shownOpacity(), ghost->opacity, 1e-4f);

    // Where the camera shows the path's point, the ghost's meshes are drawn.
    const engine::Rect seen = Seen(ghost->gameObject());
    ASSERT_GT(seen.width, 10.0f) << "the ghost is in view";
    const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(at);
    const engine::Vector2 point{screen.x, static_cast<float>(height_) - screen.y};
    EXPECT_TRUE(seen.Contains(point)) << "drawn at " << seen.x << "," << seen.y << " " << seen.width << "x"
                                      << seen.height << ", the path's point at " << point.x << "," << point.y;
    KeepPicture(translucent, std::to_string(width) + "x" + std::to_string(height) + "-best-run-ghost");
    CheckScreen("best-run-marker");  // the HUD with the marker, as every screen is checked

    ghost->opacity = 1.0f;
    const std::vector<unsigned char> solid = Picture();
    ghost->gameObject().SetActive(false);
    const std::vector<unsigned char> none = Picture();
    ASSERT_EQ(translucent.size(), none.size());

    // Inside the ghost's box: where the solid walrus stands out from the world, the see-through one lies
    // part of the way between them; outside it nothing changes.
    std::vector<float> shares;
    size_t changedOutside = 0;
    const int w = width_;
    for (size_t i = 0; i < none.size() / 4; ++i) {
        const engine::Vector2 p{static_cast<float>(i % static_cast<size_t>(w)) + 0.5f,
                                static_cast<float>(i / static_cast<size_t>(w)) + 0.5f};
        const float world = Light(none, i), full = Light(solid, i), part = Light(translucent, i);
        if (!seen.Contains(p)) {
            if (std::abs(part - world) > 6) ++changedOutside;
            continue;
        }
        if (std::abs(full - world) > 40) shares.push_back((part - world) / (full - world));
    }
    EXPECT_LT(changedOutside, 20u) << "only the ghost's pixels differ";
    ASSERT_GT(shares.size(), 150u) << "the solid walrus covers a good patch of the world";
    std::sort(shares.begin(), shares.end());
    const float median = shares[shares.size() / 2];
    EXPECT_GT(median, 0.2f) << "the ghost shows";
    EXPECT_LT(median, 0.8f) << "the world shows through it";

    // The marker beside the score: the player, who scored nothing, behind the run by its score then.
    const desktop::DrawnWidget* marker = Drawn("GhostMarkerTxt");
    ASSERT_NE(marker, nullptr);
    const int expected = score->score - ghost->ScoreAt(now);
    EXPECT_EQ(marker->text, icefloe::BestRunGhost::MarkerText(expected));
    const desktop::DrawnWidget* scorePlate = Drawn("ScorePanel");
    ASSERT_NE(scorePlate, nullptr);
    EXPECT_GE(marker->rect.x, scorePlate->rect.x + scorePlate->rect.width) << "beside the score";
    engine::Time::SetTimeScale(1);
}

std::string SizeName(const testing::TestParamInfo<std::pair<int, int>>& info) {
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

// The desktop's window, and a phone's screen in landscape (the HUD's compact layout).
INSTANTIATE_TEST_SUITE_P(Sizes, GhostInWindow, testing::Values(std::pair{1280, 720}, std::pair{844, 390}),
                         SizeName);

TEST_F(BestRunGhostWindowTest, WithTheSettingOffNoGhostIsShown) {
    SaveARun();
    if (HasFatalFailure()) return;
    OpenLevelOne(false);
    if (IsSkipped() || HasFatalFailure()) return;
    Frames(120);
    EXPECT_EQ(engine::FindObjectOfType<icefloe::BestRunGhost>(), nullptr);
    EXPECT_EQ(Drawn("GhostMarkerTxt"), nullptr);
}

// The setting on the settings page, at the desktop's size and a phone's: the keys, a gamepad and the
// mouse each turn it over, and the store keeps what it shows.
class RaceSettingWindowTest : public desktop_testing::GameWindowTest,
                              public testing::WithParamInterface<std::pair<int, int>> {
  protected:
    std::string Focused() {
        for (const auto& w : record().widgets)
            if (w.focused) return w.object;
        return "";
    }
    static bool IsOn() {
        return engine::GameObject::Find("RaceBestRunToggle")->GetComponent<engine::Toggle>()->isOn();
    }
};

TEST_P(RaceSettingWindowTest, TheKeysAGamepadAndTheMouseTurnItOverAndTheStoreKeepsIt) {
    const auto [width, height] = GetParam();
    Open(width, height, R"({"ints": {"FirstRun": 1}})");
    if (IsSkipped() || HasFatalFailure()) return;
    Frames(5);
    Click(icefloe::names::SettingsBtn);
    Frames(5);
    ASSERT_TRUE(Active("RaceBestRunToggle"));
    EXPECT_FALSE(IsOn()) << "off until the player turns it on";
    EXPECT_EQ(engine::Settings::GetInt("RaceBestRun", -1), 0);
    CheckScreen("settings-race-off");

    for (int i = 0; i < 12 && Focused() != "RaceBestRunToggle"; ++i) Key(SDLK_TAB);
    ASSERT_EQ(Focused(), "RaceBestRunToggle") << "the keys reach it";
    Key(SDLK_RETURN);
    EXPECT_TRUE(IsOn());
    EXPECT_EQ(engine::Settings::GetInt("RaceBestRun", 0), 1);
    PadButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(IsOn()) << "a gamepad's A on the focused switch";
    EXPECT_EQ(engine::Settings::GetInt("RaceBestRun", 1), 0);
    Click("RaceBestRunToggle");
    EXPECT_TRUE(IsOn()) << "the mouse";
    EXPECT_EQ(engine::Settings::GetInt("RaceBestRun", 0), 1);
    Frames(2);
    CheckScreen("settings-race-on");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RaceSettingWindowTest,
                         testing::Values(std::pair{1280, 720}, std::pair{844, 390}), SizeName);

}  // namespace
