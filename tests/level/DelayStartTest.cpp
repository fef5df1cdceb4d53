// The start countdown overlay and the control instructions.
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Settings.h"
#include "level/DelayStart.h"
#include "level/InstructionController.h"
#include "level/LevelFixture.h"

namespace {

using engine::GameObject;
using icefloe::DelayStart;
using icefloe::InstructionController;

// Beeps at 0, 1 and 2 s, the other beep at 3 s.
std::shared_ptr<engine::AnimatorController> CountDownAnimation() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "CountDown";
    clip->length = 4.0f;
    // Each entry pairs a time with a function name, and the tests see the calls as Boop and Boop2
    // effects. The clip's length of 4 s reaches past the last event at 3 s, so one pass fires all
    // four.
    clip->events = {{0.0f, "playBoop"}, {1.0f, "playBoop"}, {2.0f, "playBoop"}, {3.0f, "playBoop2"}};
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states["CountDown"] = clip;
    return controller;
}

// Sets up a level with just a pause button and the overlay, which carries both the animation and
// DelayStart. The two pointers are null until Build has run, so each test calls it first.
class DelayStartTest : public level_testing::LevelTest {
  protected:
    void Build() {
        Load(2, [this] {
            pauseButton = &GameObject::Create("PauseBtn");
            overlay = &GameObject::Create("CountDown");
            overlay->AddComponent<engine::Animator>().controller = CountDownAnimation();
            overlay->AddComponent<DelayStart>().PauseButton = pauseButton;
        });
    }
    GameObject* pauseButton = nullptr;
    GameObject* overlay = nullptr;
};

TEST_F(DelayStartTest, HidesThePauseButtonForFourSecondsAndBeepsOnTheAnimationsBeats) {
    Build();
    EXPECT_FALSE(pauseButton->activeSelf()) << "no pause during the start countdown";
    // Ends just short of the four-second wait; the next 0.15 s make 4.05 s, just past it, which
    // leaves room for whole frames.
    RunFor(3.9f);
    EXPECT_FALSE(pauseButton->activeSelf());
    EXPECT_TRUE(overlay->activeSelf());
    RunFor(0.15f);
    EXPECT_TRUE(pauseButton->activeSelf());
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(Effects(), (std::vector<std::string>{"Boop", "Boop", "Boop", "Boop2"}));
    const auto beeps = recorder.Times("sound", "Boop");
    // Only differences between recorded times are compared, so the moment at which the level
    // started does not matter. The 0.02 s tolerance is a little more than one frame at 60 a
    // second.
    EXPECT_NEAR(beeps[1] - beeps[0], 1.0f, 0.02f);
    EXPECT_NEAR(recorder.Times("sound", "Boop2")[0] - beeps[0], 3.0f, 0.02f);

    // Shown again (a switch of the minigame): the countdown and the wait run again.
    recorder.Clear();
    // The first run ended by deactivating the overlay, so activating it again is what starts the
    // second.
    overlay->SetActive(true);
    EXPECT_FALSE(pauseButton->activeSelf());
    RunFor(4.05f);
    EXPECT_TRUE(pauseButton->activeSelf());
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(Effects(), (std::vector<std::string>{"Boop", "Boop", "Boop", "Boop2"}));
}

TEST_F(DelayStartTest, StandsStillWhilePaused) {
    Build();
    engine::Time::SetTimeScale(0.0f);
    RunFor(6.0f);
    EXPECT_FALSE(pauseButton->activeSelf());
    EXPECT_EQ(Effects(), (std::vector<std::string>{"Boop"})) << "only the first beat, at the very start";
    engine::Time::SetTimeScale(1.0f);
    // The six paused seconds count for nothing, so the full wait is still ahead when the time
    // scale returns to 1.
    RunFor(4.05f);
    EXPECT_TRUE(pauseButton->activeSelf());
}

class InstructionControllerTest : public level_testing::LevelTest {};

TEST_F(InstructionControllerTest, ShowsTheInstructionsOfTheChosenSteeringAndTheItemsTwoSecondsLater) {
    struct Case {
        int rememberJoy;  // -1: unset
        bool joystickShown;
    };
    // Only the value 1 brings up the tilt instructions; an unset key, 0 and 2 all give the
    // joystick's.
    for (const Case c : {Case{-1, true}, Case{0, true}, Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.rememberJoy);
        // Destroys the old game before the next is built. The assignment below alone would
        // construct the new one first, and both would exist at once for a moment.
        game_.reset();  // a fresh game for each case
        game_ = std::make_unique<headless::HeadlessGame>();
        if (c.rememberJoy >= 0) engine::Settings::SetInt("RememberJoy", c.rememberJoy);
        GameObject *joystick = nullptr, *accelerometer = nullptr, *item1 = nullptr, *item2 = nullptr;
        Load(1, [&] {
            joystick = &GameObject::Create("JoystickInstructions");
            accelerometer = &GameObject::Create("TiltInstructions");
            item1 = &GameObject::Create("Item1");
            item2 = &GameObject::Create("Item2");
            // The items start hidden, so their appearance after the wait must be the controller's
            // doing.
            item1->SetActive(false);
            item2->SetActive(false);
            auto& controller = GameObject::Create("Instructions").AddComponent<InstructionController>();
            controller.joystick = joystick;
            controller.accelerometer = accelerometer;
            controller.Items = {item1, item2};
        });
        EXPECT_EQ(joystick->activeSelf(), c.joystickShown);
        EXPECT_EQ(accelerometer->activeSelf(), !c.joystickShown);
        // 1.9 s is short of the two-second wait, and the 0.15 s further down bring it to 2.05 s.
        RunFor(1.9f);
        EXPECT_FALSE(item1->activeSelf());
        RunFor(0.15f);
        EXPECT_TRUE(item1->activeSelf());
        EXPECT_TRUE(item2->activeSelf());
    }
}

TEST_F(InstructionControllerTest, ItemsWaitWhileTheGameIsPaused) {
    GameObject* item = nullptr;
    Load(1, [&] {
        item = &GameObject::Create("Item");
        item->SetActive(false);
        GameObject::Create("Instructions").AddComponent<InstructionController>().Items = {item};
    });
    engine::Time::SetTimeScale(0.0f);
    RunFor(5.0f);
    EXPECT_FALSE(item->activeSelf());
    engine::Time::SetTimeScale(1.0f);
    // Counted from the end of the pause, 2.05 s just cross the two-second wait; the five seconds
    // before added nothing to it.
    RunFor(2.05f);
    EXPECT_TRUE(item->activeSelf());
}

}  // namespace
