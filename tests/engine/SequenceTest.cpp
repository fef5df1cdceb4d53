// Timed sequences: their waits, their owners, and delayed calls.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Sequence;

// Checks how timed sequences wait and end, using a component whose coroutines log each stage they
// reach. A test starts one through StartSequence, which runs it up to its first wait, then moves
// the game on with Step or RunFor and compares the log in steps. A missing entry is evidence too:
// it shows that a sequence is still suspended or was ended. Where freeing matters, the use count
// of a shared pointer held by the coroutine shows whether its frame is gone.
class Runner : public engine::Component {
  public:
    std::vector<std::string> steps;

    Sequence Waits(float seconds) {
        steps.push_back("begin");
        co_await engine::WaitForSeconds{seconds};
        steps.push_back("after wait");
    }
    Sequence Frames() {
        steps.push_back("frame " + std::to_string(engine::Time::frameCount()));
        co_await engine::NextFrame{};
        steps.push_back("frame " + std::to_string(engine::Time::frameCount()));
    }
    // The frame keeps only the pointer, so the flag must outlive the wait.
    Sequence Until(bool* flag) {
        co_await engine::WaitUntil{[flag] { return *flag; }};
        steps.push_back("condition");
    }
    // Hides its own object half way: the sequence runs on to its next wait, then ends.
    Sequence HidesItself() {
        gameObject().SetActive(false);
        steps.push_back("still running");
        co_await engine::NextFrame{};
        steps.push_back("never");
    }
    // Holds a resource in its frame: freeing the frame must release it.
    Sequence Holds(std::shared_ptr<int> resource) {
        // The wait is far longer than any test here runs, so the sequence stays suspended with its
        // own copy of the pointer.
        co_await engine::WaitForSeconds{100};
        steps.push_back(std::to_string(*resource));
    }
};

class SequenceTest : public testing_support::GameTest {
  protected:
    // Must stay declared before runner, whose initializer uses it: members are initialized in
    // declaration order.
    GameObject& object = GameObject::Create("runner");
    Runner& runner = object.AddComponent<Runner>();
};

TEST_F(SequenceTest, RunsAtOnceToItsFirstWaitAndWaitsGameTime) {
    runner.StartSequence(runner.Waits(2.0f));
    EXPECT_EQ(runner.steps, (std::vector<std::string>{"begin"}));
    RunFor(1.9f);
    EXPECT_EQ(runner.steps.size(), 1u);
    RunFor(0.1f);
    EXPECT_EQ(runner.steps.back(), "after wait");
}

TEST_F(SequenceTest, AWaitStandsStillAtTimeScaleZero) {
    runner.StartSequence(runner.Waits(1.0f));
    engine::Time::SetTimeScale(0.0f);
    // None of these 5 seconds count toward the 1 second wait; it completes only after another
    // second at scale 1.
    RunFor(5.0f);
    EXPECT_EQ(runner.steps.size(), 1u);
    engine::Time::SetTimeScale(1.0f);
    RunFor(1.0f);
    EXPECT_EQ(runner.steps.back(), "after wait");
}

TEST_F(SequenceTest, NextFrameAndConditionWaits) {
    Step();
    runner.StartSequence(runner.Frames());
    Step();
    EXPECT_EQ(runner.steps, (std::vector<std::string>{"frame 1", "frame 2"}));
    bool flag = false;
    runner.StartSequence(runner.Until(&flag));
    Step(3);
    // The two entries are those Frames left; three steps with the flag false add nothing.
    EXPECT_EQ(runner.steps.size(), 2u);
    flag = true;
    Step();
    EXPECT_EQ(runner.steps.back(), "condition");
}

TEST_F(SequenceTest, EndsWithItsObjectButNotWithItsComponent) {
    runner.StartSequence(runner.Waits(1.0f));
    runner.SetEnabled(false);
    RunFor(1.0f);
    EXPECT_EQ(runner.steps.back(), "after wait") << "disabling the component does not end it";

    runner.steps.clear();
    runner.StartSequence(runner.Waits(1.0f));
    object.SetActive(false);
    // Reactivating the object does not revive the sequence: the log stays at "begin" even after 2
    // seconds.
    object.SetActive(true);
    RunFor(2.0f);
    EXPECT_EQ(runner.steps, (std::vector<std::string>{"begin"})) << "deactivating the object ends it";

    runner.steps.clear();
    runner.StartSequence(runner.HidesItself());
    RunFor(1.0f);
    EXPECT_EQ(runner.steps, (std::vector<std::string>{"still running"}));
}

TEST_F(SequenceTest, DestroyingTheOwnerFreesSuspendedSequences) {
    auto resource = std::make_shared<int>(7);
    runner.StartSequence(runner.Holds(resource));
    runner.StartSequence(runner.Holds(resource));
    // One reference is the local one, and each of the two suspended frames holds another.
    EXPECT_EQ(resource.use_count(), 3);
    engine::Destroy(&object);
    // The frames are checked only after this step; object and runner must not be used from here
    // on.
    Step();
    EXPECT_EQ(resource.use_count(), 1);
}

TEST_F(SequenceTest, NoSequenceStartsOnAnInactiveObject) {
    object.SetActive(false);
    testing_support::LogCapture log;
    EXPECT_FALSE(runner.StartSequence(runner.Waits(1.0f)));
    // Even "begin" is absent: calling Waits only creates the coroutine, and its body runs once
    // StartSequence accepts it.
    EXPECT_TRUE(runner.steps.empty());
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(SequenceTest, StoppedSequencesAndDelayedCalls) {
    auto handle = runner.StartSequence(runner.Waits(1.0f));
    runner.StopSequence(handle);
    int calls = 0;
    runner.Invoke([&] { ++calls; }, 0.5f);
    RunFor(0.4f);
    EXPECT_EQ(calls, 0);
    // Brings the total to 2.4 seconds, past both the 0.5 second call, which fires just once, and
    // the stopped 1 second wait.
    RunFor(2.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(runner.steps.size(), 1u);
    runner.Invoke([&] { ++calls; }, 0.5f);
    engine::Destroy(&runner);
    RunFor(1.0f);
    EXPECT_EQ(calls, 1) << "a destroyed component's delayed calls are dropped";
}

TEST(SequenceShutdownTest, AnEngineShutDownWithSuspendedSequencesLeaksNothing) {
    auto resource = std::make_shared<int>(1);
    {
        // The inner scope destroys the game before the count is read, while its sequence is still
        // suspended.
        headless::HeadlessGame game;
        auto& runner = GameObject::Create("runner").AddComponent<Runner>();
        engine::DontDestroyOnLoad(runner.gameObject());
        runner.StartSequence(runner.Holds(resource));
        game.Step();
    }
    EXPECT_EQ(resource.use_count(), 1);
}

}  // namespace
