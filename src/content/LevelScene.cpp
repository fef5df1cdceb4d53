#include "content/BestRunGhost.h"
#include "content/Effects.h"
#include "content/Pictures.h"
#include "content/Replays.h"
#include "content/Scenes.h"
#include "content/ScoreUi.h"
#include "content/Sounds.h"
#include "content/Ui.h"
#include "core/AudioManager.h"
#include "core/EventManager.h"
#include "core/Names.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Rendering.h"
#include "hud/ClearView.h"
#include "hud/PopupNotification.h"
#include "hud/TimerNotification.h"
#include "level/Timer.h"
#include "progress/StarAnimator.h"
#include "progress/StarControl.h"
#include "scores/SQLiteHelper.h"
#include "shell/BackButtonController.h"
#include "shell/MenuController.h"
#include "shell/PauseMenu.h"
#include "shell/QualityAdaption.h"
#include "shell/RecalibrateButton.h"
#include "shell/ReplayWatch.h"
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
    // A static hook, so it outlives this registry; a later call simply sets the same function
    // again.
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
    co_yield 0.8f;
    BuildGameOverPanel(context);
    BuildLevelDirector(context);
    BuildBestRunGhost(context);
    if (const engine::Replay* replay = engine::Engine::Current().replay(); replay && replay->scene == level)
        BuildWatchBar(*context.gameOverPanel, context.finalScoreText);
    else
        icefloe::ReplayWatch::TakeReturnBoard();  // a level played: its way back is its own
}

void BuildLevelShell(LevelContext& level) {
    GameObject::Create("EventManager").AddComponent<EventManager>();
    BuildAudioManager();
    // The camera shakes on a rig of its own, so that a shake always comes back to rest exactly while
    // the camera goes on following its targets. It opens high above the ice and glides down.
    GameObject& rig = GameObject::Create("CameraRig");
    rig.AddComponent<ShakeService>();
    GameObject& camera = GameObject::Create("Main Camera", &rig);
    camera.SetTag(tags::MainCamera);
    camera.AddComponent<engine::Camera>().fieldOfView = 40.0f;
    camera.transform().SetPosition({0, 40, -40});
    camera.transform().SetEulerAngles({40, 0, 0});
    auto& multi = camera.AddComponent<MultiCamera>();
    // Sixty units back along the playing angle: inside the zoom's limits the walrus, his item, a girl
    // walrus while she is out and the ice around them (its edges, the gaps) read on the screen.
    multi.offset = {0, 44.2f, -40.6f};
    level.camera = &camera;
    level.multiCamera = &multi;
    level.cameraTargets = &multi.targets;
    GameObject& light = GameObject::Create("Directional Light");
    light.AddComponent<engine::Light>();
    light.transform().SetEulerAngles({50, -30, 0});
    level.qualityAdaption = &GameObject::Create("QualityAdaption").AddComponent<QualityAdaption>();
}

namespace {

// The countdown display grows while "Bigger" is set.
std::shared_ptr<engine::AnimatorController> TimerPanelAnimation() {
    auto normal = std::make_shared<engine::AnimationClip>();
    normal->name = "Normal";
    // A single key at normal size gives this state a scale of its own to return to once Big has
    // enlarged the panel. The empty path means the object that carries the animator.
    normal->curves.push_back({"", engine::AnimatedProperty::LocalScale, {{0, Vector3::one()}}});
    auto big = std::make_shared<engine::AnimationClip>();
    big->name = "Big";
    big->length = 0.2f;
    // Grows to 1.4 times in 0.2 seconds: the 270 by 120 timer panel ends up 378 by 168.
    big->curves.push_back(
        {"", engine::AnimatedProperty::LocalScale, {{0, Vector3::one()}, {0.2f, {1.4f, 1.4f, 1.4f}}}});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"Normal", normal}, {"Big", big}};
    controller->defaultState = "Normal";
    controller->bools = {{"Bigger", false}};
    // Each entry reads from, to, flag and the value the flag must have: setting "Bigger" leads to
    // Big, clearing it leads back to Normal. The names must match the states and the bool above
    // exactly.
    controller->transitions = {{"Normal", "Big", "Bigger", true}, {"Big", "Normal", "Bigger", false}};
    return controller;
}

// The pop-up box pops in each time its panel is shown.
std::shared_ptr<engine::AnimatorController> PopInAnimation() {
    auto pop = std::make_shared<engine::AnimationClip>();
    pop->name = "PopIn";
    pop->length = 0.25f;
    // Overshoots on purpose: from 0.6 up to 1.1 at 0.15 seconds, then back to exactly 1 at 0.25,
    // which is also the clip's length, so the box comes to rest at its true size.
    pop->curves.push_back({"",
                           engine::AnimatedProperty::LocalScale,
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
    pop->curves.push_back({"",
                           engine::AnimatedProperty::LocalScale,
                           {{0, {0.2f, 0.2f, 0.2f}}, {0.2f, {1.25f, 1.25f, 1.25f}}, {0.3f, Vector3::one()}}});
    // The message is meant for the StarAnimator that BuildGameOverPanel puts on the same object as
    // this animator; that component holds the burst's template.
    pop->events.push_back({0.0f, icefloe::messages::SpawnPoof});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"PopIn", pop}};
    controller->defaultState = "PopIn";
    return controller;
}

// A burst behind a star that grows and fades; removed after a second by whoever made it.
const engine::Prefab& StarPoofTemplate() {
    // Registered on the first call and found by its path afterwards, so building another level
    // does not register it twice. Callers keep the address of the result, as StarAnimator does, so
    // it has to stay registered while stars exist.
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
        burst->curves.push_back(
            {"", engine::AnimatedProperty::LocalScale, {{0, Vector3::one()}, {0.6f, {2.2f, 2.2f, 2.2f}}}});
        // An alpha curve uses just the first number of each key. It starts at 0.8, the alpha set
        // on the image above, so the burst does not jump in brightness, and reaches 0 at 0.6
        // seconds, when the burst is at its largest.
        burst->curves.push_back(
            {"", engine::AnimatedProperty::ColorAlpha, {{0, {0.8f, 0, 0}}, {0.6f, {0, 0, 0}}}});
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->states = {{"Burst", burst}};
        controller->defaultState = "Burst";
        root.AddComponent<engine::Animator>().controller = controller;
    });
}
}  // namespace

namespace {
// Confetti rains over the end screen while the perfect mark shows.
class ConfettiOnShow : public engine::Component {
  public:
    // Tied to activation, so whoever shows the mark does not have to ask for the confetti
    // separately.
    void OnEnable() override { SpawnConfetti(); }
};
}  // namespace

// A message that something of the player's was not kept: light enough to read on the screen's blue.
constexpr Color kUnsavedInk{1.0f, 0.66f, 0.58f, 1};

void BuildGameOverPanel(LevelContext& level) {
    namespace palette = ui::palette;
    // Shown when the level ends, over the whole HUD; the score entry and the stars start with it.
    GameObject& panel = ui::MakeFullPanel(*level.hud, names::GameOverPanel, palette::Screen);
    level.gameOverPanel = &panel;
    level.gameOverText = &ui::MakeText(panel, names::GameOverTxt, "", {{0.5f, 1}, {0, -40}, {1700, 130}}, 88);
    level.gameOverText->bold = true;
    ui::Compact(*level.gameOverText, {{0.5f, 1}, {0, -20}, {1300, 100}}, 80);
    const ScoreEntry entry = BuildScoreEntry(panel);
    level.finalScoreText = entry.scoreTxt;

    // The stars, beside the form.
    GameObject& starsObject = GameObject::Create("Stars", &panel);
    auto& starsRect = starsObject.AddComponent<engine::RectTransform>();
    starsRect.anchorMin = starsRect.anchorMax = starsRect.pivot = {0.5f, 0.5f};
    starsRect.anchoredPosition = {560, 100};
    starsRect.sizeDelta = {600, 340};
    // On a compact canvas the stars and the buttons stand in a column right of the form.
    const float column = 418;
    ui::Compact(starsObject, {{0.5f, 0.5f}, {column, ui::CompactBandY + 180}, {500, 200}});
    auto& stars = starsObject.AddComponent<StarControl>();
    engine::Ref<engine::Image>* pictures[] = {&stars.star1, &stars.star2, &stars.star3};
    for (int i = 0; i < 3; ++i) {
        engine::Image& slot =
            ui::MakePicture(starsObject, "StarSlot" + std::to_string(i + 1), sprites::StarSlot,
                            {{0.5f, 1}, {static_cast<float>(i - 1) * 190.0f, -10}, {170, 170}},
                            Color{0.34f, 0.42f, 0.52f, 1});
        ui::Compact(slot.gameObject(), {{0.5f, 1}, {static_cast<float>(i - 1) * 150.0f, -6}, {130, 130}});
        GameObject& star =
            ui::MakeFullPanel(slot.gameObject(), "Star" + std::to_string(i + 1), Color::white());
        star.GetComponent<engine::Image>()->sprite = sprites::Star;
        star.GetComponent<engine::Image>()->raycastTarget = false;
        star.AddComponent<StarAnimator>().PoofItem = &StarPoofTemplate();
        star.AddComponent<engine::Animator>().controller = StarPopAnimation();
        *pictures[i] = star.GetComponent<engine::Image>();
        star.SetActive(false);
    }
    auto& perfect =
        ui::MakeText(starsObject, "Perfect", "Perfect!", {{0.5f, 0}, {0, 20}, {560, 110}}, 84, palette::Gold);
    perfect.bold = true;
    ui::Compact(perfect, {{0.5f, 0}, {0, 0}, {480, 64}}, 60);
    stars.perfect = &perfect;
    perfect.gameObject().AddComponent<ConfettiOnShow>();
    perfect.gameObject().SetActive(false);
    // Under the stars, as the score's own message stands on its button; on a compact canvas in the
    // gap above the buttons, where "Perfect!" stands (the two never show together).
    auto& unsaved = ui::MakeText(starsObject, names::StarsNotSavedTxt, "The stars could not be saved yet",
                                 {{0.5f, 0}, {0, -60}, {640, 60}}, 40, kUnsavedInk);
    ui::Compact(unsaved, {{0.5f, 0}, {0, 22}, {520, 44}}, 34);
    stars.unsaved = &unsaved;
    unsaved.gameObject().SetActive(false);

    const int index = level.level;
    auto& levels = ui::MakeButton(panel, names::LevelSelectBtn, "Levels", {{0.5f, 0}, {-480, 50}, {420, 120}},
                                  [] { MenuController::LoadMenuToLevelSelection(); });
    auto& retry = ui::MakeButton(panel, names::RetryBtn, "Again", {{0.5f, 0}, {0, 50}, {420, 120}},
                                 [index] { MenuController::LoadScene(index); });
    auto& menu = ui::MakeButton(panel, names::GameOverMenuBtn, "Menu", {{0.5f, 0}, {480, 50}, {420, 120}},
                                [] { MenuController::BackScene(); });
    ui::Compact(retry.gameObject(), {{0.5f, 0.5f}, {column, ui::CompactBandY + 10}, {440, 100}});
    ui::Compact(levels.gameObject(), {{0.5f, 0.5f}, {column, ui::CompactBandY - 106}, {440, 100}});
    ui::Compact(menu.gameObject(), {{0.5f, 0.5f}, {column, ui::CompactBandY - 222}, {440, 100}});
    retry.gameObject().AddComponent<engine::MainAction>();
    panel.SetActive(false);
}

void BuildLevelHud(LevelContext& level) {
    using ui::Place;
    namespace palette = ui::palette;
    GameObject& hud = ui::MakeCanvas("Canvas", 10);
    level.hud = &hud;
    // The HUD's plates are part of the picture, not panels: a touch on them is the game's.
    auto plate = [](GameObject& o) -> GameObject& {
        o.GetComponent<engine::Image>()->raycastTarget = false;
        return o;
    };

    // Countdown, top centre, with its bonus notice beside it.
    GameObject& timerPanel =
        plate(ui::MakePanel(hud, "TimerPanel", {{0.5f, 1}, {0, -20}, {270, 120}}, palette::Plate));
    timerPanel.AddComponent<engine::Animator>().controller = TimerPanelAnimation();
    timerPanel.AddComponent<ClearView>().targets = level.cameraTargets;
    ui::MakePicture(timerPanel, "TimerIcon", sprites::Clock, {{0, 0.5f}, {18, 0}, {64, 64}},
                    palette::SoftText);
    auto& timerText = ui::MakeText(timerPanel, names::TimerTxt, "30", {{1, 0.5f}, {-10, 0}, {170, 120}}, 88);
    timerText.bold = true;
    timerText.outlineWidth = 4;
    // On a compact canvas the buttons at the top right reach the countdown: the notice goes below it.
    GameObject& notice = plate(ui::MakePanel(
        hud, "TimerNotificationPanel", {{0.5f, 1}, {300, -40}, {300, 84}}, Color{0.06f, 0.42f, 0.18f, 1}));
    ui::Compact(notice, {{0.5f, 1}, {0, -156}, {300, 84}});
    auto& additionText =
        ui::MakeText(notice, "AdditionTxt", "+5 seconds", {{0.5f, 0.5f}, {0, 0}, {290, 80}}, 44);
    notice.AddComponent<ClearView>().targets = level.cameraTargets;
    notice.SetActive(false);

    // Pop-up messages, centre; the animated box is a child so that the panel's own scale is free.
    GameObject& popupPanel =
        plate(ui::MakePanel(hud, "PopupPanel", {{0.5f, 0.5f}, {0, 230}, {940, 150}}, Color::clear()));
    ui::Compact(popupPanel, {{0.5f, 0.5f}, {0, 20}, {940, 150}});
    GameObject& popupBox =
        plate(ui::MakeFullPanel(popupPanel, "PopupBox", Color{0.04f, 0.17f, 0.34f, 0.92f}));
    popupBox.AddComponent<engine::Animator>().controller = PopInAnimation();
    auto& popupText = ui::MakeText(popupBox, "PopupText", "", {{0.5f, 0.5f}, {0, 0}, {900, 140}}, 60);
    popupText.bold = true;
    popupText.outlineWidth = 3;
    // Shown where the walrus and the item are not: above the middle, else below it.
    auto& popupsGiveWay = popupPanel.AddComponent<ClearView>();
    popupsGiveWay.targets = level.cameraTargets;
    popupsGiveWay.shifts = {{0, -490}};
    popupsGiveWay.compactShifts = {{0, -165}, {0, 165}};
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

    // Pause: the button top right (inside the top fifth, where touches never jump), and its popup over
    // the dimmed game.
    // On a compact canvas the card is wide: the sliders at the left, the buttons at the right.
    GameObject& pauseCard = ui::MakePopup(hud, names::PausePanel, {960, 860});
    ui::Compact(pauseCard, {{0.5f, 0.5f}, {0, 0}, {1220, 600}});
    GameObject& pausePanel = pauseCard.transform().parent()->gameObject();
    auto& pause = pausePanel.AddComponent<PauseMenu>();
    pause.master = &MasterGroup();
    pause.music = &MusicGroup();
    auto& pauseTitle = ui::MakeText(pauseCard, "PauseTitle", "Paused", {{0.5f, 1}, {0, -40}, {800, 130}}, 96);
    pauseTitle.bold = true;
    ui::Compact(pauseTitle.gameObject(), {{0.5f, 1}, {0, -24}, {800, 110}});
    const float rows[] = {38, -86, -210};
    auto slider = [&pauseCard](const char* label, const char* text, const char* name, float y, float row) {
        auto& caption = ui::MakeText(pauseCard, label, text, {{0.5f, 1}, {-300, y + 10}, {260, 80}}, 48);
        ui::Compact(caption, {{0.5f, 0.5f}, {-470, row}, {200, 80}}, 44);
        auto& s = ui::MakeSlider(pauseCard, name, {{0.5f, 1}, {120, y}, {520, 60}});
        ui::Compact(s.gameObject(), ui::SliderArea({{0.5f, 0.5f}, {-130, row}, {380, 60}}));
        return &s;
    };
    auto& volume = *slider("VolumeLabel", "Sound", "VolumeSlider", -225, rows[0]);
    auto& musicSlider = *slider("MusicLabel", "Music", "MusicSlider", -335, rows[1]);
    pause.volumeSlider = &volume;
    pause.musicSlider = &musicSlider;
    volume.onValueChanged.AddListener([&pause](float) { pause.SetVolume(); });
    musicSlider.onValueChanged.AddListener([&pause](float) { pause.SetMusic(); });
    auto& resume = ui::MakeButton(pauseCard, names::ResumeBtn, "Resume", {{0.5f, 0}, {0, 300}, {460, 110}},
                                  [&pause] { pause.Resume(); });
    auto& restart = ui::MakeButton(pauseCard, names::RestartBtn, "Restart", {{0.5f, 0}, {0, 170}, {460, 110}},
                                   [&pause] { pause.Restart(); });
    auto& toMenu = ui::MakeButton(pauseCard, names::MenuBtn, "Menu", {{0.5f, 0}, {0, 40}, {460, 110}},
                                  [&pause] { pause.LoadMenu(); });
    ui::Compact(resume.gameObject(), {{0.5f, 0.5f}, {360, rows[0]}, {420, 100}});
    ui::Compact(restart.gameObject(), {{0.5f, 0.5f}, {360, rows[1]}, {420, 100}});
    ui::Compact(toMenu.gameObject(), {{0.5f, 0.5f}, {360, rows[2]}, {420, 100}});
    resume.gameObject().AddComponent<engine::MainAction>();
    pausePanel.SetActive(false);
    level.pauseMenu = &pause;

    auto& pauseButton = ui::MakeButton(hud, names::PauseBtn, "", {{1, 1}, {-30, -20}, {120, 120}},
                                       [&pause] { pause.Pause(); });
    ui::MakePicture(pauseButton.gameObject(), "PauseIcon", sprites::Pause, {{0.5f, 0.5f}, {0, 0}, {84, 84}});
    level.pauseButton = &pauseButton.gameObject();
    // The back key presses the pause button while it shows, and resume in the pause menu.
    GameObject::Create("BackButton").AddComponent<BackButtonController>();
    auto& recalibrate =
        ui::MakeButton(hud, names::RecalibrateBtn, "Recalibrate", {{1, 1}, {-170, -20}, {340, 120}}, nullptr);
    ui::MakePicture(recalibrate.gameObject(), "RecalibrateIcon", sprites::Tilt,
                    {{0, 0.5f}, {12, 0}, {64, 64}});
    GameObject& label = recalibrate.transform().Find("RecalibrateBtnTxt")->gameObject();
    label.GetComponent<engine::RectTransform>()->Anchor({0.5f, 0.5f}, {0.5f, 0.5f}).At({36, 0}, {256, 120});
    label.GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
    label.GetComponent<engine::Text>()->fontSize = 44;
    recalibrate.gameObject().AddComponent<RecalibrateButton>();
    level.recalibrateButton = &recalibrate;
}

}  // namespace content
