// The end of a level.
#include <gtest/gtest.h>

#include "level/GameOverService.h"
#include "level/LevelFixture.h"
#include "level/Timer.h"
#include "walrus/TriggerItemService.h"

namespace {

using engine::GameObject;
using icefloe::GameOverService;
using icefloe::Timer;

// Builds a level scene with a countdown, a walrus, a hidden end panel and the service, then ends
// the level by letting time run out or by sending "Death". The checks read what the service leaves
// behind: the open panel, its message, the stopped countdown and the recorded sounds. The first
// end must win, so a later cause may change neither the text nor the sound count.
class GameOverServiceTest : public level_testing::LevelTest {
  protected:
    void Build(int level) {
        Load(level, [this] {
            timer = &GameObject::Create("Timer").AddComponent<Timer>();
            walrus = &GameObject::Create("Walrus");
            walrus->AddComponent<icefloe::TriggerItemService>();
            GameObject& canvas = GameObject::Create("Canvas");
            panel = &GameObject::Create("GameOverPanel", &canvas);
            text = &GameObject::Create("GameOverTxt", panel).AddComponent<engine::Text>();
            text->SetText("Game over");
            // Hidden only after the text is filled in, so an open panel with new words later on
            // can only come from the game over.
            panel->SetActive(false);
            service = &GameObject::Create("GameOver").AddComponent<GameOverService>();
            service->GameOverPanel = panel;
            service->GameOverTxt = text;
        });
    }
    Timer* timer = nullptr;
    GameObject* walrus = nullptr;
    GameObject* panel = nullptr;
    engine::Text* text = nullptr;
    GameOverService* service = nullptr;
};

TEST_F(GameOverServiceTest, TimeRunningOutEndsTheLevelOnceWithTheWalrusHidden) {
    Build(1);
    timer->timer = 1.0f;
    // The sixth second leaves room for a second "TimeOver" to show up if the countdown went on
    // below 0.
    RunFor(6.0f);  // released at 4 s, below 0 at 5 s
    EXPECT_EQ(recorder.Count("event", "TimeOver"), 1)
        << "the game over stops the countdown inside the first one";
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(text->text(), "Time is up!");
    EXPECT_FALSE(walrus->activeSelf());
    EXPECT_FALSE(timer->timerRuns);
    EXPECT_EQ(recorder.Count("sound", "GameOver"), 1);

    // A late "Death" changes neither the message nor the countdown.
    Trigger("Death");
    EXPECT_EQ(text->text(), "Time is up!");
    EXPECT_FALSE(timer->timerRuns);
    EXPECT_EQ(recorder.Count("sound", "GameOver"), 1);
}

TEST_F(GameOverServiceTest, FallingIntoTheSeaNamesTheLevelsCause) {
    // The level's scene index chooses the message: 1 to 3 share one, 4 and 5 have their own.
    const std::pair<int, const char*> cases[] = {{1, "This walrus can't swim!"},
                                                 {2, "This walrus can't swim!"},
                                                 {3, "This walrus can't swim!"},
                                                 {4, "This walrus is highly flammable!"},
                                                 {5, "This walrus was sent into orbit!"}};
    for (const auto& [level, message] : cases) {
        SCOPED_TRACE(level);
        // Reset first, so that the old game is gone before the next one is constructed. The
        // fixture's pointers dangle from here until Build sets them again.
        game_.reset();
        game_ = std::make_unique<headless::HeadlessGame>();
        // The recorder belongs to the fixture and outlives the game; without clearing it, the
        // second case would count two "GameOver" sounds.
        recorder.Clear();
        Build(level);
        // Past the 4 s start freeze, so the countdown is really running and its stop below means
        // something.
        RunFor(4.5f);
        ASSERT_TRUE(timer->timerRuns);
        walrus->SetActive(false);  // the sender hides the walrus first
        Trigger("Death");
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(text->text(), message);
        EXPECT_FALSE(timer->timerRuns);
        EXPECT_EQ(recorder.Count("sound", "GameOver"), 1);
    }
}

TEST_F(GameOverServiceTest, ADeathWhileTheCountdownStandsLeavesItStoppedForGood) {
    Build(2);
    ASSERT_FALSE(timer->timerRuns) << "the start freeze";
    Trigger("Death");
    EXPECT_FALSE(timer->timerRuns) << "the game over never sets the countdown running";
    EXPECT_EQ(text->text(), "This walrus can't swim!");
    // The start freeze ends behind the end screen: the countdown stays where it is.
    timer->timer = 6.4f;
    RunFor(8.0f);
    EXPECT_FALSE(timer->timerRuns);
    EXPECT_EQ(recorder.Count("event", "TimeOver"), 0);
    EXPECT_EQ(recorder.Count("sound", "TickTock"), 0);
    EXPECT_FLOAT_EQ(timer->timer, 6.4f);
    EXPECT_EQ(text->text(), "This walrus can't swim!");
    EXPECT_EQ(recorder.Count("sound", "GameOver"), 1);
}

}  // namespace
