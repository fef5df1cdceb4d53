#include <array>

#include "content/Game.h"
#include "content/GraphicsScreen.h"
#include "content/Logo.h"
#include "content/MenuBackdrop.h"
#include "content/Pictures.h"
#include "content/Replays.h"
#include "content/Scenes.h"
#include "content/ScoreUi.h"
#include "content/Sounds.h"
#include "content/Ui.h"
#include "content/WalrusTemplates.h"
#include "core/AudioManager.h"
#include "core/Names.h"
#include "core/SettingsKeys.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "progress/LockController.h"
#include "progress/MenuSelectionController.h"
#include "progress/MenuSliderVertical.h"
#include "progress/PreventClickDrag.h"
#include "progress/StarControlMenu.h"
#include "progress/StarCounter.h"
#include "shell/AboutController.h"
#include "shell/FirstRunController.h"
#include "shell/LoadingService.h"
#include "shell/MenuController.h"
#include "shell/SettingController.h"
#include "shell/SteeringSettings.h"
#include "shell/StorageNotice.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace icefloe;
using ui::Place;
namespace palette = ui::palette;

namespace {

// The grey of a star's slot before the star is earned.
const Color kSlotGrey{0.34f, 0.42f, 0.52f, 1};
const int kUnlockTargets[LevelCount] = {0, 2, 4, 6, 9};

// A screen's back button, top left: the back key presses the one that is showing.
void BackButton(GameObject& screen, GameObject& to) {
    auto& back =
        ui::MakeButton(screen, names::BackBtn, "Back", {{0, 1}, {40, -40}, {240, 100}}, [&screen, &to] {
            screen.SetActive(false);
            to.SetActive(true);
        });
    ui::Compact(back.gameObject(), ui::CompactCorner({0, 1}, {240, 100}));
}

// A screen of the menu: it fills the window, with its title along the top.
GameObject& Screen(GameObject& canvas, const std::string& name, const std::string& title) {
    GameObject& screen = ui::MakeFullPanel(canvas, name, palette::Screen);
    auto& text = ui::MakeText(screen, name + "Title", title, {{0.5f, 1}, {0, -30}, {1100, 130}}, 96);
    text.bold = true;
    ui::Compact(text.gameObject(), ui::CompactTitle());
    return screen;
}

// Three star slots with a hidden star in each; returns the star pictures.
std::array<engine::Image*, 3> StarRow(GameObject& parent, Vector2 at, float size) {
    std::array<engine::Image*, 3> stars{};
    for (int i = 0; i < 3; ++i) {
        engine::Image& slot = ui::MakePicture(
            parent, "StarSlot" + std::to_string(i + 1), sprites::StarSlot,
            {{0.5f, 0.5f}, {at.x + (static_cast<float>(i) - 1) * size * 1.25f, at.y}, {size, size}},
            kSlotGrey);
        GameObject& star =
            ui::MakeFullPanel(slot.gameObject(), "Star" + std::to_string(i + 1), Color::white());
        star.GetComponent<engine::Image>()->sprite = sprites::Star;
        star.GetComponent<engine::Image>()->raycastTarget = false;
        star.SetActive(false);
        stars[static_cast<size_t>(i)] = star.GetComponent<engine::Image>();
    }
    return stars;
}

// One card of the level carousel: the level's number, its best stars, or its lock while it is closed.
void LevelCard(GameObject& strip, int level, float y, LoadingService& loading, const std::string& suffix) {
    GameObject& card = ui::MakePanel(strip, "Level" + std::to_string(level) + "Card" + suffix,
                                     {{0.5f, 0.5f}, {0, y}, {860, 520}}, palette::Button);
    ui::Compact(card, {{0.5f, 0.5f}, {0, y}, {640, 520}});
    auto& button = card.AddComponent<engine::Button>();
    button.onClick.AddListener([&loading, level] {
        loading.changeIndex(level);
        loading.LoadLevel();
    });
    button.SetInteractable(false);  // the lock opens it
    auto& title = ui::MakeText(card, "LevelTitle", "Level " + std::to_string(level),
                               {{0.5f, 1}, {0, -40}, {800, 150}}, 110);
    title.bold = true;
    ui::Compact(title.gameObject(), {{0.5f, 1}, {0, -40}, {600, 150}});
    const auto stars = StarRow(card, {0, -80}, 150);
    auto& menuStars = card.AddComponent<StarControlMenu>();
    menuStars.level = level;
    menuStars.star1 = stars[0];
    menuStars.star2 = stars[1];
    menuStars.star3 = stars[2];
    // The lock lies over the star row; the level's name stays readable above it.
    GameObject& lock = ui::MakePanel(card, "Lock" + std::to_string(level) + suffix,
                                     {{0.5f, 0}, {0, 40}, {760, 230}}, palette::CardDeep);
    lock.GetComponent<engine::Image>()->raycastTarget = false;
    ui::Compact(lock, {{0.5f, 0}, {0, 40}, {600, 230}});
    auto& icon = ui::MakePicture(lock, "LockIcon", sprites::Lock, {{0, 0.5f}, {60, 0}, {150, 170}});
    ui::Compact(icon.gameObject(), {{0, 0.5f}, {30, 0}, {150, 170}});
    auto& lockText =
        ui::MakeText(lock, "LockText", std::to_string(kUnlockTargets[level - 1]) + " stars to open",
                     {{0, 0.5f}, {250, 0}, {480, 120}}, 54);
    ui::Compact(lockText.gameObject(), {{0, 0.5f}, {200, 0}, {380, 140}});
    auto& controller = lock.AddComponent<LockController>();
    controller.button = &button;
    controller.target = kUnlockTargets[level - 1];
    controller.levels = LevelCount;
}

GameObject& BuildLevelSelection(GameObject& canvas, GameObject& mainMenu, LoadingService& loading) {
    GameObject& screen = Screen(canvas, names::LevelSelection, "Choose a level");
    GameObject& total =
        ui::MakePanel(screen, "StarTotal", {{1, 1}, {-40, -45}, {280, 110}}, palette::CardDeep);
    ui::Compact(total, ui::CompactCorner({1, 1}, {260, 100}));
    total.GetComponent<engine::Image>()->raycastTarget = false;
    ui::MakePicture(total, "StarTotalIcon", sprites::Star, {{0, 0.5f}, {20, 0}, {90, 90}});
    auto& counterText = ui::MakeText(total, names::StarCounter, "0", {{1, 0.5f}, {-20, 0}, {150, 100}}, 72);
    counterText.bold = true;
    counterText.gameObject().AddComponent<StarCounter>().levels = LevelCount;

    // The carousel: one card in view at a time; the strip moves 1000 units per step. A copy of the last
    // card sits before the first and a copy of the first after the last, so that the wrap is invisible.
    // On a compact canvas: the instructions, the card and a column of the arrows, the counter and play,
    // side by side under the title.
    GameObject& view =
        ui::MakePanel(screen, "LevelView", {{0.5f, 0.5f}, {0, 20}, {900, 560}}, Color::clear());
    ui::Compact(view, {{0.5f, 0.5f}, {30, ui::CompactBandY}, {680, 560}});
    view.AddComponent<PreventClickDrag>().vertical = true;
    GameObject& strip = GameObject::Create("LevelStrip", &view);
    auto& stripRect = strip.AddComponent<engine::RectTransform>();
    stripRect.anchorMin = stripRect.anchorMax = stripRect.pivot = {0.5f, 0.5f};
    stripRect.sizeDelta = {900, 560};
    strip.transform().SetLocalPosition({0, 1000, 0});
    view.GetComponent<PreventClickDrag>()->content = &strip;
    for (int e = -1; e <= LevelCount; ++e) {
        const int level = e < 0 ? LevelCount : (e >= LevelCount ? 1 : e + 1);
        const std::string suffix = e < 0 || e >= LevelCount ? "Copy" : "";
        LevelCard(strip, level, -1000.0f * static_cast<float>(e + 1), loading, suffix);
    }
    auto& carousel = strip.AddComponent<MenuSliderVertical>();
    carousel.elements = LevelCount;
    carousel.moveAmount = 4000;
    carousel.loadingService = &loading;
    // Up and down beside the card, with the counter between them.
    auto& up = ui::MakeButton(screen, names::PrevLevelBtn, "", {{0.5f, 0.5f}, {620, 170}, {170, 150}},
                              [&carousel] { carousel.setMove(1000); });
    const float column = 546;
    ui::Compact(up.gameObject(), {{0.5f, 0.5f}, {column, ui::CompactBandY + 185}, {170, 150}});
    ui::MakePicture(up.gameObject(), "PrevLevelIcon", sprites::ArrowUp, {{0.5f, 0.5f}, {0, 0}, {110, 110}});
    carousel.counter = &ui::MakeText(screen, names::LevelCounter, "1/" + std::to_string(LevelCount),
                                     {{0.5f, 0.5f}, {620, 20}, {200, 100}}, 64);
    ui::Compact(carousel.counter->gameObject(), {{0.5f, 0.5f}, {column, ui::CompactBandY + 70}, {200, 80}});
    auto& down = ui::MakeButton(screen, names::NextLevelBtn, "", {{0.5f, 0.5f}, {620, -130}, {170, 150}},
                                [&carousel] { carousel.setMove(-1000); });
    ui::Compact(down.gameObject(), {{0.5f, 0.5f}, {column, ui::CompactBandY - 45}, {170, 150}});
    ui::MakePicture(down.gameObject(), "NextLevelIcon", sprites::ArrowDown,
                    {{0.5f, 0.5f}, {0, 0}, {110, 110}});
    auto& play = ui::MakeButton(screen, names::PlayLevelBtn, "Play", {{0.5f, 0}, {0, 50}, {460, 130}},
                                [&loading] { loading.LoadLevel(); });
    ui::Compact(play.gameObject(), {{0.5f, 0.5f}, {column, ui::CompactBandY - 205}, {260, 110}});
    play.gameObject().AddComponent<engine::MainAction>();
    carousel.play = &play;

    // How to play; hidden as soon as a level starts loading.
    GameObject& tips =
        ui::MakePanel(screen, "InstructionPanel", {{0, 0.5f}, {40, 20}, {440, 560}}, palette::CardDeep);
    tips.GetComponent<engine::Image>()->raycastTarget = false;
    ui::Compact(tips, {{0.5f, 0.5f}, {-516, ui::CompactBandY}, {320, 560}});
    auto& tipsTitle =
        ui::MakeText(tips, "InstructionTitle", "How to play", {{0.5f, 1}, {0, -20}, {400, 70}}, 48);
    tipsTitle.bold = true;
    ui::Compact(tipsTitle, {{0.5f, 1}, {0, -16}, {290, 64}}, 44);
    auto& tipsText = ui::MakeText(
        tips, "InstructionText",
        "Tilt to slide the walrus.\nTouch to jump.\n\nFish, grease and long items give a point and time.\n\n"
        "Catch three girl walruses for the bonus game!",
        {{0.5f, 0}, {0, 30}, {400, 430}}, 36, palette::SoftText);
    ui::Compact(tipsText, {{0.5f, 0}, {0, 20}, {290, 450}}, 32);
    loading.InstructionPanel = &tips;
    BackButton(screen, mainMenu);
    screen.SetActive(false);
    return screen;
}

SettingController& BuildSettings(GameObject& settings, GameObject& mainMenu, GameObject& graphicsPage) {
    auto& controller = settings.AddComponent<SettingController>();
    controller.master = &MasterGroup();
    controller.music = &MusicGroup();
    // On a compact canvas the sliders and their labels stand in a column, the toggles in another one
    // beside it. A row there: its middle's height.
    const float rows[] = {ui::CompactBandY + 130, ui::CompactBandY, ui::CompactBandY - 130};
    auto slider = [&settings](const char* label, const char* text, const char* name, float y, float row) {
        auto& caption = ui::MakeText(settings, label, text, {{0.5f, 0.5f}, {-440, y}, {300, 80}}, 48);
        ui::Compact(caption, {{0.5f, 0.5f}, {-550, row}, {200, 80}}, 44);
        auto& s = ui::MakeSlider(settings, name, {{0.5f, 0.5f}, {100, y}, {640, 60}});
        ui::Compact(s.gameObject(), ui::SliderArea({{0.5f, 0.5f}, {-190, row}, {380, 60}}));
        return &s;
    };
    auto toggle = [&settings](const char* name, const char* label, float y, float row) {
        auto& t = ui::MakeToggle(settings, name, label, {{0.5f, 0.5f}, {0, y}, {760, 90}});
        ui::Compact(t.gameObject(), {{0.5f, 0.5f}, {365, row}, {570, 100}});
        return &t;
    };
    auto& volume = *slider("VolumeLabel", "Sound", "VolumeSlider", 250, rows[0]);
    auto& musicSlider = *slider("MusicLabel", "Music", "MusicSlider", 140, rows[1]);
    // Four switches beside three sliders: their column stands round the same middle.
    const float toggleRows[] = {ui::CompactBandY + 195, ui::CompactBandY + 65, ui::CompactBandY - 65,
                                ui::CompactBandY - 195};
    auto& remember = *toggle("RememberToggle", "Remember me", 10, toggleRows[0]);
    auto& email = *toggle("RememberToggleEmail", "Ask for e-mail", -100, toggleRows[1]);
    auto& joy = *toggle("RememberToggleJoy", "Steer with joystick", -210, toggleRows[2]);
    auto& race = *toggle("RaceBestRunToggle", "Race your best run", -430, toggleRows[3]);
    // How far the keys and a gamepad tilt the walrus's ice (on a machine without a tilt sensor).
    using engine::SteeringSensitivity;
    auto& steering = *slider("SteeringLabel", "Steering", "SteeringSlider", -320, rows[2]);
    steering.minValue = SteeringSensitivity::lowest;
    steering.maxValue = SteeringSensitivity::highest;
    steering.SetValueWithoutNotify(icefloe::SteeringSettings::Sensitivity());
    steering.onValueChanged.AddListener([](float v) { icefloe::SteeringSettings::SetSensitivity(v); });
    volume.gameObject().AddComponent<engine::MainAction>();
    controller.volumeSlider = &volume;
    controller.musicSlider = &musicSlider;
    controller.RememberToggle = &remember;
    controller.RememberToggleEmail = &email;
    controller.RememberToggleJoy = &joy;
    controller.RaceBestRunToggle = &race;
    volume.onValueChanged.AddListener([&controller](float) { controller.SetVolume(); });
    musicSlider.onValueChanged.AddListener([&controller](float) { controller.SetMusic(); });
    remember.onValueChanged.AddListener([&controller](bool) { controller.RememberUser(); });
    email.onValueChanged.AddListener([&controller](bool) { controller.RememberEmail(); });
    joy.onValueChanged.AddListener([&controller](bool) { controller.RememberJoy(); });
    race.onValueChanged.AddListener([&controller](bool) { controller.RaceBestRun(); });
    BackButton(settings, mainMenu);
    // The graphics settings have a page of their own, behind a button in the top right corner.
    auto& graphics = ui::MakeButton(settings, graphics::OpenBtn, "Graphics", {{1, 1}, {-40, -40}, {320, 100}},
                                    [&settings, &graphicsPage] {
                                        settings.SetActive(false);
                                        graphicsPage.SetActive(true);
                                    });
    ui::Compact(graphics.gameObject(), ui::CompactCorner({1, 1}, {260, 100}));
    settings.SetActive(false);
    return controller;
}

GameObject& BuildAbout(GameObject& canvas, GameObject& mainMenu) {
    GameObject& about = Screen(canvas, "About", "About Icefloe");
    auto& text = ui::MakeText(about, "AboutText",
                              "A walrus on drifting ice, a countdown, fish, meteors and girl walruses.\n"
                              "Collect stars to open new levels.",
                              {{0.5f, 0.5f}, {0, 120}, {1500, 240}}, 48);
    ui::Compact(text, {{0.5f, 0.5f}, {0, 60}, {1360, 260}}, 42);
    auto& link = about.AddComponent<AboutController>();
    auto& maker = ui::MakeButton(about, "MakerBtn", "Visit the maker's page",
                                 {{0.5f, 0.5f}, {0, -150}, {700, 120}}, [&link] { link.openTolmar(); });
    ui::Compact(maker.gameObject(), {{0.5f, 0.5f}, {0, -200}, {700, 110}});
    maker.gameObject().AddComponent<engine::MainAction>();
    BackButton(about, mainMenu);
    about.SetActive(false);
    return about;
}

// The welcome, over the main menu until the player lets it go.
GameObject& BuildFirstRun(GameObject& canvas, SettingController& settings) {
    GameObject& card = ui::MakePopup(canvas, names::FirstRunPanel, {1400, 780});
    ui::Compact(card, {{0.5f, 0.5f}, {0, 0}, {1340, 680}});
    GameObject& panel = card.transform().parent()->gameObject();
    panel.AddComponent<FirstRunController>();
    auto& title =
        ui::MakeText(card, "FirstRunTitle", "Welcome to Icefloe!", {{0.5f, 1}, {0, -50}, {1300, 130}}, 96);
    title.bold = true;
    ui::Compact(title.gameObject(), {{0.5f, 1}, {0, -30}, {1260, 110}});
    // Told in the hands the player has: a finger and the device's tilt, or keys, a mouse and a gamepad.
    auto& text = ui::MakeText(
        card, "FirstRunText",
        std::string(engine::Input::touchScreen()
                        ? "Tilt the device to slide, touch the screen to jump.\n"
                        : "Slide with the arrow keys or a gamepad, jump with a click or the space key.\n") +
            "Every item adds five seconds. Do not fall into the sea!",
        {{0.5f, 0.5f}, {0, 50}, {1320, 260}}, 46);
    ui::Compact(text, {{0.5f, 0.5f}, {0, 65}, {1260, 250}}, 42);
    auto& dontShow =
        ui::MakeToggle(card, "FirstRunToggle", "Do not show this again", {{0.5f, 0}, {0, 200}, {700, 90}});
    ui::Compact(dontShow.gameObject(), {{0.5f, 0}, {0, 165}, {700, 100}});
    dontShow.onValueChanged.AddListener([&settings](bool on) { settings.SetFirstRun(on); });
    // Where the player must allow the motion sensor first (a browser on a phone), the panel asks for it
    // beside its own button; the platform puts the question when that button is pressed.
    const bool ask = engine::Input::motionNeedsPermission();
    const float beside = ask ? -230.0f : 0.0f;
    auto& ok = ui::MakeButton(card, names::FirstRunOkBtn, "Let's go", {{0.5f, 0}, {beside, 50}, {420, 120}},
                              [&panel] { panel.SetActive(false); });
    ui::Compact(ok.gameObject(), {{0.5f, 0}, {beside, 35}, {400, 110}});
    ok.gameObject().AddComponent<engine::MainAction>();
    if (ask) {
        GameObject& motion =
            ui::MakeButton(card, names::MotionBtn, "Allow tilting", {{0.5f, 0}, {230, 50}, {420, 120}}, {})
                .gameObject();
        ui::Compact(motion, {{0.5f, 0}, {230, 35}, {400, 110}});
        motion.GetComponent<engine::Button>()->onClick.AddListener([&motion] { motion.SetActive(false); });
    }
    return panel;
}

// Beside the menu's buttons, once in a run where the browser keeps nothing the game writes.
void BuildStorageNotice(GameObject& mainMenu, GameObject& welcome) {
    GameObject& card = ui::MakePanel(mainMenu, names::StorageNotice, {{0.5f, 0.5f}, {-600, -135}, {500, 430}},
                                     palette::Popup);
    card.GetComponent<engine::Image>()->sprite = sprites::Card;
    ui::MakeText(card, "StorageNoticeTitle", "Progress is not kept", {{0.5f, 1}, {0, -30}, {460, 70}}, 46)
        .bold = true;
    ui::MakeText(card, "StorageNoticeText",
                 "This browser keeps no data for the game: scores, stars and settings last until the page "
                 "is closed.",
                 {{0.5f, 0.5f}, {0, 15}, {440, 200}}, 36, palette::SoftText);
    ui::MakeButton(card, names::StorageNoticeOkBtn, "OK", {{0.5f, 0}, {0, 30}, {240, 100}},
                   [&card] { card.SetActive(false); });
    auto& notice = mainMenu.AddComponent<StorageNotice>();
    notice.notice = &card;
    notice.heldBy = &welcome;
}

LoadingService& BuildLoadingScreen(GameObject& canvas) {
    GameObject& screen = ui::MakeFullPanel(canvas, "LoadingScreen", palette::Screen);
    auto& loading = screen.AddComponent<LoadingService>();
    ui::MakeText(screen, "LoadingTitle", "Loading...", {{0.5f, 0.5f}, {0, 150}, {900, 140}}, 90);
    loading.LoadingTxt = &ui::MakeText(screen, "LoadingTxt", "0%", {{0.5f, 0.5f}, {0, 0}, {400, 100}}, 70);
    loading.LoadingSlider = &ui::MakeSlider(screen, "LoadingSlider", {{0.5f, 0.5f}, {0, -120}, {1000, 50}});
    loading.LoadingSlider->SetInteractable(false);
    return loading;
}

}  // namespace

void BuildMenuScene(engine::Scene&) {
    SetActorShade(1.0f);
    BuildAudioManager();
    // Applies the stored volumes, then opens the score database before any board can be shown.
    auto& menu = GameObject::Create("MenuController").AddComponent<MenuController>();
    menu.master = &MasterGroup();
    menu.music = &MusicGroup();
    // Behind the main menu a walrus drifts on his floe; the other screens cover him.
    MenuBackdrop& backdrop = BuildMenuBackdrop();

    GameObject& canvas = ui::MakeCanvas("Canvas");
    GameObject& mainMenu = ui::MakeFullPanel(canvas, names::MainMenu, Color::clear());
    mainMenu.GetComponent<engine::Image>()->raycastTarget = false;
    // The buttons stand on a card of tinted glass, through which the sea shows.
    // On a compact canvas the card stands at the left, the name at the top right over the walrus.
    GameObject& card = ui::MakePanel(mainMenu, "MenuCard", {{0.5f, 0.5f}, {0, -135}, {620, 690}},
                                     Color{0.02f, 0.1f, 0.22f, 0.45f});
    card.GetComponent<engine::Image>()->sprite = sprites::Card;
    ui::Compact(card, {{0.5f, 0.5f}, {-330, 0}, {560, 640}});
    // The game's name, in letters of ice.
    auto& logo = ui::MakePicture(mainMenu, "TitleLogo", LogoSprite, {{0.5f, 1}, {0, -36}, {1000, 280}});
    ui::Compact(logo.gameObject(), {{0.5f, 1}, {330, -40}, {660, 185}});
    GameObject& settingsScreen = Screen(canvas, "Settings", "Settings");
    GameObject& scoreboards = BuildScoreboards(canvas, mainMenu);
    GameObject& about = BuildAbout(canvas, mainMenu);
    GameObject& graphicsPage = Screen(canvas, graphics::Screen, "Graphics");
    BuildGraphicsPage(graphicsPage);
    BackButton(graphicsPage, settingsScreen);
    graphicsPage.SetActive(false);
    SettingController& settings = BuildSettings(settingsScreen, mainMenu, graphicsPage);
    // The loading screen comes last among the screens so that it covers them.
    LoadingService& loading = BuildLoadingScreen(canvas);
    GameObject& levelSelection = BuildLevelSelection(canvas, mainMenu, loading);
    loading.transform().SetAsLastSibling();
    loading.gameObject().SetActive(false);
    GameObject& firstRun = BuildFirstRun(canvas, settings);
    // Back on a board from watching a run: no welcome over it.
    if (scoreboards.activeSelf()) firstRun.SetActive(false);
    BuildReplayRefusal(canvas);
    BuildStorageNotice(mainMenu, firstRun);
    backdrop.shownWith = &mainMenu;
    backdrop.heldBy = &firstRun;

    auto show = [&mainMenu](GameObject& screen) {
        return [&mainMenu, &screen] {
            mainMenu.SetActive(false);
            screen.SetActive(true);
        };
    };
    const char* buttons[] = {names::PlayBtn, names::ScoresBtn, names::SettingsBtn, names::AboutBtn,
                             names::QuitBtn};
    const char* labels[] = {"Play", "Scores", "Settings", "About", "Quit"};
    std::function<void()> actions[] = {show(levelSelection), show(scoreboards), show(settingsScreen),
                                       show(about), [] { MenuController::QuitGame(); }};
    for (int i = 0; i < 5; ++i) {
        auto& button =
            ui::MakeButton(mainMenu, buttons[i], labels[i],
                           {{0.5f, 0.5f}, {0, 130 - 125.0f * static_cast<float>(i)}, {500, 105}}, actions[i]);
        ui::Compact(button.gameObject(),
                    {{0.5f, 0.5f}, {-330, 244 - 122.0f * static_cast<float>(i)}, {480, 100}});
        if (i == 0) button.gameObject().AddComponent<engine::MainAction>();
    }

    // Back from a level that asked for it: straight to the level selection, without the welcome.
    auto& selection = mainMenu.AddComponent<MenuSelectionController>();
    selection.selection = &levelSelection;
    selection.sub = &firstRun;
}

}  // namespace content
