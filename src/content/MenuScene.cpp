#include "content/ScoreUi.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/Ui.h"
#include "engine/Application.h"
#include "engine/Rendering.h"
#include "shell/AudioManager.h"
#include "shell/Initiate.h"
#include "shell/MenuController.h"
#include "shell/SettingController.h"

namespace content {

using engine::Color;
using engine::GameObject;
using namespace icefloe;

void BuildMenuScene(engine::Scene&) {
    using ui::Place;
    BuildAudioManager();
    // Applies the stored volumes, then opens the score database before any board can be shown.
    auto& menu = GameObject::Create("MenuController").AddComponent<MenuController>();
    menu.master = &MasterGroup();
    menu.music = &MusicGroup();
    GameObject& camera = GameObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.transform().SetPosition({0, 5, -20});

    GameObject& canvas = ui::MakeCanvas("Canvas");
    GameObject& mainMenu = ui::MakeFullPanel(canvas, "MainMenu", Color{0.05f, 0.25f, 0.45f, 1});
    ui::MakeText(mainMenu, "Title", "Icefloe", {{0.5f, 0.5f}, {0, 300}, {1200, 200}}, 150);
    GameObject& settings = ui::MakeFullPanel(canvas, "Settings", Color{0.05f, 0.2f, 0.35f, 1});

    GameObject& scoreboards = BuildScoreboards(canvas, mainMenu);

    ui::MakeButton(mainMenu, "PlayBtn", "Play", {{0.5f, 0.5f}, {0, 90}, {480, 120}},
                   [] { Initiate::Fade(1, Initiate::FadeColor, 5.0f); });
    ui::MakeButton(mainMenu, "ScoresBtn", "Scores", {{0.5f, 0.5f}, {0, -40}, {480, 120}}, [&mainMenu, &scoreboards] {
        mainMenu.SetActive(false);
        scoreboards.SetActive(true);
    });
    ui::MakeButton(mainMenu, "SettingsBtn", "Settings", {{0.5f, 0.5f}, {0, -170}, {480, 120}}, [&mainMenu, &settings] {
        mainMenu.SetActive(false);
        settings.SetActive(true);
    });
    ui::MakeButton(mainMenu, "QuitBtn", "Quit", {{0.5f, 0.5f}, {0, -300}, {480, 120}}, [] { engine::Application::Quit(); });

    // The settings screen.
    auto& controller = settings.AddComponent<SettingController>();
    controller.master = &MasterGroup();
    controller.music = &MusicGroup();
    ui::MakeText(settings, "SettingsTitle", "Settings", {{0.5f, 0.5f}, {0, 380}, {900, 140}}, 100);
    ui::MakeText(settings, "VolumeLabel", "Sound", {{0.5f, 0.5f}, {-420, 220}, {300, 70}}, 44);
    auto& volume = ui::MakeSlider(settings, "VolumeSlider", {{0.5f, 0.5f}, {80, 220}, {600, 50}});
    ui::MakeText(settings, "MusicLabel", "Music", {{0.5f, 0.5f}, {-420, 120}, {300, 70}}, 44);
    auto& musicSlider = ui::MakeSlider(settings, "MusicSlider", {{0.5f, 0.5f}, {80, 120}, {600, 50}});
    auto& remember = ui::MakeToggle(settings, "RememberToggle", "Remember me", {{0.5f, 0.5f}, {0, 10}, {600, 80}});
    auto& email = ui::MakeToggle(settings, "RememberToggleEmail", "Ask for e-mail", {{0.5f, 0.5f}, {0, -90}, {600, 80}});
    auto& joy = ui::MakeToggle(settings, "RememberToggleJoy", "Steer with joystick", {{0.5f, 0.5f}, {0, -190}, {600, 80}});
    controller.volumeSlider = &volume;
    controller.musicSlider = &musicSlider;
    controller.RememberToggle = &remember;
    controller.RememberToggleEmail = &email;
    controller.RememberToggleJoy = &joy;
    volume.onValueChanged.AddListener([&controller](float) { controller.SetVolume(); });
    musicSlider.onValueChanged.AddListener([&controller](float) { controller.SetMusic(); });
    remember.onValueChanged.AddListener([&controller](bool) { controller.RememberUser(); });
    email.onValueChanged.AddListener([&controller](bool) { controller.RememberEmail(); });
    joy.onValueChanged.AddListener([&controller](bool) { controller.RememberJoy(); });
    ui::MakeButton(settings, "BackBtn", "Back", {{0.5f, 0.5f}, {0, -330}, {400, 110}}, [&mainMenu, &settings] {
        settings.SetActive(false);
        mainMenu.SetActive(true);
    });
    settings.SetActive(false);
}

}  // namespace content
