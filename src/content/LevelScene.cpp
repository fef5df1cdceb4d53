#include "content/LevelLook.h"
#include "content/ScoreUi.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/Ui.h"
#include "engine/Animation.h"
#include "engine/Rendering.h"
#include "hud/PopupNotification.h"
#include "hud/TimerNotification.h"
#include "level/EventManager.h"
#include "level/Timer.h"
#include "scores/SQLiteHelper.h"
#include "progress/StarAnimator.h"
#include "progress/StarControl.h"
#include "shell/AudioManager.h"
#include "shell/BackButtonController.h"
#include "shell/MenuController.h"
#include "shell/PauseMenu.h"
#include "shell/QualityAdaption.h"
#include "shell/RecalibrateButton.h"
#include "walrus/MultiCamera.h"
#include "walrus/ShakeService.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace icefloe;

AudioManager& BuildAudioManager() {
    GameObject& o = GameObject::Create("AudioManager");
    auto& registry = o.AddComponent<AudioManager>();
    registry.master = &MasterGroup();
    registry.music = &MusicGroup();
    registry.sounds = GameSounds();
    AudioManager::closeScoreDatabase = [] { SQLiteHelper::Close(); };
    return registry;
}

engine::SceneBuild BuildLevelScene(engine::Scene&, int level) {
    LevelContext context;
    context.level = level;
    BuildLevelShell(context);
    co_yield 0.3f;
    BuildLevelHud(context);
    co_yield 0.6f;
    BuildLevelWorld(context);
    BuildLevelLook(context);
    co_yield 0.8f;
    BuildGameOverPanel(context);
    BuildLevelDirector(context);
}

void BuildLevelShell(LevelContext& level) {
    GameObject::Create("EventManager").AddComponent<EventManager>();
    BuildAudioManager();
    // The camera shakes on a rig of its own, so that a shake always comes back to rest exactly while
    // the camera goes on following its targets. It opens high above the ice and glides down.
    GameObject& rig = GameObject::Create("CameraRig");
    rig.AddComponent<ShakeService>();
    GameObject& camera = GameObject::Create("Main Camera", &rig);
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>().fieldOfView = 40.0f;
    camera.transform().SetPosition({0, 40, -40});
    camera.transform().SetEulerAngles({40, 0, 0});
    auto& multi = camera.AddComponent<MultiCamera>();
    multi.offset = {0, 25, -23};
    level.camera = &camera;
    level.multiCamera = &multi;
    level.cameraTargets = &multi.targets;
    GameObject& light = GameObject::Create("Directional Light");
    light.AddComponent<engine::Light>();
    light.transform().SetEulerAngles({50, -30, 0});
    GameObject::Create("QualityAdaption").AddComponent<QualityAdaption>();
}

namespace {

// The countdown display grows while "Bigger" is set.
std::shared_ptr<engine::AnimatorController> TimerPanelAnimation() {
    auto normal = std::make_shared<engine::AnimationClip>();
    normal->name = "Normal";
    normal->curves.push_back({"", engine::AnimatedProperty::LocalScale, {{0, Vector3::one()}}});
    auto big = std::make_shared<engine::AnimationClip>();
    big->name = "Big";
    big->length = 0.2f;
    big->curves.push_back({"", engine::AnimatedProperty::LocalScale, {{0, Vector3::one()}, {0.2f, {1.4f, 1.4f, 1.4f}}}});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"Normal", normal}, {"Big", big}};
    controller->defaultState = "Normal";
    controller->bools = {{"Bigger", false}};
    controller->transitions = {{"Normal", "Big", "Bigger", true}, {"Big", "Normal", "Bigger", false}};
    return controller;
}

// The pop-up box pops in each time its panel is shown.
std::shared_ptr<engine::AnimatorController> PopInAnimation() {
    auto pop = std::make_shared<engine::AnimationClip>();
    pop->name = "PopIn";
    pop->length = 0.25f;
    pop->curves.push_back({"", engine::AnimatedProperty::LocalScale,
                           {{0, {0.6f, 0.6f, 0.6f}}, {0.15f, {1.1f, 1.1f, 1.1f}}, {0.25f, Vector3::one()}}});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"PopIn", pop}};
    controller->defaultState = "PopIn";
    return controller;
}

}  // namespace

namespace {
// A star pops in and calls its poof at the start of the animation.
std::shared_ptr<engine::AnimatorController> StarPopAnimation() {
    auto pop = std::make_shared<engine::AnimationClip>();
    pop->name = "PopIn";
    pop->length = 0.3f;
    pop->curves.push_back({"", engine::AnimatedProperty::LocalScale,
                           {{0, {0.2f, 0.2f, 0.2f}}, {0.2f, {1.25f, 1.25f, 1.25f}}, {0.3f, Vector3::one()}}});
    pop->events.push_back({0.0f, "SpawnPoof"});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"PopIn", pop}};
    controller->defaultState = "PopIn";
    return controller;
}

// A burst behind a star that grows and fades; removed after a second by whoever made it.
const engine::Prefab& StarPoofTemplate() {
    if (const engine::Prefab* p = engine::Resources::Load("Prefabs/UI/StarPoof")) return *p;
    return engine::Resources::Register("Prefabs/UI/StarPoof", [](GameObject& root) {
        root.SetLayer(5);
        root.AddComponent<engine::RectTransform>().Stretch();
        auto& image = root.AddComponent<engine::Image>();
        image.sprite = "Poof";
        image.color = Color{1, 1, 0.8f, 0.8f};
        auto burst = std::make_shared<engine::AnimationClip>();
        burst->name = "Burst";
        burst->length = 0.6f;
        burst->curves.push_back({"", engine::AnimatedProperty::LocalScale, {{0, Vector3::one()}, {0.6f, {2.2f, 2.2f, 2.2f}}}});
        burst->curves.push_back({"", engine::AnimatedProperty::ColorAlpha, {{0, {0.8f, 0, 0}}, {0.6f, {0, 0, 0}}}});
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->states = {{"Burst", burst}};
        controller->defaultState = "Burst";
        root.AddComponent<engine::Animator>().controller = controller;
    });
}
}  // namespace

void BuildGameOverPanel(LevelContext& level) {
    // Shown when the level ends; the score entry and the stars start with it.
    GameObject& panel = ui::MakeFullPanel(*level.hud, "GameOverPanel", Color{0.02f, 0.08f, 0.16f, 0.8f});
    level.gameOverPanel = &panel;
    level.gameOverText = &ui::MakeText(panel, "GameOverTxt", "", {{0.5f, 1}, {0, -30}, {1600, 120}}, 80);
    const ScoreEntry entry = BuildScoreEntry(panel);
    level.finalScoreText = entry.scoreTxt;

    GameObject& starsObject = GameObject::Create("Stars", &panel);
    auto& starsRect = starsObject.AddComponent<engine::RectTransform>();
    starsRect.anchorMin = starsRect.anchorMax = starsRect.pivot = {1, 1};
    starsRect.anchoredPosition = {-60, -170};
    starsRect.sizeDelta = {480, 260};
    auto& stars = starsObject.AddComponent<StarControl>();
    engine::Ref<engine::Image>* pictures[] = {&stars.star1, &stars.star2, &stars.star3};
    for (int i = 0; i < 3; ++i) {
        GameObject& slot = ui::MakePanel(starsObject, "StarSlot" + std::to_string(i + 1),
                                         {{0.5f, 1}, {static_cast<float>(i - 1) * 150.0f, -10}, {130, 130}},
                                         Color{0.75f, 0.8f, 0.85f, 1});
        slot.GetComponent<engine::Image>()->sprite = "StarSlot";
        GameObject& star = ui::MakeFullPanel(slot, "Star" + std::to_string(i + 1), Color::white());
        star.GetComponent<engine::Image>()->sprite = "Star";
        star.AddComponent<StarAnimator>().PoofItem = &StarPoofTemplate();
        star.AddComponent<engine::Animator>().controller = StarPopAnimation();
        *pictures[i] = star.GetComponent<engine::Image>();
        star.SetActive(false);
    }
    auto& perfect = ui::MakeText(starsObject, "Perfect", "Perfect!", {{0.5f, 0}, {0, 10}, {460, 90}}, 70,
                                 Color{1, 0.85f, 0.1f, 1});
    stars.perfect = &perfect;
    perfect.gameObject().SetActive(false);

    const int index = level.level;
    ui::MakeButton(panel, "LevelSelectBtn", "Levels", {{0.5f, 0}, {-460, 60}, {400, 110}},
                   [] { MenuController::LoadMenuToLevelSelection(); });
    ui::MakeButton(panel, "RetryBtn", "Again", {{0.5f, 0}, {0, 60}, {400, 110}},
                   [index] { MenuController::LoadScene(index); });
    ui::MakeButton(panel, "GameOverMenuBtn", "Menu", {{0.5f, 0}, {460, 60}, {400, 110}},
                   [] { MenuController::BackScene(); });
    panel.SetActive(false);
}

void BuildLevelHud(LevelContext& level) {
    using ui::Place;
    GameObject& hud = ui::MakeCanvas("Canvas", 10);
    level.hud = &hud;

    // Countdown, top centre, with its bonus notice beside it.
    GameObject& timerPanel = ui::MakePanel(hud, "TimerPanel", {{0.5f, 1}, {0, -20}, {220, 110}}, Color{0, 0, 0, 0.35f});
    timerPanel.AddComponent<engine::Animator>().controller = TimerPanelAnimation();
    auto& timerText = ui::MakeText(timerPanel, "TimerTxt", "30", {{0.5f, 0.5f}, {0, 0}, {220, 110}}, 80);
    GameObject& notice =
        ui::MakePanel(hud, "TimerNotificationPanel", {{0.5f, 1}, {260, -35}, {260, 70}}, Color{0.1f, 0.5f, 0.2f, 0.8f});
    auto& additionText = ui::MakeText(notice, "AdditionTxt", "+5 seconds", {{0.5f, 0.5f}, {0, 0}, {260, 70}}, 40);
    notice.SetActive(false);

    // Pop-up messages, centre; the animated box is a child so that the panel's own scale is free.
    GameObject& popupPanel = ui::MakePanel(hud, "PopupPanel", {{0.5f, 0.5f}, {0, 220}, {900, 140}}, Color::clear());
    GameObject& popupBox = ui::MakeFullPanel(popupPanel, "PopupBox", Color{0.05f, 0.2f, 0.4f, 0.75f});
    popupBox.AddComponent<engine::Animator>().controller = PopInAnimation();
    auto& popupText = ui::MakeText(popupBox, "PopupText", "", {{0.5f, 0.5f}, {0, 0}, {880, 130}}, 56);
    popupPanel.SetActive(false);

    GameObject& timerObject = GameObject::Create("Timer");
    auto& timer = timerObject.AddComponent<Timer>();
    timer.TimerTxt = &timerText;
    level.timer = &timer;

    GameObject& notices = GameObject::Create("Notifications");
    auto& timerNotification = notices.AddComponent<TimerNotification>();
    timerNotification.TimerNotificationPanel = &notice;
    timerNotification.AdditionTxt = &additionText;
    timerNotification.TimerPanel = &timerPanel;
    timerNotification.TimeLeft = &timer;
    auto& popups = notices.AddComponent<PopupNotification>();
    popups.PopupPanel = &popupPanel;
    popups.PopupText = &popupText;

    // Pause: the button top right (inside the top fifth, where touches never jump), and its panel.
    GameObject& pausePanel = ui::MakeFullPanel(hud, "PausePanel", Color{0.02f, 0.08f, 0.16f, 0.85f});
    auto& pause = pausePanel.AddComponent<PauseMenu>();
    pause.master = &MasterGroup();
    pause.music = &MusicGroup();
    ui::MakeText(pausePanel, "PauseTitle", "Paused", {{0.5f, 0.5f}, {0, 300}, {800, 120}}, 90);
    ui::MakeText(pausePanel, "VolumeLabel", "Sound", {{0.5f, 0.5f}, {-420, 140}, {300, 70}}, 44);
    auto& volume = ui::MakeSlider(pausePanel, "VolumeSlider", {{0.5f, 0.5f}, {80, 140}, {600, 50}});
    ui::MakeText(pausePanel, "MusicLabel", "Music", {{0.5f, 0.5f}, {-420, 40}, {300, 70}}, 44);
    auto& musicSlider = ui::MakeSlider(pausePanel, "MusicSlider", {{0.5f, 0.5f}, {80, 40}, {600, 50}});
    pause.volumeSlider = &volume;
    pause.musicSlider = &musicSlider;
    volume.onValueChanged.AddListener([&pause](float) { pause.SetVolume(); });
    musicSlider.onValueChanged.AddListener([&pause](float) { pause.SetMusic(); });
    ui::MakeButton(pausePanel, "ResumeBtn", "Resume", {{0.5f, 0.5f}, {0, -100}, {420, 100}}, [&pause] { pause.Resume(); });
    ui::MakeButton(pausePanel, "RestartBtn", "Restart", {{0.5f, 0.5f}, {0, -220}, {420, 100}}, [&pause] { pause.Restart(); });
    ui::MakeButton(pausePanel, "MenuBtn", "Menu", {{0.5f, 0.5f}, {0, -340}, {420, 100}}, [&pause] { pause.LoadMenu(); });
    pausePanel.SetActive(false);
    level.pauseMenu = &pause;

    auto& pauseButton =
        ui::MakeButton(hud, "PauseBtn", "II", {{1, 1}, {-30, -20}, {110, 110}}, [&pause] { pause.Pause(); });
    level.pauseButton = &pauseButton.gameObject();
    // The back key presses the pause button while it shows.
    GameObject::Create("BackButton").AddComponent<BackButtonController>();
    auto& recalibrate = ui::MakeButton(hud, "RecalibrateBtn", "Level", {{1, 1}, {-160, -20}, {130, 110}}, nullptr);
    recalibrate.gameObject().AddComponent<RecalibrateButton>();
    level.recalibrateButton = &recalibrate;
}

}  // namespace content
