// The pop-up messages.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "support/HudFixture.h"

namespace {

using engine::Color;
using engine::Vector3;

// Fires named events at the HUD and reads back the pop-up's text, colour, panel, scale and
// animator speed at chosen moments. Trigger raises an event, the checks right after it show its
// immediate effect, and RunFor advances the game so that the end of a display run can be seen. The
// checked state sits in the fixture's popupText, popupPanel, popupAnimator and popups, so the
// order of Trigger and RunFor is the scenario itself. Several tests overlap two messages to settle
// which run hides the panel.
class PopupNotificationTest : public testing_support::HudTest {};

TEST_F(PopupNotificationTest, EachEventShowsItsMessageForItsTime) {
    struct Case {
        const char* event;
        const char* text;
        float seconds;
    };
    const Case cases[] = {{"PopupFatItem", "Oops! Fish grows your belly!", 1},
                          {"PopupSpeedItem", "Grease up!", 1},
                          {"PopupLongItem", "Is this Snake?", 1},
                          {"Recalibrate", "Tilting re-calibrated", 1},
                          {"diff1", "Oh dear! The iceberg weakens!", 2},
                          {"diff2", "Oh dear! The iceberg weakens!", 2}};
    for (const Case& c : cases) {
        Trigger(c.event);
        EXPECT_EQ(popupText->text(), c.text);
        EXPECT_EQ(popupText->color, Color::white());
        EXPECT_TRUE(popupPanel->activeSelf());
        // Stops 0.05 s short of the end: a one-second message is checked at 0.95 s, still up, and
        // again at 1.0 s, gone.
        RunFor(c.seconds - 0.05f);
        EXPECT_TRUE(popupPanel->activeSelf()) << c.event;
        RunFor(0.05f);
        EXPECT_FALSE(popupPanel->activeSelf()) << c.event;
        // The rows share one HUD, so a lock left over from diff1 would swallow diff2 in the next
        // round.
        EXPECT_FALSE(popups->uninterrupt);
    }
}

TEST_F(PopupNotificationTest, LockingMessagesDropEverythingUntilTheirRunEnds) {
    Trigger("diff1");
    for (const char* e : {"PopupFatItem", "Recalibrate", "Meteor", "diff2"}) {
        Trigger(e);
        EXPECT_EQ(popupText->text(), "Oh dear! The iceberg weakens!") << e;
    }
    RunFor(2.0f);
    Trigger("PopupFatItem");
    EXPECT_EQ(popupText->text(), "Oops! Fish grows your belly!");
}

TEST_F(PopupNotificationTest, TheFirstRunsEndHidesThePanelEvenWhenALaterMessageIsUp) {
    Trigger("PopupSpeedItem");  // a speed item that also reaches a difficulty step
    Trigger("diff1");
    EXPECT_EQ(popupText->text(), "Oh dear! The iceberg weakens!");
    // Both events started together, so at 1.0 s the speed item's run ends and takes the panel
    // down, although diff1 alone lasts 2 s.
    RunFor(1.0f);
    EXPECT_FALSE(popupPanel->activeSelf()) << "the step message was visible one second instead of two";
    EXPECT_FALSE(popups->uninterrupt);
}

TEST_F(PopupNotificationTest, TheMeteorWarningBlinksRedAtOnePointFiveTimesTheSize) {
    Trigger("Meteor");
    EXPECT_EQ(popupText->text(), "! WARNING !");
    EXPECT_EQ(popupText->color, Color::red());
    EXPECT_EQ(popupPanel->transform().localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(popupAnimator->speed, 0.0f);
    // A repeat in the same frame must not disturb the blink: the text is empty at 0.6 s, back at
    // 0.9 s, and the panel is gone at 1.8 s.
    Trigger("Meteor");
    RunFor(0.6f);
    EXPECT_EQ(popupText->text(), "");
    RunFor(0.3f);
    EXPECT_EQ(popupText->text(), "! WARNING !");
    RunFor(0.9f);
    EXPECT_FALSE(popupPanel->activeSelf());
    EXPECT_EQ(popupPanel->transform().localScale(), Vector3::one());
    EXPECT_EQ(popupAnimator->speed, 1.0f);
    EXPECT_EQ(popupText->color, Color::red()) << "red until the next ordinary message";
    Trigger("PopupLongItem");
    EXPECT_EQ(popupText->color, Color::white());
}

TEST_F(PopupNotificationTest, AWarningDuringAnOrdinaryMessageIsCutShortByItsEnd) {
    Trigger("PopupFatItem");
    RunFor(0.5f);
    Trigger("Meteor");
    // At 1.0 s the fish message's run is over, while the warning is only 0.5 s old.
    RunFor(0.5f);
    EXPECT_FALSE(popupPanel->activeSelf());
    EXPECT_EQ(popupPanel->transform().localScale(), Vector3::one())
        << "reset to exactly 1, not to the old size";
    RunFor(0.5f);
    EXPECT_EQ(popupText->text(), "! WARNING !") << "the warning keeps switching the hidden text";
}

TEST_F(PopupNotificationTest, APausedMessageStaysUp) {
    Trigger("PopupFatItem");
    engine::Time::SetTimeScale(0.0f);
    RunFor(5.0f);
    EXPECT_TRUE(popupPanel->activeSelf());
}

}  // namespace
