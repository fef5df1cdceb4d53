// The level's countdown.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Time.h"
#include "engine/Trace.h"
#include "support/HudFixture.h"

namespace {

using engine::Color;
using Record = headless::RecordingAudioDevice::Record;

// Listens to the game's trace for event names and reads the recording audio device for sounds, so
// the tests can count what the countdown announces as well as what it displays.
class TimerTest : public testing_support::HudTest {
  protected:
    struct Events : engine::TraceObserver {
        std::vector<std::string> names;
        void OnEvent(std::string_view n) override { names.emplace_back(n); }
    } events;
    TimerTest() { engine::trace::SetObserver(&events); }
    // The trace was given the address of `events`, so it has to let go here, before that member is
    // destroyed.
    ~TimerTest() override { engine::trace::SetObserver(nullptr); }
    // Counts over all the device's records so far, so a later call includes what an earlier one
    // counted. Each match adds 1, the comparison being a bool.
    int CountSound(Record::Kind kind, const std::string& clip) const {
        int n = 0;
        for (const auto& r : game_->audio().records()) n += r.kind == kind && r.clip == clip;
        return n;
    }
};

TEST_F(TimerTest, FrozenForFourSecondsThenShowsThirty) {
    RunFor(3.9f);
    EXPECT_FALSE(timer->timerRuns);
    EXPECT_EQ(timerText->text(), "--") << "the display keeps its scene text until the countdown runs";
    RunFor(0.1f);
    // One more frame, so that the check does not hang on whether the summed frame times land just
    // under or just over 4 s.
    Step();
    EXPECT_TRUE(timer->timerRuns);
    EXPECT_EQ(timerText->text(), "30");
}

TEST_F(TimerTest, RoundsTiesToEvenAndColoursTheLastSeconds) {
    // Set directly to skip the four-second freeze.
    timer->timerRuns = true;
    struct Case {
        float timer;
        const char* shown;
        Color color;
        bool bigger;
    };
    // Each case subtracts one frame (1/60 s) first, so the values sit just above the ties.
    const Case cases[] = {
        {6.5f + 1 / 60.f, "6", Color::white(), false}, {5.5f + 1 / 60.f, "6", Color::white(), false},
        {4.5f + 1 / 60.f, "4", Color::red(), true},    {7.5f + 1 / 60.f, "8", Color::white(), false},
        {4.6f + 1 / 60.f, "5", Color::red(), true},    {9.6f + 1 / 60.f, "10", Color::white(), false}};
    // Only the number is reset between cases; colour and size carry over, so the order matters.
    // The first two cases show 6 and are white because nothing has turned the text red yet. After
    // 4.5 has made it red and bigger, 7.5 shows 8 and has to turn both back.
    for (const Case& c : cases) {
        timer->timer = c.timer;
        Step();
        EXPECT_EQ(timerText->text(), c.shown) << c.timer;
        EXPECT_EQ(timerText->color, c.color) << c.timer;
        EXPECT_EQ(Bigger(), c.bigger) << c.timer;
    }
    // At exactly 6 the colour and the size keep what they had.
    timer->timer = 4.6f;
    Step();
    // One frame later this is about 6.18, shown as 6, so the red and the size that 4.6 (shown as
    // 5) has just set must remain.
    timer->timer = 6.2f;
    Step();
    EXPECT_EQ(timerText->color, Color::red());
    EXPECT_TRUE(Bigger());
}

TEST_F(TimerTest, RunsFasterAfterItemsAndStandsStillWhenPaused) {
    RunFor(4.0f);
    // Ten steps of 2 % give 1.02^10, about 1.219, so five seconds of play take about 6.1 off the
    // countdown. The tolerance of 0.01 per second allows 0.05 in all, a little over two frames'
    // worth.
    timer->timerSpeed = std::pow(1.02f, 10.0f);
    const float before = timer->timer;
    RunFor(5.0f);
    EXPECT_NEAR((before - timer->timer) / 5.0f, 1.219f, 0.01f);
    engine::Time::SetTimeScale(0.0f);
    const float paused = timer->timer;
    RunFor(3.0f);
    EXPECT_EQ(timer->timer, paused);
}

TEST_F(TimerTest, TicksWhileSixIsShownAndAnnouncesTimeOverBelowZero) {
    timer->timerRuns = true;
    timer->timer = 7.0f;
    // From 7.0 the display shows 6 between 6.5 and 5.5, roughly 0.5 s to 1.5 s into this run. That
    // is some sixty frames, yet the sound may start only once.
    RunFor(1.6f);  // passes through 6
    EXPECT_EQ(CountSound(Record::Kind::Start, "TickTock"), 1);
    RunFor(0.5f);
    EXPECT_EQ(timerText->text(), "5");
    EXPECT_EQ(CountSound(Record::Kind::Stop, "TickTock"), 1) << "stopped as soon as 5 shows";

    timer->timer = 0.3f;
    // A single frame of half a second takes 0.3 to about -0.2, which is still shown as 0, without
    // a minus sign.
    Step(1, 0.5f);
    EXPECT_EQ(timerText->text(), "0");
    EXPECT_EQ(std::count(events.names.begin(), events.names.end(), "TimeOver"), 1);
    Step();
    EXPECT_EQ(std::count(events.names.begin(), events.names.end(), "TimeOver"), 2)
        << "every running frame below 0 announces it until the game over stops the countdown";
    // The countdown is running, so this call stops it; five more frames below 0 must then add no
    // announcement.
    timer->ToggleTimer();
    Step(5);
    EXPECT_EQ(std::count(events.names.begin(), events.names.end(), "TimeOver"), 2);
}

// A countdown beyond what a whole number holds (a huge time scale takes it to minus infinity in one
// frame) used to be converted regardless, which is undefined; it shows a number and ends as usual.
TEST_F(TimerTest, ACountdownBeyondAnyWholeNumberStillShowsOne) {
    timer->timerRuns = true;
    // A frame's time is far too small to change a float of this size, so the display alone is
    // tested: it stops at 1000000000, which an int can hold.
    timer->timer = 1e30f;
    Step();
    EXPECT_EQ(timerText->text(), "1000000000");
    timer->timer = 20.0f;
    // Close to the largest float, so one frame takes the 20 far below anything an int can hold;
    // the display must still read 0 and the end be announced once.
    engine::Time::SetTimeScale(3e38f);
    Step();
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(timerText->text(), "0");
    EXPECT_EQ(std::count(events.names.begin(), events.names.end(), "TimeOver"), 1);
}

// The same call that stops a running countdown starts a stopped one. "Bigger" is set by hand, so
// its clearing is seen without counting down to the last seconds.
TEST_F(TimerTest, ToggleStartsAStoppedCountdownAndClearsBigger) {
    timer->TimerNoti->SetBool("Bigger", true);
    timer->ToggleTimer();
    EXPECT_TRUE(timer->timerRuns);
    EXPECT_FALSE(Bigger());
}

}  // namespace
