// The time-bonus notices.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Time.h"
#include "support/HudFixture.h"

namespace {

// Checks how time events change the countdown and its on-screen notice. Trigger raises an event
// that alters timer->timer or timer->timerSpeed; the bonus events also set additionText and open
// noticePanel, which RunFor then carries to its end one second later. The last test switches the
// notification component off and on to see when it listens.
class TimerNotificationTest : public testing_support::HudTest {};

TEST_F(TimerNotificationTest, EachBonusAddsItsSecondsAndShowsItsNotice) {
    struct Case {
        const char* event;
        float added;
        const char* notice;
    };
    for (const Case c : {Case{"TimeAdded", 5, "+5 seconds"}, Case{"TimeAddedMore", 10, "+10 seconds"},
                         Case{"TimeAddedLess", 2, "+2 seconds"}}) {
        // Read anew in each round, because the earlier bonuses stay on the clock.
        const float before = timer->timer;
        Trigger(c.event);
        EXPECT_FLOAT_EQ(timer->timer, before + c.added) << c.event;
        EXPECT_EQ(additionText->text(), c.notice);
        EXPECT_TRUE(noticePanel->activeSelf());
        EXPECT_TRUE(Bigger());
        EXPECT_FLOAT_EQ(timer->timerSpeed, 1.0f);
        RunFor(1.0f);
        EXPECT_FALSE(noticePanel->activeSelf());
        EXPECT_FALSE(Bigger());
    }
}

TEST_F(TimerNotificationTest, HurryCompoundsTheRateAndKeepsTheLastNotice) {
    Trigger("TimeHurry");
    EXPECT_EQ(additionText->text(), "initial");
    for (int i = 1; i < 5; ++i) Trigger("TimeHurry");
    // Five events give 1.02^5, about 1.104; adding two percent each time would give 1.10 and fail.
    EXPECT_NEAR(timer->timerSpeed, std::pow(1.02f, 5.0f), 1e-6f);
}

TEST_F(TimerNotificationTest, ASecondNoticeReplacesTheTextAndTheFirstRunHidesThePanel) {
    Trigger("TimeAdded");
    RunFor(0.5f);
    Trigger("TimeAddedMore");
    EXPECT_EQ(additionText->text(), "+10 seconds");
    RunFor(0.5f);
    EXPECT_FALSE(noticePanel->activeSelf()) << "one second after the first notice";
    engine::Time::SetTimeScale(0.0f);
    Trigger("TimeAdded");
    RunFor(3.0f);
    EXPECT_TRUE(noticePanel->activeSelf()) << "a notice stays up while paused";
}

TEST_F(TimerNotificationTest, ADisabledNotificationHearsNothingAndReEnablingSubscribesOnce) {
    notification->SetEnabled(false);
    Trigger("TimeAdded");
    EXPECT_FLOAT_EQ(timer->timer, 30.0f);
    notification->SetEnabled(true);
    Trigger("TimeAdded");
    // From 30, one subscription gives 35; a doubled one would add 5 twice and give 40.
    EXPECT_FLOAT_EQ(timer->timer, 35.0f);
}

}  // namespace
