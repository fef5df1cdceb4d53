// The third girl caught: the switch to the bonus minigame, the rain of mini girls and the way back,
// with the real walrus templates on the real physics.
#include <gtest/gtest.h>

#include "content/DirectorTemplates.h"
#include "content/WalrusTemplates.h"
#include "core/Initiate.h"
#include "engine/Animation.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "level/DelayStart.h"
#include "level/DifficultyController.h"
#include "level/LevelFixture.h"
#include "level/MiniGirlSpawnController.h"
#include "level/ScoreService.h"
#include "level/Timer.h"
#include "walrus/WalrusController.h"
#include "walrus/WalrusMiniController.h"

namespace {

using engine::GameObject;
using engine::RigidbodyConstraints;
using engine::Vector3;
using namespace icefloe;

// Plays the whole detour from the third catch into the minigame and back, with level area,
// minigame area, two cameras, canvas, countdown and scores in one scene. Tests send "GirlGot" on
// the bus and then step until a recorded event or a flag of the DifficultyController shows the
// next stage. Time is the main thing checked: the level countdown must stand still throughout and
// go on from the value it had. The recorder supplies the spawn times, event counts and last sound
// that the stages are judged by.
class MinigameFlowTest : public level_testing::LevelTest {
  protected:
    // Comes before Build, which loads these templates by path while the scene is being made.
    MinigameFlowTest() {
        content::RegisterWalrusTemplates();
        content::RegisterDirectorTemplates();
    }
    void Build() {
        Load(2, [this] {
            GameObject& ice = GameObject::Create("Ice");
            ice.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
            walrus =
                engine::Instantiate(*engine::Resources::Load(content::WalrusTemplatePath), {0, 1.6f, 0}, {});
            controller = content::WalrusNose(*walrus)->GetComponent<WalrusController>();

            // The minigame area lies 500 units away along z, so neither area's colliders reach the
            // other.
            const Vector3 area{0, 0, 500};
            GameObject& miniIce = GameObject::Create("MiniIce");
            // Half a unit down with a height of 1 puts the top of the ice exactly at the area's y
            // = 0.
            miniIce.transform().SetPosition(area + Vector3{0, -0.5f, 0});
            miniIce.AddComponent<engine::BoxCollider>().SetSize({40, 1, 6});
            GameObject& seafloor = GameObject::Create("MiniSeafloor");
            seafloor.SetTag("Seafloor");
            seafloor.transform().SetPosition(area + Vector3{0, -20, 0});
            seafloor.AddComponent<engine::BoxCollider>().SetSize({120, 2, 40});
            miniWalrus = engine::Instantiate(*engine::Resources::Load(content::MiniWalrusTemplatePath),
                                             area + Vector3{0, 1.1f, 0}, {});
            // Starts hidden, like the mini camera below, so finding them active later proves that
            // the switch turned them on.
            miniWalrus->SetActive(false);
            GameObject& spawner = GameObject::Create("MiniGirlSpawner");
            // From 30 up, at 6 units a second, a girl needs about 5 s to reach the ice. The last
            // one is therefore still in the air when the minigame ends 4 s after her.
            spawner.transform().SetPosition(area + Vector3{0, 30, 0});
            spawner.AddComponent<MiniGirlSpawnController>().girl =
                engine::Resources::Load(content::MiniGirlTemplatePath);

            GameObject& mainCamera = GameObject::Create("Main Camera");
            mainCamera.SetTag("MainCamera");
            mainCam = &mainCamera.AddComponent<engine::Camera>();
            GameObject& miniCamera = GameObject::Create("MiniCamera");
            miniCam = &miniCamera.AddComponent<engine::Camera>();
            miniCamera.SetActive(false);

            GameObject& hud = GameObject::Create("Canvas");
            canvas = &hud.AddComponent<engine::Canvas>();
            canvas->SetWorldCamera(mainCam);
            pauseButton = &GameObject::Create("PauseBtn", &hud);
            countDown = &GameObject::Create("CountDown", &hud);
            auto clip = std::make_shared<engine::AnimationClip>();
            clip->name = "CountDown";
            // The clip carries only a name and a length; its 4 s match the start countdown that
            // the tests wait for.
            clip->length = 4.0f;
            auto states = std::make_shared<engine::AnimatorController>();
            states->states["CountDown"] = clip;
            countDown->AddComponent<engine::Animator>().controller = states;
            countDown->AddComponent<DelayStart>().PauseButton = pauseButton;

            timer = &GameObject::Create("Timer").AddComponent<Timer>();
            GameObject& director = GameObject::Create("LevelDirector");
            // Both components sit on one object but keep a score each, which the flow test
            // compares.
            score = &director.AddComponent<ScoreService>();
            dc = &director.AddComponent<DifficultyController>();
            dc->player = walrus;
            dc->playermini = miniWalrus;
            dc->countDown = countDown;
            dc->canvas = canvas;
            dc->main = mainCam;
            dc->mini = miniCam;
            dc->timer = timer;
            // The three images share the name "heart", so they are wired through the addresses of
            // the fields and not looked up.
            for (engine::Ref<engine::Image>* heart : {&dc->heart1, &dc->heart2, &dc->heart3})
                *heart = &GameObject::Create("heart", &hud).AddComponent<engine::Image>();
        });
    }
    float Now() const { return engine::Time::timeSinceLevelLoad(); }
    // Steps until the condition holds or the limit in level time has passed. It gives up without
    // failing, so a caller has to check the outcome itself. Use it only while time runs: if level
    // time stands still, the limit is never reached.
    void RunUntil(const std::function<bool()>& done, float limit = 60.0f) {
        const float until = Now() + limit;
        while (!done() && Now() < until) Step();
    }

    GameObject *walrus = nullptr, *miniWalrus = nullptr, *countDown = nullptr, *pauseButton = nullptr;
    WalrusController* controller = nullptr;
    engine::Camera *mainCam = nullptr, *miniCam = nullptr;
    engine::Canvas* canvas = nullptr;
    Timer* timer = nullptr;
    ScoreService* score = nullptr;
    DifficultyController* dc = nullptr;
};

TEST_F(MinigameFlowTest, TheThirdCatchRunsTheMinigameAndTheLevelGoesOnWithTheTimeItHad) {
    Build();
    // One second past the 4 s start freeze; the three assertions make sure that play has begun
    // before the first catch.
    RunFor(5.0f);
    ASSERT_TRUE(controller->started);
    ASSERT_TRUE(timer->timerRuns);
    ASSERT_FALSE(countDown->activeSelf());
    Trigger("GirlGot");
    Trigger("GirlGot");
    // Half a second of play after two catches, so the countdown has moved on before the third one
    // freezes it.
    RunFor(0.5f);
    Trigger("GirlGot");
    const float caught = Now();
    // Read in the same frame as the catch; the countdown is compared with this value during the
    // minigame and after the return.
    const float left = timer->timer;

    // Frozen at once: the walrus, its controller, the countdown; the hearts empty; the fade and the
    // bonus music begin.
    EXPECT_EQ(dc->girls, 0);
    EXPECT_TRUE(dc->minig);
    EXPECT_EQ(walrus->GetComponent<engine::Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(controller->started);
    EXPECT_FALSE(timer->timerRuns);
    EXPECT_EQ(dc->heart1->color.a, 0.0f);
    EXPECT_EQ(dc->heart3->color.a, 0.0f);
    EXPECT_EQ(canvas->worldCamera.get(), miniCam);
    EXPECT_TRUE(Initiate::areWeFading);
    EXPECT_EQ(recorder.Names("sound", {}).back(), "Uplifting");

    // 1 s later the view is in the minigame area and its start countdown runs.
    RunUntil([&] { return recorder.Count("event", "Minigame") > 0; });
    // The loop stops on the frame that sent the event, so about one frame of slack is enough.
    EXPECT_NEAR(Now() - caught, 1.0f, 0.02f);
    EXPECT_TRUE(miniWalrus->activeSelf());
    EXPECT_TRUE(countDown->activeSelf());
    EXPECT_FALSE(pauseButton->activeSelf());
    EXPECT_FALSE(mainCam->gameObject().activeSelf());
    EXPECT_TRUE(miniCam->gameObject().activeSelf());
    const float minigame = Now();

    RunUntil([&] { return recorder.Count("event", "MinigameEnd") > 0; });
    const auto drops = recorder.Times("spawn", "minigirlwalrus");
    ASSERT_EQ(drops.size(), 22u);
    EXPECT_NEAR(drops.front() - minigame, 4.0f, 0.05f) << "after the minigame's start countdown";
    EXPECT_NEAR(Now() - drops.back(), 4.0f, 0.05f) << "4 s after the 22nd, landed or not";
    // Compared exactly, since a stopped countdown must not change by even one frame.
    EXPECT_EQ(timer->timer, left) << "the minigame costs no countdown time";
    EXPECT_EQ(score->score, dc->score) << "both scores count every catch";
    // How many girls the idle mini walrus catches depends on where they fall, so the scores are
    // compared with the events counted and not with a fixed number.
    EXPECT_EQ(dc->score, recorder.Count("event", "IncreaseOnePoint"));

    // Switching back: 1 s later the level's view, music and walrus; the countdown 4 s after that.
    const float ended = Now();
    // The flag is cleared when the switch back is done, which makes it the signal that the level's
    // view has returned.
    RunUntil([&] { return !dc->minig; });
    EXPECT_NEAR(Now() - ended, 1.0f, 0.02f);
    EXPECT_EQ(recorder.Names("sound", {}).back(), "CheerfulWhistle");
    EXPECT_EQ(canvas->worldCamera.get(), mainCam);
    EXPECT_TRUE(mainCam->gameObject().activeSelf());
    EXPECT_FALSE(miniCam->gameObject().activeSelf());
    EXPECT_FALSE(miniWalrus->activeSelf());
    EXPECT_TRUE(countDown->activeSelf());
    EXPECT_FALSE(timer->timerRuns);
    const float back = Now();
    // Waits for the release itself, so the checks that follow see the walrus and the countdown in
    // the same frame.
    RunUntil([&] { return timer->timerRuns; });
    EXPECT_NEAR(Now() - back, 4.0f, 0.02f);
    EXPECT_TRUE(controller->started) << "released together with the countdown";
    EXPECT_EQ(walrus->GetComponent<engine::Rigidbody>()->constraints(), RigidbodyConstraints::None);
    Step();
    EXPECT_LT(timer->timer, left);
    // One step takes a single frame off; the lower bound would catch the minigame's seconds being
    // charged afterwards.
    EXPECT_GT(timer->timer, left - 0.05f) << "it runs on from the time it had";

    // The next three catches run it all again.
    recorder.Clear();
    for (int i = 0; i < 3; ++i) Trigger("GirlGot");
    RunUntil([&] { return recorder.Count("event", "MinigameEnd") > 0; });
    EXPECT_EQ(recorder.Count("spawn", "minigirlwalrus"), 22);
}

TEST_F(MinigameFlowTest, PausingStopsTheSwitchAndTheRain) {
    Build();
    RunFor(5.0f);
    for (int i = 0; i < 3; ++i) Trigger("GirlGot");
    // Paused right after the third catch, inside the 1 s before the switch; 5 s of stepping must
    // not bring "Minigame" any nearer.
    engine::Time::SetTimeScale(0.0f);
    RunFor(5.0f);
    EXPECT_EQ(recorder.Count("event", "Minigame"), 0);
    engine::Time::SetTimeScale(1.0f);
    // 1 s for the switch and 4 s of start countdown leave about a second of rain, enough for the
    // first girls to have dropped.
    RunFor(6.0f);
    ASSERT_EQ(recorder.Count("event", "Minigame"), 1);
    const int drops = recorder.Count("spawn", "minigirlwalrus");
    ASSERT_GT(drops, 0);
    engine::Time::SetTimeScale(0.0f);
    RunFor(5.0f);
    // The second pause falls within the rain, so the number of girls must stay as it was.
    EXPECT_EQ(recorder.Count("spawn", "minigirlwalrus"), drops);
}

}  // namespace
