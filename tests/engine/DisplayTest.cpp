// The player's display choices in the engine: each change pushed to the platform once, the listeners
// told, a full-screen switch of the platform's own followed without being pushed back; the automatic
// render scale named in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Rendering.h"
#include "support/Fixture.h"

namespace {

using engine::Display;
using engine::DisplayOptions;

headless::HeadlessGame::Options Opened() {
    headless::HeadlessGame::Options o;
    // The starting values are the opposite of what the tests switch to, so that those switches
    // count as changes.
    o.display.fullScreen = true;  // as the window opened (a command line's --fullscreen)
    o.display.vSync = false;
    o.drawnInSoftware = true;
    return o;
}

class DisplayTest : public testing_support::GameTest {
  protected:
    DisplayTest() : GameTest(Opened()) {}
    // This refers into the running game, so don't hold it across a reset of game_.
    std::vector<std::string>& pushed() { return game().display().pushed; }
};

TEST_F(DisplayTest, StartsFromThePlatformAndPushesEachChangeOnce) {
    EXPECT_TRUE(Display::options().fullScreen);
    EXPECT_FALSE(Display::options().vSync);
    std::vector<DisplayOptions> heard;
    Display::OnChanged([&heard](const DisplayOptions& o) { heard.push_back(o); });
    // Of the seven calls from here, this one and the second SetVSync change nothing and must reach
    // neither the platform nor the listener. A scale of 60 becomes 0, which differs from the 75
    // before it, so it is pushed as "scale 0".
    Display::SetFullScreen(true);  // in force already
    Display::SetVSync(true);
    Display::SetVSync(true);
    Display::SetFrameCounter(true);
    Display::SetRenderScale(75);
    Display::SetRenderScale(60);  // not offered: automatic
    Display::SetFullScreen(false);
    EXPECT_EQ(pushed(),
              (std::vector<std::string>{"vsync 1", "counter 1", "scale 75", "scale 0", "fullscreen 0"}));
    ASSERT_EQ(heard.size(), 5u);
    // The listener gets the options as they stand at each change: the third is the scale going to
    // 75, before it falls back to 0.
    EXPECT_EQ(heard[2].renderScale, 75);
    EXPECT_EQ(heard.back(), (DisplayOptions{false, true, true, 0}));
    EXPECT_EQ(game().display().state, Display::options());
}

TEST_F(DisplayTest, APlatformsOwnSwitchIsFollowedAndHeardButNotPushedBack) {
    int heard = 0;
    Display::OnChanged([&heard](const DisplayOptions&) { ++heard; });
    // This is how the platform reports a switch it has already made. Pushing it back would ask for
    // the same switch again, so only the listener hears of it.
    Display::FullScreenChanged(false);
    EXPECT_FALSE(Display::options().fullScreen);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(pushed().empty());
}

TEST_F(DisplayTest, HoldsAreForTheRunOnly) {
    Display::Hold(engine::DisplayOption::VSync);
    EXPECT_TRUE(Display::held(engine::DisplayOption::VSync));
    EXPECT_FALSE(Display::held(engine::DisplayOption::FullScreen));
    // The old game must go first: assigning directly would build the new one while the old still
    // exists. The new one has default options, not those of Opened(), so its full screen is off.
    game_.reset();
    game_ = std::make_unique<headless::HeadlessGame>();
    EXPECT_FALSE(Display::held(engine::DisplayOption::VSync));
    EXPECT_FALSE(Display::options().fullScreen) << "the new platform's, not the last run's";
}

TEST_F(DisplayTest, TheAutomaticScaleSaysWhatItChoseOnceEachTimeItChanges) {
    testing_support::LogCapture log;
    const engine::QualityPreset& medium = engine::QualitySettings::presets()[2];
    // Three frames of the same size give one log line. 1280 of 1920 is two thirds, shown as 67 %.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(engine::RenderResolution::SceneFor({1920, 1080}, medium, 0),
                  (engine::PixelSize{1280, 720}));
    engine::RenderResolution::SceneFor({1920, 1080}, medium, 100);  // chosen: nothing to say
    // The larger buffer is halved, 2560 to 1280, so the percentage changes and a second line is
    // due.
    engine::RenderResolution::SceneFor({2560, 1440}, medium, 0);
    // Other messages may be logged too, so only those about the automatic scale are counted.
    std::vector<std::string> said;
    for (const auto& [level, text] : log.lines)
        if (text.find("Render scale automatic") != std::string::npos) said.push_back(text);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(
        said[0].find("67 % of the 1920x1080 drawing buffer, the 3D scene at 1280x720 (drawn in software)"),
        std::string::npos)
        << said[0];
    EXPECT_NE(said[1].find("50 % of the 2560x1440"), std::string::npos) << said[1];
}

}  // namespace
