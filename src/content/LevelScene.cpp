#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/Ui.h"
#include "engine/Animation.h"
#include "engine/Rendering.h"
#include "hud/PopupNotification.h"
#include "hud/TimerNotification.h"
#include "level/EventManager.h"
#include "level/Timer.h"
#include "shell/AudioManager.h"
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
    co_yield 0.8f;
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
    auto& recalibrate = ui::MakeButton(hud, "RecalibrateBtn", "Level", {{1, 1}, {-160, -20}, {130, 110}}, nullptr);
    recalibrate.gameObject().AddComponent<RecalibrateButton>();
    level.recalibrateButton = &recalibrate;
}

}  // namespace content
