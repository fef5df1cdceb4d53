// The settings' graphics page in the real window: each choice changes what it says (the preset in
// the renderer's record, the 3D scene's size, the swap's wait, the frame counter drawn, the window on
// the whole display and back), the keys step a chooser, F11 keeps the full-screen switch in step, and
// everything chosen is in force again after a restart.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "core/Names.h"
#include "engine/Display.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"

namespace {

using desktop_testing::GameWindowTest;

class GraphicsSettingsWindowTest : public GameWindowTest {
  protected:
    void OpenPage() {
        Click(icefloe::names::SettingsBtn);
        Click("GraphicsBtn");
        ASSERT_TRUE(Active("Graphics"));
    }
    // Frames until the window has taken the size the display or the player gave it.
    void Settle() {
        for (int i = 0; i < 60; ++i) {
            SDL_Delay(10);
            Frames(1);
        }
    }
    void StartLevel() {
        Click(icefloe::names::BackBtn);
        Click(icefloe::names::BackBtn);
        Click(icefloe::names::PlayBtn);
        Click(icefloe::names::PlayLevelBtn);
        ASSERT_TRUE(FramesUntil([&] { return engine().scenes().GetActiveScene().buildIndex() == 1; }, 300));
        Frames(30);
    }
    const desktop::DrawnFrame& drawn() { return session().renderer().lastFrame(); }
};

constexpr const char* kWelcomed = R"({"ints": {"FirstRun": 1}})";

TEST_F(GraphicsSettingsWindowTest, EachChoiceChangesThePictureAndSurvivesARestart) {
    Open(1280, 720, kWelcomed);
    if (IsSkipped()) return;
    session().renderer().RecordFrames(true);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    OpenPage();

    // The keys: the focus comes up on the quality chooser (the page's main action), and right and left
    // step it on and back, round from Automatic to the highest preset.
    Key(SDLK_DOWN);
    Key(SDLK_RIGHT);
    EXPECT_EQ(engine::QualitySettings::current().name, "Very Low");
    Key(SDLK_RIGHT);
    EXPECT_EQ(engine::QualitySettings::current().name, "Low");
    EXPECT_EQ(engine::Settings::GetInt("GraphicsQuality", -9), 1);
    Key(SDLK_LEFT);
    Key(SDLK_LEFT);
    Key(SDLK_LEFT);
    EXPECT_EQ(engine::QualitySettings::current().name, "Ultra");
    // Enter presses the button in focus (the chooser's "<").
    Key(SDLK_RETURN);
    EXPECT_EQ(engine::QualitySettings::current().name, "High");
    // A gamepad does the same: the pad's right and left step, A presses the arrow in focus.
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(engine::QualitySettings::current().name, "Ultra");
    PadButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(engine::QualitySettings::current().name, "High");
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(engine::QualitySettings::current().name, "High");
    EXPECT_EQ(engine::Settings::GetInt("GraphicsQuality", -9), 3);

    // Full screen on: the window covers the display (no window manager runs on the virtual one).
    Click("FullScreenToggle");
    Settle();
    EXPECT_TRUE(session().window().fullscreen());
    EXPECT_EQ(session().window().drawableWidth(), display.w);
    EXPECT_EQ(record().width, display.w) << "the widgets at the window's full size";
    EXPECT_EQ(engine::Settings::GetInt("FullScreen", -1), 1);
    // F11 brings the window back, and the switch and the stored setting follow.
    Key(SDLK_F11);
    Settle();
    EXPECT_FALSE(session().window().fullscreen());
    EXPECT_EQ(session().window().drawableWidth(), 1280);
    EXPECT_EQ(engine::Settings::GetInt("FullScreen", -1), 0);
    EXPECT_FALSE(engine::GameObject::Find("FullScreenToggle")->GetComponent<engine::Toggle>()->isOn());
    Click("FullScreenToggle");
    Settle();
    EXPECT_TRUE(session().window().fullscreen());

    // Vsync off and on: what the window asks of the driver.
    EXPECT_TRUE(session().window().vsyncAsked());
    Click("VSyncToggle");
    EXPECT_FALSE(session().window().vsyncAsked());
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
    Click("VSyncToggle");
    EXPECT_TRUE(session().window().vsyncAsked());
    Click("VSyncToggle");

    // The mouse steps the quality back to Medium.
    Click("QualityChooserPrev");
    EXPECT_EQ(engine::QualitySettings::current().name, "Medium");
    EXPECT_EQ(engine::Settings::GetInt("GraphicsQuality", -9), 2);

    // The render scale at 50 %, and the frame counter on.
    Click("RenderScaleChooserNext");
    EXPECT_EQ(engine::Settings::GetInt("RenderScale", -1), 50);
    Click("FrameCounterToggle");
    Frames(40);
    EXPECT_FALSE(record().counter.text.empty());
    EXPECT_NE(record().counter.text.find("fps"), std::string::npos) << record().counter.text;

    StartLevel();
    const int w = session().window().drawableWidth(), h = session().window().drawableHeight();
    EXPECT_EQ(drawn().preset, "Medium");
    EXPECT_EQ(drawn().scene, (engine::PixelSize{w / 2, h / 2}));
    EXPECT_EQ(record().width, w) << "the widgets stay at the window's size";
    // The counter in the bottom-right corner, clear of every widget of the level's HUD.
    const auto& counter = record().counter;
    ASSERT_FALSE(counter.text.empty());
    EXPECT_GT(counter.rect.x, w * 0.7f);
    EXPECT_GT(counter.rect.y, h * 0.85f);
    EXPECT_LE(counter.rect.x + counter.rect.width, w);
    EXPECT_LE(counter.rect.y + counter.rect.height, h);
    for (const auto& widget : record().widgets) {
        if (widget.alpha <= 0.01f || widget.rect.width <= 0) continue;
        const bool apart = widget.rect.x >= counter.rect.x + counter.rect.width ||
                           counter.rect.x >= widget.rect.x + widget.rect.width ||
                           widget.rect.y >= counter.rect.y + counter.rect.height ||
                           counter.rect.y >= widget.rect.y + widget.rect.height;
        EXPECT_TRUE(apart || (!widget.takesPresses && widget.kind != desktop::DrawnWidget::Kind::Text))
            << widget.path << " under the frame counter";
    }

    // A restart: the next run opens as a window (as the game's window always opens) and takes it all
    // from the settings.
    TearDown();
    Open(1280, 720);
    session().renderer().RecordFrames(true);
    Settle();
    EXPECT_TRUE(session().window().fullscreen());
    EXPECT_FALSE(session().window().vsyncAsked());
    EXPECT_TRUE(session().painter().frameCounter());
    EXPECT_EQ(engine::QualitySettings::current().name, "Medium");
    EXPECT_TRUE(engine::QualitySettings::pinned());
    OpenPage();
    StartLevel();
    EXPECT_EQ(drawn().scene, (engine::PixelSize{session().window().drawableWidth() / 2,
                                                session().window().drawableHeight() / 2}));
    EXPECT_FALSE(record().counter.text.empty());
}

// Automatic, in software on a display larger than 1280x720: the 3D scene is held to that many pixels
// while the widgets are drawn at the display's full size.
TEST_F(GraphicsSettingsWindowTest, TheAutomaticScaleHoldsTheScenesPixelsOnTheWholeDisplay) {
    Open(1280, 720, R"({"ints": {"FirstRun": 1, "FullScreen": 1}})", 1);
    if (IsSkipped()) return;
    if (!session().renderer().software()) GTEST_SKIP() << "drawn by a graphics card: the scene is whole";
    session().renderer().RecordFrames(true);
    Settle();
    ASSERT_TRUE(session().window().fullscreen());
    const int w = session().window().drawableWidth(), h = session().window().drawableHeight();
    ASSERT_GT(static_cast<long>(w) * h, engine::RenderResolution::kSoftwareScenePixels);
    const engine::PixelSize scene = drawn().scene;
    EXPECT_LE(static_cast<long>(scene.width) * scene.height,
              engine::RenderResolution::kSoftwareScenePixels + 2000);
    EXPECT_GT(static_cast<long>(scene.width) * scene.height,
              engine::RenderResolution::kSoftwareScenePixels * 9 / 10);
    EXPECT_NEAR(static_cast<float>(scene.width) / scene.height, static_cast<float>(w) / h, 0.01f);
    EXPECT_EQ(session().renderer().target().width(), scene.width);
    EXPECT_EQ(record().width, w);
    EXPECT_EQ(record().height, h);
}

}  // namespace
