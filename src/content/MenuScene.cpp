#include <array>

#include "content/Game.h"
#include "content/ScoreUi.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/Ui.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "progress/LockController.h"
#include "progress/MenuSelectionController.h"
#include "progress/MenuSliderVertical.h"
#include "progress/PreventClickDrag.h"
#include "progress/StarControlMenu.h"
#include "progress/StarCounter.h"
#include "shell/AboutController.h"
#include "shell/AudioManager.h"
#include "shell/FirstRunController.h"
#include "shell/LoadingService.h"
#include "shell/MenuController.h"
#include "shell/SettingController.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace icefloe;
using ui::Place;

namespace {

const Color kMenuBlue{0.05f, 0.25f, 0.45f, 1};
const Color kScreenBlue{0.05f, 0.2f, 0.35f, 1};
const Color kCardBlue{0.1f, 0.35f, 0.6f, 1};
const Color kSlotGrey{0.75f, 0.8f, 0.85f, 1};
const int kUnlockTargets[LevelCount] = {0, 2, 4, 6, 9};

// A screen's back button: the back key presses the one that is showing.
void BackButton(GameObject& screen, GameObject& to) {
    ui::MakeButton(screen, "BackBtn", "Back", {{0, 1}, {40, -40}, {260, 100}}, [&screen, &to] {
        screen.SetActive(false);
        to.SetActive(true);
    });
}

// Three star slots with a hidden star in each; returns the star pictures.
std::array<engine::Image*, 3> StarRow(GameObject& parent, Vector2 at, float size) {
    std::array<engine::Image*, 3> stars{};
    for (int i = 0; i < 3; ++i) {
        GameObject& slot = ui::MakePanel(parent, "StarSlot" + std::to_string(i + 1),
                                         {{0.5f, 0.5f}, {at.x + (static_cast<float>(i) - 1) * size * 1.2f, at.y}, {size, size}},
                                         kSlotGrey);
        slot.GetComponent<engine::Image>()->sprite = "StarSlot";
        GameObject& star = ui::MakeFullPanel(slot, "Star" + std::to_string(i + 1), Color::white());
        star.GetComponent<engine::Image>()->sprite = "Star";
        star.SetActive(false);
        stars[static_cast<size_t>(i)] = star.GetComponent<engine::Image>();
    }
    return stars;
}

// One card of the level carousel: the level's number, its best stars and its lock.
void LevelCard(GameObject& strip, int level, float y, LoadingService& loading, const std::string& suffix) {
    GameObject& card = ui::MakePanel(strip, "Level" + std::to_string(level) + "Card" + suffix,
                                     {{0.5f, 0.5f}, {0, y}, {900, 560}}, kCardBlue);
    auto& button = card.AddComponent<engine::Button>();
    button.onClick.AddListener([&loading, level] {
        loading.changeIndex(level);
        loading.LoadLevel();
    });
    button.SetInteractable(false);  // the lock opens it
    ui::MakeText(card, "LevelTitle", "Level " + std::to_string(level), {{0.5f, 0.5f}, {0, 150}, {800, 140}}, 110);
    const auto stars = StarRow(card, {0, -60}, 130);
    auto& menuStars = card.AddComponent<StarControlMenu>();
    menuStars.level = level;
    menuStars.star1 = stars[0];
    menuStars.star2 = stars[1];
    menuStars.star3 = stars[2];
    GameObject& lock = ui::MakeFullPanel(card, "Lock" + std::to_string(level) + suffix, Color{0, 0, 0, 0.65f});
    lock.GetComponent<engine::Image>()->sprite = "Lock";
    ui::MakeText(lock, "LockText", std::to_string(kUnlockTargets[level - 1]) + " stars to open",
                 {{0.5f, 0.5f}, {0, -200}, {800, 90}}, 56);
    auto& controller = lock.AddComponent<LockController>();
    controller.button = &button;
    controller.target = kUnlockTargets[level - 1];
    controller.levels = LevelCount;
}

GameObject& BuildLevelSelection(GameObject& canvas, GameObject& mainMenu, LoadingService& loading) {
    GameObject& screen = ui::MakeFullPanel(canvas, "LevelSelection", kScreenBlue);
    ui::MakeText(screen, "LevelSelectionTitle", "Choose a level", {{0.5f, 1}, {0, -40}, {1000, 120}}, 90);
    GameObject& total = ui::MakePanel(screen, "StarTotal", {{1, 1}, {-40, -50}, {300, 100}}, Color{0, 0, 0, 0.3f});
    ui::MakeText(total, "StarTotalLabel", "Stars", {{0, 0.5f}, {20, 0}, {150, 90}}, 48);
    auto& counterText = ui::MakeText(total, "StarCounter", "0", {{1, 0.5f}, {-20, 0}, {120, 90}}, 60);
    counterText.gameObject().AddComponent<StarCounter>().levels = LevelCount;

    // The carousel: one card in view at a time; the strip moves 1000 units per step. A copy of the last
    // card sits before the first and a copy of the first after the last, so that the wrap is invisible.
    GameObject& view = ui::MakePanel(screen, "LevelView", {{0.5f, 0.5f}, {0, 0}, {960, 600}}, Color::clear());
    view.AddComponent<PreventClickDrag>().vertical = true;
    GameObject& strip = GameObject::Create("LevelStrip", &view);
    auto& stripRect = strip.AddComponent<engine::RectTransform>();
    stripRect.anchorMin = stripRect.anchorMax = stripRect.pivot = {0.5f, 0.5f};
    stripRect.sizeDelta = {960, 600};
    strip.transform().SetLocalPosition({0, 1000, 0});
    view.GetComponent<PreventClickDrag>()->content = &strip;
    for (int e = -1; e <= LevelCount; ++e) {
        const int level = e < 0 ? LevelCount : (e >= LevelCount ? 1 : e + 1);
        const std::string suffix = e < 0 || e >= LevelCount ? "Copy" : "";
        LevelCard(strip, level, -1000.0f * static_cast<float>(e + 1), loading, suffix);
    }
    auto& carousel = strip.AddComponent<MenuSliderVertical>();
    carousel.elements = LevelCount;
    carousel.moveAmount = 5000;
    carousel.loadingService = &loading;
    carousel.counter = &ui::MakeText(screen, "LevelCounter", "1/" + std::to_string(LevelCount),
                                     {{0.5f, 0}, {0, 200}, {300, 90}}, 60);
    ui::MakeButton(screen, "PrevLevelBtn", "Up", {{0.5f, 0.5f}, {620, 120}, {200, 120}},
                   [&carousel] { carousel.setMove(1000); });
    ui::MakeButton(screen, "NextLevelBtn", "Down", {{0.5f, 0.5f}, {620, -120}, {200, 120}},
                   [&carousel] { carousel.setMove(-1000); });
    auto& play = ui::MakeButton(screen, "PlayLevelBtn", "Play", {{0.5f, 0}, {0, 60}, {420, 120}},
                                [&loading] { loading.LoadLevel(); });
    carousel.play = &play;

    // How to play; hidden as soon as a level starts loading.
    GameObject& tips = ui::MakePanel(screen, "InstructionPanel", {{0, 0.5f}, {40, 0}, {420, 520}}, Color{0, 0, 0, 0.3f});
    ui::MakeText(tips, "InstructionText",
                 "Tilt to slide the walrus.\nTouch to jump.\nCollect fish, grease and\nlong items for time.\nCatch three girls for\nthe bonus game!",
                 {{0.5f, 0.5f}, {0, 0}, {400, 500}}, 36);
    loading.InstructionPanel = &tips;
    BackButton(screen, mainMenu);
    screen.SetActive(false);
    return screen;
}

SettingController& BuildSettings(GameObject& settings, GameObject& mainMenu) {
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
    BackButton(settings, mainMenu);
    settings.SetActive(false);
    return controller;
}

GameObject& BuildAbout(GameObject& canvas, GameObject& mainMenu) {
    GameObject& about = ui::MakeFullPanel(canvas, "About", kScreenBlue);
    ui::MakeText(about, "AboutTitle", "About Icefloe", {{0.5f, 0.5f}, {0, 380}, {1000, 140}}, 100);
    ui::MakeText(about, "AboutText",
                 "A walrus on drifting ice, a countdown, fish, meteors and girl walruses.\n"
                 "Collect stars to open new levels.",
                 {{0.5f, 0.5f}, {0, 120}, {1500, 240}}, 48);
    auto& link = about.AddComponent<AboutController>();
    ui::MakeButton(about, "MakerBtn", "Visit the maker's page", {{0.5f, 0.5f}, {0, -150}, {700, 120}},
                   [&link] { link.openTolmar(); });
    BackButton(about, mainMenu);
    about.SetActive(false);
    return about;
}

GameObject& BuildFirstRun(GameObject& canvas, SettingController& settings) {
    GameObject& panel = ui::MakePanel(canvas, "FirstRunPanel", {{0.5f, 0.5f}, {0, 0}, {1300, 760}},
                                      Color{0.02f, 0.1f, 0.2f, 0.95f});
    panel.AddComponent<FirstRunController>();
    ui::MakeText(panel, "FirstRunTitle", "Welcome to Icefloe!", {{0.5f, 1}, {0, -40}, {1200, 130}}, 90);
    ui::MakeText(panel, "FirstRunText",
                 "Tilt (arrow keys, WASD or a gamepad on the desktop) to slide,\n"
                 "touch (click, or the space key) to jump.\n"
                 "Every item adds five seconds. Do not fall into the sea!",
                 {{0.5f, 0.5f}, {0, 30}, {1250, 300}}, 44);
    auto& dontShow = ui::MakeToggle(panel, "FirstRunToggle", "Do not show this again", {{0.5f, 0}, {0, 190}, {700, 80}});
    dontShow.onValueChanged.AddListener([&settings](bool on) { settings.SetFirstRun(on); });
    ui::MakeButton(panel, "FirstRunOkBtn", "Let's go", {{0.5f, 0}, {0, 50}, {400, 110}},
                   [&panel] { panel.SetActive(false); });
    // Where the player must allow the motion sensor first (a browser on iOS), the panel asks for it;
    // the platform puts the question when this button is pressed.
    if (engine::Input::motionNeedsPermission()) {
        GameObject& motion = ui::MakeButton(panel, "MotionBtn", "Allow tilting", {{1, 0}, {-50, 50}, {380, 110}}, {})
                                 .gameObject();
        motion.GetComponent<engine::Button>()->onClick.AddListener([&motion] { motion.SetActive(false); });
    }
    return panel;
}

LoadingService& BuildLoadingScreen(GameObject& canvas) {
    GameObject& screen = ui::MakeFullPanel(canvas, "LoadingScreen", kMenuBlue);
    auto& loading = screen.AddComponent<LoadingService>();
    ui::MakeText(screen, "LoadingTitle", "Loading...", {{0.5f, 0.5f}, {0, 150}, {900, 140}}, 90);
    loading.LoadingTxt = &ui::MakeText(screen, "LoadingTxt", "0%", {{0.5f, 0.5f}, {0, 0}, {400, 100}}, 70);
    loading.LoadingSlider = &ui::MakeSlider(screen, "LoadingSlider", {{0.5f, 0.5f}, {0, -120}, {1000, 50}});
    loading.LoadingSlider->SetInteractable(false);
    return loading;
}

}  // namespace

void BuildMenuScene(engine::Scene&) {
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
    GameObject& mainMenu = ui::MakeFullPanel(canvas, "MainMenu", kMenuBlue);
    ui::MakeText(mainMenu, "Title", "Icefloe", {{0.5f, 0.5f}, {0, 330}, {1200, 200}}, 150);
    GameObject& settingsScreen = ui::MakeFullPanel(canvas, "Settings", kScreenBlue);
    GameObject& scoreboards = BuildScoreboards(canvas, mainMenu);
    GameObject& about = BuildAbout(canvas, mainMenu);
    SettingController& settings = BuildSettings(settingsScreen, mainMenu);
    // The loading screen comes last among the screens so that it covers them.
    LoadingService& loading = BuildLoadingScreen(canvas);
    GameObject& levelSelection = BuildLevelSelection(canvas, mainMenu, loading);
    loading.transform().SetAsLastSibling();
    loading.gameObject().SetActive(false);
    GameObject& firstRun = BuildFirstRun(canvas, settings);

    auto show = [&mainMenu](GameObject& screen) {
        return [&mainMenu, &screen] {
            mainMenu.SetActive(false);
            screen.SetActive(true);
        };
    };
    ui::MakeButton(mainMenu, "PlayBtn", "Play", {{0.5f, 0.5f}, {0, 130}, {480, 110}}, show(levelSelection));
    ui::MakeButton(mainMenu, "ScoresBtn", "Scores", {{0.5f, 0.5f}, {0, 10}, {480, 110}}, show(scoreboards));
    ui::MakeButton(mainMenu, "SettingsBtn", "Settings", {{0.5f, 0.5f}, {0, -110}, {480, 110}}, show(settingsScreen));
    ui::MakeButton(mainMenu, "AboutBtn", "About", {{0.5f, 0.5f}, {0, -230}, {480, 110}}, show(about));
    ui::MakeButton(mainMenu, "QuitBtn", "Quit", {{0.5f, 0.5f}, {0, -350}, {480, 110}}, [] { MenuController::QuitGame(); });

    // Back from a level that asked for it: straight to the level selection, without the welcome.
    auto& selection = mainMenu.AddComponent<MenuSelectionController>();
    selection.selection = &levelSelection;
    selection.sub = &firstRun;
}

}  // namespace content
