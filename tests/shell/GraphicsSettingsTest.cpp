// The graphics settings, headless: the settings screen's graphics page steps its choosers and
// switches, each change is stored under its key and pushed to the platform's display (or the quality
// presets), the stored settings are put in force at the next start, and what a command line holds or a
// stored value out of range does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Game.h"
#include "content/GraphicsScreen.h"
#include "core/Names.h"
#include "engine/Chooser.h"
#include "engine/Display.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "shell/BackButtonController.h"
#include "shell/GraphicsSettings.h"
#include "support/Fixture.h"

namespace {

using engine::Display;
using engine::GameObject;
using engine::Settings;
namespace graphics = content::graphics;

class GraphicsSettingsTest : public ::testing::Test {
  protected:
    // Starts the game on the menu with `settingsJson` stored (empty: what the last run left), on a
    // platform that offers every display choice unless told.
    void Start(const std::string& settingsJson = "", bool offers = true, bool held = false) {
        game_.reset();
        if (!settingsJson.empty()) {
            ASSERT_TRUE(engine::files::WriteAtomic(dir_.file("settings.json"), settingsJson));
        }
        headless::HeadlessGame::Options o;
        o.dataDir = dir_.path();
        o.offersDisplayChoices = offers;
        o.drawnInSoftware = true;
        game_ = std::make_unique<headless::HeadlessGame>(o);
        content::RegisterGame();
        if (held) {
            Display::Hold(engine::DisplayOption::VSync);
            engine::QualitySettings::Pin(1);
        }
        content::StartGame(game_->engine(), 0);
        game_->Step(2);
    }
    void TearDown() override { game_.reset(); }
    void OpenPage() {
        ASSERT_TRUE(icefloe::PressButton(icefloe::names::SettingsBtn));
        game_->Step(2);
        ASSERT_TRUE(icefloe::PressButton(graphics::OpenBtn));
        game_->Step(2);
        ASSERT_NE(GameObject::Find(graphics::Screen), nullptr);
    }
    void Press(const std::string& button) {
        ASSERT_TRUE(icefloe::PressButton(button.c_str())) << button << " cannot be pressed";
        game_->Step(1);
    }
    engine::Chooser& Chooser(const char* name) {
        return *GameObject::Find(name)->GetComponent<engine::Chooser>();
    }
    engine::Toggle& Toggle(const char* name) {
        return *GameObject::Find(name)->GetComponent<engine::Toggle>();
    }
    std::vector<std::string>& pushed() { return game_->display().pushed; }

    testing_support::TempDir dir_;
    std::unique_ptr<headless::HeadlessGame> game_;
};

constexpr const char* kWelcomed = R"({"ints": {"FirstRun": 1}})";

TEST_F(GraphicsSettingsTest, EveryControlStoresItsKeyPushesItAndIsInForceAtTheNextStart) {
    Start(kWelcomed);
    OpenPage();
    EXPECT_EQ(Chooser(graphics::Quality).value(), "Automatic");
    EXPECT_EQ(Chooser(graphics::RenderScale).value(), "Automatic");
    EXPECT_FALSE(Toggle(graphics::FullScreen).isOn());
    EXPECT_TRUE(Toggle(graphics::VSync).isOn());
    pushed().clear();

    // The quality steps on from Automatic to the lowest preset, and back round past it to the highest.
    Press(std::string(graphics::Quality) + "Next");
    EXPECT_EQ(Chooser(graphics::Quality).value(), "Very Low");
    EXPECT_TRUE(engine::QualitySettings::pinned());
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    Press(std::string(graphics::Quality) + "Prev");
    Press(std::string(graphics::Quality) + "Prev");
    EXPECT_EQ(Chooser(graphics::Quality).value(), "Ultra");
    EXPECT_EQ(Settings::GetInt("GraphicsQuality", -9), 4);
    // The render scale from Automatic to 75 %.
    Press(std::string(graphics::RenderScale) + "Next");
    Press(std::string(graphics::RenderScale) + "Next");
    EXPECT_EQ(Chooser(graphics::RenderScale).value(), "75 %");
    Toggle(graphics::FullScreen).SetIsOn(true);
    Toggle(graphics::VSync).SetIsOn(false);
    Toggle(graphics::FrameCounter).SetIsOn(true);
    EXPECT_EQ(pushed(),
              (std::vector<std::string>{"scale 50", "scale 75", "fullscreen 1", "vsync 0", "counter 1"}));
    EXPECT_EQ(Settings::GetInt("RenderScale", -1), 75);
    EXPECT_EQ(Settings::GetInt("FullScreen", -1), 1);
    EXPECT_EQ(Settings::GetInt("VSync", -1), 0);
    EXPECT_EQ(Settings::GetInt("FrameCounter", -1), 1);

    // A new start of the game on a new window: everything chosen is put in force again.
    Start();
    EXPECT_EQ(game_->display().state, (engine::DisplayOptions{true, false, true, 75}));
    EXPECT_TRUE(engine::QualitySettings::pinned());
    EXPECT_EQ(engine::QualitySettings::current().name, "Ultra");
    OpenPage();
    EXPECT_EQ(Chooser(graphics::Quality).value(), "Ultra");
    EXPECT_EQ(Chooser(graphics::RenderScale).value(), "75 %");
    EXPECT_TRUE(Toggle(graphics::FrameCounter).isOn());
    // Back to automatic quality: the adaption's own preset again, nothing held.
    Press(std::string(graphics::Quality) + "Next");
    EXPECT_EQ(Chooser(graphics::Quality).value(), "Automatic");
    EXPECT_FALSE(engine::QualitySettings::pinned());
    EXPECT_EQ(Settings::GetInt("GraphicsQuality", -9), -1);
}

TEST_F(GraphicsSettingsTest, ThePlatformsFullScreenKeyIsStoredAndShown) {
    Start(kWelcomed);
    OpenPage();
    Display::FullScreenChanged(true);  // F11 on the desktop
    game_->Step(1);
    EXPECT_TRUE(Toggle(graphics::FullScreen).isOn());
    EXPECT_EQ(Settings::GetInt("FullScreen", -1), 1);
    EXPECT_TRUE(pushed().empty()) << "the window is already full screen";
    Display::FullScreenChanged(false);
    game_->Step(1);
    EXPECT_FALSE(Toggle(graphics::FullScreen).isOn());
    EXPECT_EQ(Settings::GetInt("FullScreen", -1), 0);
}

TEST_F(GraphicsSettingsTest, WhatTheCommandLineHoldsWinsForItsRunAndIsNeverStored) {
    Start(R"({"ints": {"FirstRun": 1, "VSync": 1, "GraphicsQuality": 3, "FrameCounter": 1}})", true, true);
    // Held: vsync as the window opened (on, by the headless default; the stored 1 is not pushed), the
    // preset the command line pinned.
    EXPECT_EQ(pushed(), (std::vector<std::string>{"counter 1"}));
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    // A change of another option stores only that one.
    Display::SetFullScreen(true);
    EXPECT_EQ(Settings::GetInt("FullScreen", -1), 1);
    EXPECT_EQ(Settings::GetInt("GraphicsQuality", -9), 3);
    EXPECT_EQ(Settings::GetInt("VSync", -1), 1);
}

TEST_F(GraphicsSettingsTest, StoredValuesOutOfRangeReadAsTheirDefaults) {
    testing_support::LogCapture log;
    Start(
        R"({"ints": {"FirstRun": 1, "RenderScale": 60, "FullScreen": 7, "GraphicsQuality": 9, "VSync": -2}})");
    EXPECT_EQ(game_->display().state, (engine::DisplayOptions{false, true, false, 0}));
    EXPECT_FALSE(engine::QualitySettings::pinned());
    EXPECT_TRUE(log.Contains("RenderScale 60 is not a render scale the game offers"));
    // The other settings stay.
    EXPECT_EQ(Settings::GetInt("FirstRun", 0), 1);
}

TEST_F(GraphicsSettingsTest, APageWithoutFullScreenOrVSyncToChooseShowsNeither) {
    Start(R"({"ints": {"FirstRun": 1, "FullScreen": 1, "VSync": 0, "FrameCounter": 1}})", false);
    EXPECT_EQ(pushed(), (std::vector<std::string>{"counter 1"}));
    OpenPage();
    EXPECT_EQ(GameObject::Find(graphics::FullScreen), nullptr);
    EXPECT_EQ(GameObject::Find(graphics::VSync), nullptr);
    EXPECT_NE(GameObject::Find(graphics::FrameCounter), nullptr);
    EXPECT_NE(GameObject::Find(graphics::Quality), nullptr);
}

}  // namespace
