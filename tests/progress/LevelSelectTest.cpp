// The level selection: menu stars, star total, locks, the carousels, and opening on the selection.
#include <gtest/gtest.h>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "progress/LockController.h"
#include "progress/MenuSelectionController.h"
#include "progress/MenuSlider.h"
#include "progress/MenuSliderVertical.h"
#include "progress/StarControlMenu.h"
#include "progress/StarCounter.h"
#include "progress/Stars.h"
#include "shell/LoadingService.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Settings;

// Tests the level selection against star counts kept in Settings under one key for each level.
// Stars writes those counts and Screen makes a hidden parent. A test hangs its components below
// that parent, fills in their fields and then activates it, which is when they read the settings.
// The order counts: whatever is stored or assigned after the activation is not part of that first
// computation.
class LevelSelectTest : public testing_support::GameTest {
  protected:
    // The position in the list is the level: {3, 1} stores 3 for level 1 and 1 for level 2. Levels
    // beyond the list keep what they had.
    void Stars(std::initializer_list<int> counts) {
        int level = 1;
        for (int c : counts) Settings::SetInt("Level" + std::to_string(level++) + "Stars", c);
    }
    // An inactive screen, as in the menu: the components compute when it is shown.
    GameObject& Screen() {
        GameObject& s = GameObject::Create("LevelSelection");
        s.SetActive(false);
        return s;
    }
};

TEST_F(LevelSelectTest, StarsTotalAndLocksFollowTheStoredCounts) {
    Stars({3, 1, 0, 0, 0});
    GameObject& screen = Screen();
    auto& counter = GameObject::Create("StarCounter", &screen)
                        .AddComponent<engine::Text>()
                        .gameObject()
                        .AddComponent<icefloe::StarCounter>();
    icefloe::LockController* locks[5];
    engine::Button* buttons[5];
    // With the total of 5 used below, the targets 0, 2 and 4 are reached and 6 and 9 are not, so
    // three levels open and two stay locked.
    const int targets[] = {0, 2, 4, 6, 9};
    for (int i = 0; i < 5; ++i) {
        buttons[i] = &GameObject::Create("Level" + std::to_string(i + 1) + "Btn", &screen)
                          .AddComponent<engine::Button>();
        // Starts disabled so that an enabled button at the end can only be the work of its lock.
        buttons[i]->SetInteractable(false);
        locks[i] = &GameObject::Create("Lock", &screen).AddComponent<icefloe::LockController>();
        locks[i]->button = buttons[i];
        locks[i]->target = targets[i];
    }
    GameObject& row = GameObject::Create("Level1Stars", &screen);
    auto& menuStars = row.AddComponent<icefloe::StarControlMenu>();
    // The level field picks the stored count, not the object's name: this row shows the 2 stars of
    // level 2.
    menuStars.level = 2;
    engine::Image* slots[3];
    for (int i = 0; i < 3; ++i) {
        GameObject& slot = GameObject::Create("Slot", &row);
        slots[i] = &slot.AddComponent<engine::Image>();
        // The star is a child of its slot because the two change separately: an earned star is
        // activated, while the tint goes to the slot's image around it.
        GameObject& star = GameObject::Create("Star", &slot);
        (i == 0   ? menuStars.star1
         : i == 1 ? menuStars.star2
                  : menuStars.star3) = &star.AddComponent<engine::Image>();
        star.SetActive(false);
    }
    Settings::SetInt("Level2Stars", 2);
    Stars({3, 2, 0, 0, 0});  // total 5 now
    // The counts were replaced while the screen was still hidden. A total of 5 (3 + 2) instead of
    // the earlier 4 (3 + 1) proves that they are read at activation and not when the components
    // are added.
    screen.SetActive(true);
    EXPECT_EQ(counter.GetComponent<engine::Text>()->text(), "5");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons[i]->interactable(), i < 3) << "level " << i + 1;
        EXPECT_EQ(locks[i]->gameObject().activeSelf(), i >= 3) << "level " << i + 1;
    }
    EXPECT_TRUE(menuStars.star2->gameObject().activeSelf());
    EXPECT_FALSE(menuStars.star3->gameObject().activeSelf());
    EXPECT_EQ(slots[1]->color, icefloe::StarTint);
    EXPECT_NE(slots[2]->color, icefloe::StarTint);
    // Shown again, the totals are computed afresh (reset when hidden), not added up.
    screen.SetActive(false);
    screen.SetActive(true);
    EXPECT_EQ(counter.GetComponent<engine::Text>()->text(), "5");
}

class CarouselTest : public LevelSelectTest {
  protected:
    // Builds a strip of five levels with 3 + 1 = 4 stars stored. The screen is activated last, so
    // the slider starts with all its references and the counts in place. A step of 1000 units at
    // 4000 units a second takes a quarter of a second, about 15 frames.
    CarouselTest() {
        loading = &GameObject::Create("Loading").AddComponent<icefloe::LoadingService>();
        GameObject& screen = Screen();
        GameObject& strip = GameObject::Create("Strip", &screen);
        strip.transform().SetLocalPosition({0, 1000, 0});
        slider = &strip.AddComponent<icefloe::MenuSliderVertical>();
        slider->elements = 5;
        slider->moveAmount = 4000;
        slider->loadingService = loading;
        slider->counter = &GameObject::Create("Counter", &screen).AddComponent<engine::Text>();
        slider->play = &GameObject::Create("PlayBtn", &screen).AddComponent<engine::Button>();
        Stars({3, 1, 0, 0, 0});
        screen.SetActive(true);
    }
    float Y() const { return slider->transform().localPosition().y; }
    void Settle() {
        // The limit of 100 frames lets a step that never ends fail the checks that follow instead
        // of hanging the test.
        for (int i = 0; i < 100 && slider->move != 0.0f; ++i) Step();
    }
    icefloe::LoadingService* loading;
    icefloe::MenuSliderVertical* slider;
};

TEST_F(CarouselTest, StepsThroughTheLevelsAndWrapsAtBothEnds) {
    EXPECT_EQ(loading->sceneIndex, 1);
    // The counter, the scene index and the play button change at once, before any frame has moved
    // the strip. Only element and the position wait for the end of the step.
    slider->setMove(1000);  // back from level 1
    EXPECT_EQ(slider->counter->text(), "5/5");
    EXPECT_EQ(loading->sceneIndex, 5);
    EXPECT_FALSE(slider->play->interactable()) << "total 4, level 5 needs 9";
    slider->setMove(-1000);
    EXPECT_EQ(slider->counter->text(), "5/5") << "ignored during a step";
    Settle();
    EXPECT_EQ(slider->element, 4);
    // The resting place is 1000 * (element + 1), so element 4 lies at 5000. Wrapping has to land
    // on that place too, or the error would carry into later steps.
    EXPECT_FLOAT_EQ(Y(), 5000);
    slider->setMove(-1000);  // forward from level 5
    EXPECT_EQ(slider->counter->text(), "1/5");
    EXPECT_TRUE(slider->play->interactable());
    Settle();
    EXPECT_EQ(slider->element, 0);
    EXPECT_FLOAT_EQ(Y(), 1000);
    // The total of 4 is enough for level 3 but not for level 4, so the play button goes off on the
    // last round.
    for (int n = 2; n <= 4; ++n) {
        slider->setMove(-1000);
        Settle();
        EXPECT_EQ(loading->sceneIndex, n);
        EXPECT_EQ(slider->play->interactable(), n <= 3) << n;
        EXPECT_NEAR(Y(), 1000.0f * static_cast<float>(n), 0.01f);
    }
}

TEST_F(CarouselTest, AStepEndingExactlyOnZeroEndsThatFrameAndShortTargetsStopTheStep) {
    slider->moveAmount = 60000;  // 1000 units in exactly one frame of 1/60 s
    slider->setMove(-1000);
    Step();
    EXPECT_EQ(slider->move, 0.0f);
    EXPECT_FLOAT_EQ(Y(), 2000);
    // Two entries cover the indexes 0 and 1, while the step below goes to index 2. The counter and
    // the scene index have already moved on to 3 by then, but no movement is left over.
    slider->target = {0, 2};
    slider->setMove(-1000);  // level 3 has no target
    EXPECT_EQ(slider->counter->text(), "3/5");
    EXPECT_EQ(loading->sceneIndex, 3);
    EXPECT_EQ(slider->move, 0.0f);
}

TEST_F(LevelSelectTest, TheHorizontalCarouselMovesTheOtherWay) {
    GameObject& strip = GameObject::Create("Strip");
    // The horizontal strip rests at -2000 * (element + 1), so the last of three elements lies at
    // -6000. A positive move is the next element here, whereas the vertical strip goes forward
    // with a negative one.
    strip.transform().SetLocalPosition({-2000, 0, 0});
    auto& h = strip.AddComponent<icefloe::MenuSlider>();
    h.elements = 3;
    h.moveAmount = 10000;
    h.counter = &GameObject::Create("Counter").AddComponent<engine::Text>();
    h.setMove(-2000);  // previous: wraps to the last
    EXPECT_EQ(h.counter->text(), "3/3");
    RunFor(1.0f);
    EXPECT_EQ(h.element, 2);
    EXPECT_FLOAT_EQ(strip.transform().localPosition().x, -6000);
    h.setMove(2000);
    RunFor(1.0f);
    EXPECT_EQ(h.element, 0);
    EXPECT_FLOAT_EQ(strip.transform().localPosition().x, -2000);
}

TEST_F(LevelSelectTest, TheMenuOpensOnTheSelectionOnceWhenAsked) {
    // Each round builds its own objects, and the controller works through the pointers it is
    // given, so the same names from the first round do no harm.
    for (int asked : {1, 0}) {
        Settings::SetInt("LevelSelect", asked);
        GameObject& mainMenu = GameObject::Create("MainMenu");
        GameObject& selection = GameObject::Create("LevelSelection");
        GameObject& sub = GameObject::Create("Sub");
        selection.SetActive(false);
        auto& c = mainMenu.AddComponent<icefloe::MenuSelectionController>();
        c.selection = &selection;
        c.sub = &sub;
        Step();
        EXPECT_EQ(selection.activeSelf(), asked == 1);
        EXPECT_EQ(mainMenu.activeSelf(), asked == 0);
        EXPECT_EQ(sub.activeSelf(), asked == 0);
        // The default of -1 tells a stored 0 from a missing key: the request must be written back
        // as 0, or the menu would open on the selection again.
        EXPECT_EQ(Settings::GetInt("LevelSelect", -1), 0);
    }
}

}  // namespace

namespace {

// Star counts from a settings file a player edited: anything but a whole number from 0 to 3 counts as 0
// for its level (and is logged), so it neither opens every level nor overflows the total.
TEST(StarCountsTest, OnlyCountsFromZeroToThreeCount) {
    // Each value goes into the file as raw JSON, so true is a boolean and the quoted 3 is a
    // string. The file has to be written before the game is created with that folder. Level 1
    // counts as 0 and levels 4 and 5 are absent, which leaves 0 + 3 + 2 = 5.
    for (const std::string value : {"1e9", "99999999999", "true", "2147483647", "-1", "4", "2.5", "\"3\""}) {
        SCOPED_TRACE(value);
        testing_support::TempDir dir;
        ASSERT_TRUE(engine::files::WriteAtomic(
            dir.file("settings.json"),
            "{\"ints\": {\"Level1Stars\": " + value + ", \"Level2Stars\": 3, \"Level3Stars\": 2}}"));
        testing_support::LogCapture log;
        headless::HeadlessGame::Options options;
        options.dataDir = dir.path();
        headless::HeadlessGame game(options);
        EXPECT_EQ(icefloe::StarsOf(1), 0);
        EXPECT_EQ(icefloe::StarTotal(5), 5);
        EXPECT_TRUE(log.Contains("Level1Stars"));
    }
}

}  // namespace
