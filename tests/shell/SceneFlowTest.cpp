// The loading screen, the back key in a level, and the first-run panel.
#include <gtest/gtest.h>

#include "content/Sounds.h"
#include "content/Ui.h"
#include "core/AudioManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "shell/BackButtonController.h"
#include "shell/FirstRunController.h"
#include "shell/LoadingService.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;

// Covers the way between scenes: the progress text, the loading screen with its music, the back
// key, the first-run panel and the opening of web pages. The scene tests begin in a small menu,
// scene 0, which holds the sound registry and a hidden loading screen, with a staged level
// registered as scene 2. A load is started by choosing an index and then calling LoadLevel, which
// shows the screen and starts the music at once, while the scene itself arrives over later frames.
TEST(LoadingPercentTest, RoundsToTwoPlacesWithTiesToEven) {
    // 0.125 is exactly 12.5 percent, a tie, and goes down to the even 12, where the usual rounding
    // up would give 13. 0.999 rounds up, so the text can read 100% a little before the end.
    const std::pair<float, const char*> cases[] = {{0.0f, "0%"},    {0.5f, "50%"},     {0.57f, "57%"},
                                                   {0.125f, "12%"}, {0.135f, "14%"},   {0.999f, "100%"},
                                                   {1.0f, "100%"},  {0.333333f, "33%"}};
    for (const auto& [progress, text] : cases) EXPECT_EQ(icefloe::LoadingPercent(progress), text) << progress;
}

class SceneFlowTest : public testing_support::GameTest {
  protected:
    SceneFlowTest() {
        // A level whose build takes three stages, so that the bar has something to show.
        engine().scenes().Register(2, "Level2",
                                   engine::SceneBuilder([](engine::Scene&) -> engine::SceneBuild {
                                       // The build pauses at each co_yield and reports that value
                                       // as its progress. With the start and the end this gives
                                       // the four texts 0%, 30%, 60% and 100%.
                                       GameObject::Create("level object");
                                       co_yield 0.3f;
                                       co_yield 0.6f;
                                   }));
        engine().scenes().Register(
            0, "Menu", std::function<void(engine::Scene&)>([this](engine::Scene&) {
                // LoadLevel's music goes through this registry, so it must exist with its sounds
                // filled in before a test looks at the audio records.
                auto& registry = GameObject::Create("AudioManager").AddComponent<icefloe::AudioManager>();
                registry.sounds = content::GameSounds();
                GameObject& screen = GameObject::Create("LoadingScreen");
                // Set again whenever scene 0 is built. The pointer belongs to that menu and must
                // not be used once another scene has replaced it.
                loading = &screen.AddComponent<icefloe::LoadingService>();
                loading->LoadingTxt = &GameObject::Create("LoadingTxt", &screen).AddComponent<engine::Text>();
                loading->LoadingSlider =
                    &GameObject::Create("LoadingSlider", &screen).AddComponent<engine::Slider>();
                loading->InstructionPanel = &GameObject::Create("InstructionPanel", &screen);
                // Hidden last, after its children and fields are complete, so that LoadLevel is
                // what shows it.
                screen.SetActive(false);
            }));
        engine().LoadFirstScene(0);
        Step();
    }
    icefloe::LoadingService* loading = nullptr;
};

TEST_F(SceneFlowTest, LoadLevelShowsTheProgressAndStartsTheLevelMusic) {
    struct Texts : engine::TraceObserver {
        std::vector<std::string> seen;
        void OnText(std::string_view object, std::string_view text) override {
            if (object == "LoadingTxt") seen.emplace_back(text);
        }
    } texts;
    // Set before LoadLevel, or the first "0%" could be missed.
    engine::trace::SetObserver(&texts);
    std::vector<float> bar;
    loading->changeIndex(2);
    loading->LoadLevel();
    EXPECT_TRUE(loading->gameObject().activeSelf());
    EXPECT_FALSE(loading->InstructionPanel->activeSelf());
    EXPECT_EQ(game_->audio().records().back().clip, "CheerfulWhistle");
    // The scene is checked before the slider is read, because the slider goes away with the menu.
    // The limit of 600 frames turns a load that never ends into a failure instead of a hang.
    for (int frame = 0; frame < 600 && engine().scenes().GetActiveScene().buildIndex() != 2; ++frame) {
        bar.push_back(loading->LoadingSlider->value());
        Step();
    }
    ASSERT_EQ(engine().scenes().GetActiveScene().buildIndex(), 2) << "the level never loaded";
    engine::trace::SetObserver(nullptr);
    // The whole sequence is compared, so a stage that is skipped, repeated or out of order fails.
    EXPECT_EQ(texts.seen, (std::vector<std::string>{"0%", "30%", "60%", "100%"}));
    for (float v : bar) EXPECT_LE(v, 1.0f);
}

TEST_F(SceneFlowTest, LoadingTheMenuPlaysTheMenuMusic) {
    loading->changeIndex(0);
    loading->LoadLevel();
    EXPECT_EQ(game_->audio().records().back().clip, "Party");
}

TEST_F(SceneFlowTest, TheBackKeyPressesThePauseOrResumeButtonThatThePlayerCanSee) {
    GameObject::Create("BackButton").AddComponent<icefloe::BackButtonController>();
    GameObject& canvas = content::ui::MakeCanvas("Canvas");
    std::vector<std::string> presses;
    // Each button adds its own name to the list when pressed, so the list shows which button the
    // key chose and in what order.
    auto button = [&](GameObject& parent, const char* name, engine::Vector2 at) -> GameObject& {
        return content::ui::MakeButton(parent, name, "", {{0.5f, 0.5f}, at, {120, 120}},
                                       [&presses, name] { presses.push_back(name); })
            .gameObject();
    };
    // Placed away from the centre, clear of the resume button. What covers it later is the
    // full-size panel, not the other button.
    GameObject& pause = button(canvas, "PauseBtn", {800, 400});
    GameObject& menu = content::ui::MakeFullPanel(canvas, "PausePanel", engine::Color{0, 0, 0, 0.6f});
    button(menu, "ResumeBtn", {0, 0});
    menu.SetActive(false);
    auto back = [&] {
        game().input().PressKey(engine::KeyCode::Escape);
        Step(2);
    };
    back();
    EXPECT_EQ(presses, (std::vector<std::string>{"PauseBtn"}));
    menu.SetActive(true);
    back();
    EXPECT_EQ(presses, (std::vector<std::string>{"PauseBtn", "ResumeBtn"}))
        << "the pause menu covers the pause button";
    // An end screen over the pause button: the key does nothing.
    menu.SetActive(false);
    // Created after the pause button on the same canvas, so it lies on top. It has no button of
    // its own for the key to fall back on.
    content::ui::MakeFullPanel(canvas, "GameOverPanel", engine::Color{0, 0, 0, 1});
    back();
    pause.SetActive(false);
    back();
    EXPECT_EQ(presses.size(), 2u);
}

TEST_F(SceneFlowTest, TheFirstRunPanelHidesItselfOnceTurnedOff) {
    GameObject& panel = GameObject::Create("FirstRunPanel");
    // The component is added while the panel is off, so its first check runs when the panel is
    // switched on below, not during the setup.
    panel.SetActive(false);
    panel.AddComponent<icefloe::FirstRunController>();
    panel.SetActive(true);
    EXPECT_TRUE(panel.activeSelf());
    // The setting is looked at when the panel is switched on, hence the off and on. The panel
    // hides itself within that call, so no Step is needed.
    engine::Settings::SetInt("FirstRun", 1);
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(SceneFlowTest, OnlyWebAddressesAreOpened) {
    testing_support::LogCapture log;
    // Two other schemes, an address without a host, one with a space, and one where the web
    // address is not at the start.
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "https://", "http://a b", "-x https://a"})
        engine::Application::OpenURL(bad);
    // The scheme is matched without regard to case, and the address is passed on as written.
    engine::Application::OpenURL("HTTPS://example.org/page");
    EXPECT_EQ(game().shell().urls, (std::vector<std::string>{"HTTPS://example.org/page"}));
    // One line for each of the five refusals and none for the page that was opened.
    EXPECT_EQ(log.lines.size(), 5u);
}

}  // namespace
