// The level director's part of a level scene: the score and best-score display, the hearts, the start
// countdown overlay, the control instructions and the game-over panel in the HUD; the templates of the
// items, the girl walrus, the mini girl and the meteor; the first item; the minigame area with its
// camera, walrus and rain; and the director's components, wired to all of it.
#include <string>

#include "content/DirectorTemplates.h"
#include "content/Meshes.h"
#include "content/Pictures.h"
#include "content/Scenes.h"
#include "content/Ui.h"
#include "content/WalrusTemplates.h"
#include "core/Names.h"
#include "engine/Animation.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "hud/ClearView.h"
#include "level/DelayStart.h"
#include "level/DifficultyController.h"
#include "level/GameOverService.h"
#include "level/GirlService.h"
#include "level/InstructionController.h"
#include "level/MiniGirlSpawnController.h"
#include "level/ScoreService.h"
#include "level/SpawnService.h"
#include "level/Timer.h"
#include "scores/ShowHighestScore.h"
#include "shell/PauseMenu.h"
#include "shell/QualityAdaption.h"
#include "walrus/MultiCamera.h"
#include "walrus/WalrusMiniController.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using namespace icefloe;

namespace {

// The minigame is played away from the level's ice, out of sight of the level camera and out of reach
// of the meteors, above the same sea floor, on which the mini girls that fall past the walrus vanish.
constexpr Vector3 MinigameOrigin{0.0f, 0.0f, 150.0f};
constexpr float MiniIceWidth = 40.0f;
constexpr float MiniRainHeight = 30.0f;
constexpr float MiniSeafloorDepth = 20.0f;

const Color HeartPink{1.0f, 0.35f, 0.55f, 0.0f};  // invisible until the first catch

std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, float length) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

std::shared_ptr<engine::AnimatorController> OneState(std::shared_ptr<engine::AnimationClip> clip) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{clip->name, clip}};
    return controller;
}

// "3", "2", "1" and "Go!", a second each, with a beep on each number and the other beep on "Go!".
std::shared_ptr<engine::AnimatorController> CountDownAnimation(const std::vector<std::string>& digits) {
    auto clip = Clip("CountDown", 4.0f);
    for (size_t i = 0; i < digits.size(); ++i) {
        const float at = static_cast<float>(i);
        clip->curves.push_back(
            {digits[i],
             engine::AnimatedProperty::ColorAlpha,
             {{at - 0.001f, {0, 0, 0}}, {at, {1, 0, 0}}, {at + 0.8f, {1, 0, 0}}, {at + 0.999f, {0, 0, 0}}}});
        clip->curves.push_back({digits[i],
                                engine::AnimatedProperty::LocalScale,
                                {{at, Vector3::one() * 1.6f}, {at + 0.25f, Vector3::one()}}});
        clip->events.push_back({at, i + 1 < digits.size() ? "playBoop" : "playBoop2"});
    }
    return OneState(clip);
}

// A heart beats once when it fills.
std::shared_ptr<engine::AnimatorController> HeartAnimation() {
    auto clip = Clip("Heart", 0.6f);
    clip->curves.push_back({"",
                            engine::AnimatedProperty::LocalScale,
                            {{0, Vector3::one()},
                             {0.15f, Vector3::one() * 1.45f},
                             {0.35f, Vector3::one() * 0.9f},
                             {0.6f, Vector3::one()}}});
    return OneState(clip);
}

struct Hud {
    engine::Text* score = nullptr;
    engine::Text* best = nullptr;
    engine::Image* bestImage = nullptr;
    GameObject *enable = nullptr, *enable2 = nullptr, *disable = nullptr, *disable2 = nullptr;
    engine::Image* hearts[3] = {};
    GameObject* countDown = nullptr;
    GameObject* gameOverPanel = nullptr;
    engine::Text* gameOverText = nullptr;
};

Hud BuildDirectorHud(LevelContext& level) {
    namespace palette = ui::palette;
    Hud h;
    GameObject& hud = *level.hud;

    // Score, and below it the best score to beat; passing it turns the bar gold. The HUD's plates are
    // part of the picture, not panels: a touch on them is the game's.
    auto plate = [](GameObject& o) -> GameObject& {
        o.GetComponent<engine::Image>()->raycastTarget = false;
        return o;
    };
    GameObject& scorePanel =
        plate(ui::MakePanel(hud, "ScorePanel", {{0, 1}, {30, -20}, {340, 210}}, palette::Plate));
    scorePanel.AddComponent<ClearView>().targets = level.cameraTargets;
    ui::MakePicture(scorePanel, "ScoreIcon", sprites::Fish, {{0, 1}, {22, -30}, {84, 60}}, palette::SoftText);
    h.score = &ui::MakeText(scorePanel, names::HudScoreTxt, "0", {{1, 1}, {-14, -8}, {220, 110}}, 88);
    h.score->bold = true;
    h.disable2 =
        &plate(ui::MakePanel(scorePanel, "BestBar", {{0.5f, 0}, {0, 12}, {316, 74}}, palette::CardDeep));
    h.enable2 = &plate(ui::MakePanel(scorePanel, "NewBestBar", {{0.5f, 0}, {0, 12}, {316, 74}},
                                     Color{0.36f, 0.22f, 0.0f, 1}));
    h.enable2->SetActive(false);
    h.bestImage =
        &ui::MakePicture(scorePanel, "HighscoreImage", sprites::Trophy, {{0, 0}, {22, 22}, {50, 50}});
    auto& bestLabel = ui::MakeText(scorePanel, "BestLabel", "Best", {{0, 0}, {82, 18}, {140, 56}}, 38);
    bestLabel.alignment = engine::TextAlignment::Left;
    h.disable = &bestLabel.gameObject();
    auto& newBest = ui::MakeText(scorePanel, "NewBestLabel", "New best", {{0, 0}, {82, 18}, {160, 56}}, 34,
                                 palette::Gold);
    newBest.alignment = engine::TextAlignment::Left;
    h.enable = &newBest.gameObject();
    h.enable->SetActive(false);
    h.best = &ui::MakeText(scorePanel, "HighscoreTxt", ": 0", {{1, 0}, {-20, 18}, {100, 56}}, 38);
    h.best->alignment = engine::TextAlignment::Right;

    // The girl hearts, below the score.
    for (int i = 0; i < 3; ++i) {
        engine::Image& heart =
            ui::MakePicture(hud, "heart" + std::to_string(i + 1), sprites::Heart,
                            {{0, 1}, {40 + 92.0f * static_cast<float>(i), -250}, {80, 76}}, HeartPink);
        heart.gameObject().AddComponent<engine::Animator>().controller = HeartAnimation();
        h.hearts[i] = &heart;
    }

    // The control instructions, along the bottom, clear of the joystick's corner.
    // On a compact canvas the plate is narrower, clear of the joystick's corner.
    GameObject& instructions =
        plate(ui::MakePanel(hud, "Instructions", {{0.5f, 0}, {0, 16}, {1160, 136}}, palette::Plate));
    // It stays for the whole level, so it fades where the walrus or his item is under it.
    instructions.AddComponent<ClearView>().targets = level.cameraTargets;
    ui::Compact(instructions, {{0.5f, 0}, {0, 12}, {880, 136}});
    auto line = [&instructions](const char* name, const std::string& text, const ui::Place& place, float size,
                                engine::Color color) -> GameObject& {
        auto& t = ui::MakeText(instructions, name, text, place, size, color);
        ui::Compact(t.gameObject(), {place.anchor, place.position, {840, place.size.y}});
        return t.gameObject();
    };
    // Shown while the tilt steers (the settings' "RememberJoy" is not 1).
    GameObject& tilt = line("TiltInstruction", "Tilt to slide, touch to jump",
                            {{0.5f, 1}, {0, -4}, {1120, 52}}, 40, palette::Text);
    GameObject& stick = line("JoystickInstruction", "Slide with the stick, touch to jump",
                             {{0.5f, 1}, {0, -4}, {1120, 52}}, 40, palette::Text);
    GameObject& items = line("ItemsHint", "Every fish, grease and long item: a point and 5 seconds",
                             {{0.5f, 0}, {0, 42}, {1120, 40}}, 34, palette::SoftText);
    // Level 5 sends meteors with the points instead of girl walruses.
    const char* second = level.level == 5 ? "Every point brings a meteor down: keep moving!"
                                          : "Catch three girl walruses for a bonus game";
    GameObject& girls = line("GirlsHint", second, {{0.5f, 0}, {0, 4}, {1120, 40}}, 34, palette::SoftText);
    items.SetActive(false);
    girls.SetActive(false);
    auto& instruction = instructions.AddComponent<InstructionController>();
    instruction.joystick = &tilt;
    instruction.accelerometer = &stick;
    instruction.Items = {&items, &girls};

    // The start countdown overlay; it plays again at both switches of the minigame.
    GameObject& countDown = ui::MakeFullPanel(hud, "CountDown", Color::clear());
    countDown.GetComponent<engine::Image>()->raycastTarget = false;
    const std::vector<std::string> digits{"CountDown3", "CountDown2", "CountDown1", "CountDownGo"};
    const char* shown[] = {"3", "2", "1", "Go!"};
    for (size_t i = 0; i < digits.size(); ++i) {
        auto& t = ui::MakeText(countDown, digits[i], shown[i], {{0.5f, 0.5f}, {0, 60}, {600, 300}}, 240,
                               Color{1, 1, 1, 0});
        t.bold = true;
        t.outlineWidth = 6;
    }
    countDown.AddComponent<engine::Animator>().controller = CountDownAnimation(digits);
    countDown.AddComponent<DelayStart>().PauseButton = level.pauseButton;
    h.countDown = &countDown;

    // The end of the level, with the score entry and the result stars (BuildGameOverPanel), or a bare
    // panel of its own when the level is built without them.
    if (level.gameOverPanel) {
        h.gameOverPanel = level.gameOverPanel;
        h.gameOverText = level.gameOverText;
    } else {
        GameObject& panel = ui::MakeFullPanel(hud, names::GameOverPanel, ui::palette::Screen);
        h.gameOverText =
            &ui::MakeText(panel, names::GameOverTxt, "Game over", {{0.5f, 1}, {0, -60}, {1400, 120}}, 80);
        panel.SetActive(false);
        h.gameOverPanel = &panel;
    }
    return h;
}

struct Minigame {
    engine::Camera* camera = nullptr;
    GameObject* walrus = nullptr;
};

Minigame BuildMinigameArea(const LevelContext& level) {
    Minigame m;
    const Color snow{0.93f, 0.97f, 1.0f, 1}, rock{0.3f, 0.32f, 0.36f, 1};
    GameObject& area = GameObject::Create("MinigameArea");
    area.transform().SetPosition(MinigameOrigin);

    auto solid = [&](const std::string& name, Vector3 at, Vector3 size, Color color) -> GameObject& {
        GameObject& o = GameObject::Create(name, &area);
        o.transform().SetLocalPosition(at);
        o.AddComponent<engine::MeshFilter>().sharedMesh = MakeBox(size, color);
        o.AddComponent<engine::MeshRenderer>();
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    };
    // A strip of ice with a wall at each end; the mini girls fall through it (their colliders are
    // triggers) onto the sea floor below, where they vanish.
    solid("MiniIce", {0, -0.5f, 0}, {MiniIceWidth, 1, 6}, snow);
    solid("MiniWallLeft", {-MiniIceWidth * 0.5f - 0.5f, 2, 0}, {1, 6, 6}, rock);
    solid("MiniWallRight", {MiniIceWidth * 0.5f + 0.5f, 2, 0}, {1, 6, 6}, rock);
    if (!level.seafloor)
        solid("MiniSeafloor", {0, -MiniSeafloorDepth, 0}, {MiniIceWidth * 3, 2, 40}, rock)
            .SetTag(tags::Seafloor);
    GameObject& sea = GameObject::Create("MiniSea", &area);
    sea.transform().SetLocalPosition({0, -0.6f, 0});
    sea.AddComponent<engine::MeshFilter>().sharedMesh =
        MakeGrid(120, 60, 24, 12, Color{0.10f, 0.38f, 0.62f, 1});
    sea.AddComponent<engine::MeshRenderer>();

    GameObject& spawner = GameObject::Create("MiniGirlSpawner", &area);
    spawner.transform().SetLocalPosition({0, MiniRainHeight, 0});
    spawner.AddComponent<MiniGirlSpawnController>().girl = engine::Resources::Load(MiniGirlTemplatePath);

    GameObject& camera = GameObject::Create("MiniCamera", &area);
    camera.transform().SetLocalPosition({0, 14, -40});
    camera.transform().LookAt(MinigameOrigin + Vector3{0, 9, 0});
    m.camera = &camera.AddComponent<engine::Camera>();
    m.camera->fieldOfView = 45.0f;
    camera.SetActive(false);

    // Facing the minigame camera.
    m.walrus = engine::Instantiate(*engine::Resources::Load(MiniWalrusTemplatePath),
                                   MinigameOrigin + Vector3{0, 1.1f, 0}, Quaternion::Euler(0, 180, 0));
    m.walrus->SetName("MiniWalrus");
    // The minigame steers with the level's own on-screen joystick (the level walrus is frozen then).
    if (auto* mini = m.walrus->GetComponentInChildren<WalrusMiniController>(true))
        mini->joystick = level.joystick;
    m.walrus->SetActive(false);
    return m;
}

}  // namespace

void BuildLevelDirector(LevelContext& level) {
    if (!engine::Resources::Load(FatItemTemplatePath)) RegisterDirectorTemplates();
    if (!engine::Resources::Load(MiniWalrusTemplatePath)) RegisterWalrusTemplates();

    // The spawners find their points by tag.
    for (GameObject* p : level.itemSpawnPoints) p->SetTag(tags::SpawnPoint);
    for (GameObject* p : level.girlSpawnPoints) p->SetTag(tags::GirlWalrusSpawn);
    // The level's first item stands at the first spawn point, the one the camera frames from the start.
    if (!level.itemSpawnPoints.empty()) {
        const engine::Transform& first = level.itemSpawnPoints.front()->transform();
        engine::Instantiate(*engine::Resources::Load(FatItemTemplatePath), first.position(),
                            first.rotation());
    }

    const Hud hud = BuildDirectorHud(level);
    const Minigame minigame = BuildMinigameArea(level);

    GameObject& director = GameObject::Create("LevelDirector");
    auto& score = director.AddComponent<ScoreService>();
    score.scoreTexts = {hud.score};
    if (level.finalScoreText) score.scoreTexts.push_back(level.finalScoreText);
    director.AddComponent<SpawnService>();
    director.AddComponent<GirlService>();
    auto& gameOver = director.AddComponent<GameOverService>();
    gameOver.GameOverPanel = hud.gameOverPanel;
    gameOver.GameOverTxt = hud.gameOverText;

    auto& dc = director.AddComponent<DifficultyController>();
    dc.highscoreTxt = hud.best;
    dc.highscoreImage = hud.bestImage;
    dc.enable = hud.enable;
    dc.enable2 = hud.enable2;
    dc.disable = hud.disable;
    dc.disable2 = hud.disable2;
    dc.canvas = level.hud->GetComponent<engine::Canvas>();
    dc.berg1 = level.berg1;
    dc.berg2 = level.berg2;
    dc.block = level.block;
    dc.rotate = level.rotate;
    dc.rock = engine::Resources::Load(MeteorTemplatePath);
    dc.player = level.walrus;
    dc.playermini = minigame.walrus;
    dc.countDown = hud.countDown;
    dc.heart1 = hud.hearts[0];
    dc.heart2 = hud.hearts[1];
    dc.heart3 = hud.hearts[2];
    dc.main = level.camera ? level.camera->GetComponent<engine::Camera>() : nullptr;
    dc.mini = minigame.camera;
    dc.timer = level.timer;
    // The level's stored best, to beat; the level director learns it too.
    hud.best->gameObject().AddComponent<ShowHighestScore>().difficultyController = &dc;

    level.director = &dc;
    level.scoreService = &score;
    level.scoreText = hud.score;
    level.gameOverPanel = hud.gameOverPanel;
    level.gameOverText = hud.gameOverText;
    level.countDown = hud.countDown;
    if (level.qualityAdaption) level.qualityAdaption->StartCountdown = hud.countDown;

    // Drawn over the rest of the HUD: the end screen, and above it the pause panel.
    hud.gameOverPanel->transform().SetAsLastSibling();
    if (level.pauseMenu) level.pauseMenu->transform().SetAsLastSibling();
}

}  // namespace content
