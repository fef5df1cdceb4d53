// The level director: difficulty steps, the new-best display, meteor announcements, the random check,
// the girl walrus's timeout and the hearts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/Animation.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "level/DifficultyController.h"
#include "level/LevelFixture.h"
#include "level/Timer.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using icefloe::DifficultyController;

// Drives DifficultyController with scored points, catches and passing time, and checks what it
// announces, plays and displays. DifficultyControllerTest builds a director with canvas, icebergs,
// turner and hearts; MeteorTest builds only a walrus, a director and a rock prefab, so that a
// launch can be measured. In both, Load creates the objects, Trigger raises the events the
// controller reacts to, and recorder keeps events and sounds with their times. Tests that loop
// over several cases replace game_ and clear recorder before they call Build again.
std::shared_ptr<engine::AnimatorController> States(std::initializer_list<const char*> names) {
    auto controller = std::make_shared<engine::AnimatorController>();
    for (const char* name : names) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = name;
        // The clips stay empty apart from their name, since the tests read only which state is
        // playing.
        controller->states[name] = clip;
    }
    // The resting state must be among the names passed in, and both callers in this file list it
    // first.
    controller->defaultState = "Idle";
    return controller;
}

// Holds the scene's objects by plain pointer. Build refills the pointers, and after game_.reset()
// the old ones must not be used until it has run again.
class DifficultyControllerTest : public level_testing::LevelTest {
  protected:
    // The default best of 999 is above every score reached in the tests that rely on it, so the
    // new-best display stays out of their way.
    void Build(int level, int highscore = 999) {
        // The lists grow by push_back, so without clearing them a second Build would hand the
        // director shown[0] and hidden[0] from the previous game.
        shown.clear();
        hidden.clear();
        Load(level, [&] {
            GameObject& director = GameObject::Create("LevelDirector");
            dc = &director.AddComponent<DifficultyController>();
            dc->highscore = highscore;
            GameObject& canvas = GameObject::Create("Canvas");
            best = &GameObject::Create("HighscoreTxt", &canvas).AddComponent<engine::Text>();
            best->SetText(": " + std::to_string(highscore));
            bestImage = &GameObject::Create("HighscoreImage", &canvas).AddComponent<engine::Image>();
            dc->highscoreTxt = best;
            dc->highscoreImage = bestImage;
            for (const char* name : {"Enable", "Enable2"}) {
                shown.push_back(&GameObject::Create(name, &canvas));
                // These start inactive while the hidden group below is left active, so a new best
                // has to flip both groups.
                shown.back()->SetActive(false);
            }
            for (const char* name : {"Disable", "Disable2"})
                hidden.push_back(&GameObject::Create(name, &canvas));
            dc->enable = shown[0];
            dc->enable2 = shown[1];
            dc->disable = hidden[0];
            dc->disable2 = hidden[1];
            // Gives each animated object two states, "Idle" and the one it is expected to play, so
            // a test can tell from the state name alone whether it was set off.
            auto animated = [](const char* name, const char* state) {
                GameObject& o = GameObject::Create(name);
                auto& a = o.AddComponent<engine::Animator>();
                a.controller = States({"Idle", state});
                return &a;
            };
            berg1 = animated("Berg1", "berg1Animation");
            berg2 = animated("Berg2", "berg2Animation");
            block = animated("Block", "railblockAnimation");
            dc->berg1 = &berg1->gameObject();
            dc->berg2 = &berg2->gameObject();
            dc->block = &block->gameObject();
            rotate = &GameObject::Create("Turner");
            dc->rotate = rotate;
            // Pointers to the member pointers, so that the loop can fill heart1 to heart3 by
            // index.
            engine::Image** hearts[] = {&heart1, &heart2, &heart3};
            for (int i = 0; i < 3; ++i) {
                // The alpha of 0.5 given below is neither the full 1 nor the faint 50/255 that the
                // heart test expects, so a heart whose alpha was not written would be noticed.
                GameObject& h = GameObject::Create("heart" + std::to_string(i + 1), &canvas);
                *hearts[i] = &h.AddComponent<engine::Image>();
                (*hearts[i])->color = Color{1, 0.2f, 0.4f, 0.5f};
                h.AddComponent<engine::Animator>().controller = States({"Idle", "Heart"});
            }
            dc->heart1 = heart1;
            dc->heart2 = heart2;
            dc->heart3 = heart3;
        });
    }
    void Point() { Trigger("IncreaseOnePoint"); }
    void Points(int n) {
        for (int i = 0; i < n; ++i) Point();
    }
    // Steps frame by frame, clearing the girl flag as a catch would, until `seconds` have passed.
    void RunCatching(float seconds) {
        // Sixty frames make a second, so 200 s become 12000 steps; rounding keeps a product just
        // under a whole number from losing a frame.
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) {
            Step();
            // While the flag is up no further girl is sent, so leaving it set would end the series
            // after the first one.
            dc->girl = false;
        }
    }
    static std::string State(const engine::Animator* a) { return a->currentState(); }

    DifficultyController* dc = nullptr;
    engine::Text* best = nullptr;
    engine::Image* bestImage = nullptr;
    std::vector<GameObject*> shown, hidden;
    engine::Animator *berg1 = nullptr, *berg2 = nullptr, *block = nullptr;
    GameObject* rotate = nullptr;
    engine::Image *heart1 = nullptr, *heart2 = nullptr, *heart3 = nullptr;
};

TEST_F(DifficultyControllerTest, StepsAndMeteorAnnouncementsByLevel) {
    // What one scored point should cause. In the rows, rotating marks a point at which the turner
    // is on; the loop below carries it over to the quiet points that follow.
    struct Row {
        std::vector<std::string> events;  // besides "IncreaseOnePoint"
        const char* block;
        const char* berg1;
        const char* berg2;
        bool rotating;
    };
    const Row quiet{{}, "Idle", "Idle", "Idle", false};
    const Row meteor{{"Meteor"}, "Idle", "Idle", "Idle", false};
    // Rows by level and point; every point not listed is quiet. The animators are put back to "Idle"
    // after each point, so a row shows only what that point played.
    const std::map<int, std::map<int, Row>> table = {
        {1,
         {{5, {{"diff1"}, "railblockAnimation", "Idle", "Idle", false}},
          {10, {{"diff2"}, "Idle", "berg1Animation", "berg2Animation", false}},
          {20, meteor},
          {25, meteor},
          {30, meteor}}},
        {3,
         {{5, {{"diff1"}, "railblockAnimation", "Idle", "Idle", false}},
          {10, {{"diff2"}, "Idle", "berg1Animation", "berg2Animation", false}},
          {20, meteor},
          {25, meteor},
          {30, meteor}}},
        {4,
         {{5, {{"diff1"}, "railblockAnimation", "berg1Animation", "berg2Animation", false}},
          {10, {{"diff2"}, "Idle", "Idle", "Idle", true}},
          {20, {{"Meteor"}, "Idle", "Idle", "Idle", true}},
          {25, {{"Meteor"}, "Idle", "Idle", "Idle", true}},
          {30, {{"Meteor"}, "Idle", "Idle", "Idle", true}}}},
    };
    for (int level : {1, 3, 4, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        game_.reset();
        game_ = std::make_unique<headless::HeadlessGame>();
        recorder.Clear();
        Build(level);
        bool rotating = false;
        for (int point = 1; point <= 30; ++point) {
            SCOPED_TRACE("point " + std::to_string(point));
            // Cleared before each point, so that the events and sounds compared below belong to
            // that point alone.
            recorder.Clear();
            Point();
            Row expected = quiet;
            // Has to be tested before the lookup, because the table has no entry for level 5 and
            // table.at(5) would throw.
            if (level == 5) {
                expected = meteor;  // a meteor with every point, and no steps
            } else if (auto rows = table.at(level); rows.count(point)) {
                expected = rows.at(point);
            }
            // Turning does not stop once it has begun. On level 4, point 11 is a quiet row with
            // rotating false, yet true is expected since point 10, so the running value replaces
            // the row's own.
            if (expected.rotating) rotating = true;
            expected.rotating = rotating;
            EXPECT_EQ(recorder.Names("event", {"IncreaseOnePoint"}), expected.events);
            EXPECT_EQ(State(block), expected.block);
            EXPECT_EQ(State(berg1), expected.berg1);
            EXPECT_EQ(State(berg2), expected.berg2);
            EXPECT_EQ(dc->rotating, expected.rotating);
            // The expected sound follows from the event: on level 4, point 10 brings diff2 and
            // "Crack", point 20 a meteor and "Warning", and point 11 neither.
            const bool step = expected.events == std::vector<std::string>{"diff1"} ||
                              expected.events == std::vector<std::string>{"diff2"};
            EXPECT_EQ(Effects(), step                      ? std::vector<std::string>{"Crack"}
                                 : expected.events.empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{"Warning"});
            for (auto* a : {block, berg1, berg2}) a->Play("Idle");
        }
        EXPECT_EQ(dc->score, 30);
    }
}

TEST_F(DifficultyControllerTest, TheTurnerTurnsAFixedAmountEveryFrameFromTheSecondStepOn) {
    Build(4);
    Points(9);
    // Ten frames at score 9 must leave the rotation untouched, as the turner starts with the tenth
    // point.
    Step(10);
    EXPECT_EQ(rotate->transform().localRotation(), engine::Quaternion::identity());
    Point();
    Step(100);
    // 100 frames of 0.05 degrees make 5. The tolerance is far below one frame's turn, so a single
    // frame too many or too few would fail.
    EXPECT_NEAR(rotate->transform().localEulerAngles().y, 5.0f, 1e-3f) << "0.05 degrees a frame";
}

TEST_F(DifficultyControllerTest, NewBestDisplayComesOnceTheScorePassesTheStoredBest) {
    const Color yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    // The last field counts the "FlagIsland" sounds of the whole case, so three points on a stored
    // best of 0 must still play it only once.
    struct Case {
        int highscore;
        int points;
        const char* text;
        bool shownNow;
        int flagIsland;
    };
    // With a stored best of 12, twelve points leave the ": 12" that Build wrote, and the
    // thirteenth turns it into ": 13" and switches the display.
    const Case cases[] = {
        {0, 1, ": 1", true, 1},      // no stored score: the very first point
        {0, 3, ": 3", true, 1},      // further points only update the text
        {12, 12, ": 12", false, 0},  // equal is not better
        {12, 13, ": 13", true, 1},  {12, 14, ": 14", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.highscore) + " / " + std::to_string(c.points));
        game_.reset();
        game_ = std::make_unique<headless::HeadlessGame>();
        recorder.Clear();
        Build(2, c.highscore);
        Points(c.points);
        EXPECT_EQ(best->text(), c.text);
        // Comparing the result of == with shownNow checks both directions: yellow after a new
        // best, and not yellow before it.
        EXPECT_EQ(best->color == yellow, c.shownNow);
        EXPECT_EQ(bestImage->color == yellow, c.shownNow);
        for (GameObject* o : shown) EXPECT_EQ(o->activeSelf(), c.shownNow);
        for (GameObject* o : hidden) EXPECT_EQ(o->activeSelf(), !c.shownNow);
        EXPECT_EQ(recorder.Count("sound", "FlagIsland"), c.flagIsland);
        EXPECT_EQ(dc->highscore, c.highscore) << "the stored best itself is not changed";
    }
}

TEST_F(DifficultyControllerTest, NoMeteorIsAnnouncedDuringTheMinigameButStepsAndTheBestStillCome) {
    // A best of 4 makes the fifth point both a difficulty step and a new best, so one point inside
    // the minigame covers the two.
    Build(1, 4);
    Points(4);
    dc->minig = true;
    recorder.Clear();
    Point();
    EXPECT_EQ(recorder.Names("event", {"IncreaseOnePoint"}), (std::vector<std::string>{"diff1"}));
    EXPECT_EQ(best->text(), ": 5");
    // 5 + 14 = 19, so the next point is the twentieth, which announces a meteor outside the
    // minigame.
    Points(14);
    recorder.Clear();
    Point();  // 20
    EXPECT_EQ(recorder.Count("event", "Meteor"), 0);
    dc->minig = false;
    // Of points 21 to 25 only the last is a meteor point. The recorder is not cleared here, so a
    // count of one also shows that the meteor withheld at 20 is not made up for.
    Points(5);  // 25
    EXPECT_EQ(recorder.Count("event", "Meteor"), 1);
}

TEST_F(DifficultyControllerTest, NoRandomCheckBeforeTheFirstPointNorMoreOftenThanEveryThreeSeconds) {
    Build(2);
    // Ten seconds would hold three checks if passing time alone were enough to start them.
    RunFor(10.0f);
    EXPECT_EQ(dc->lastCheck, 0.0f) << "no check before the first point";
    Points(3);
    Step();
    EXPECT_NEAR(dc->lastCheck, engine::Time::timeSinceLevelLoad(), 1e-6f) << "the first check comes at once";

    RunCatching(600.0f);
    const auto girls = recorder.Times("event", "SpawnRandomGirl");
    // One chance in six at each of about 200 checks.
    EXPECT_GT(girls.size(), 15u);
    // 200 checks at one in six give about 33 girls on average; the bounds are set wide on both
    // sides to leave room for chance.
    EXPECT_LT(girls.size(), 60u);
    for (size_t i = 1; i < girls.size(); ++i) {
        const float gap = girls[i] - girls[i - 1];
        EXPECT_GE(gap, 3.0f - 1e-3f);
        // A gap must be a whole number of three-second checks: 9.05 s gives 3.017, which is within
        // 0.06 of 3. The tolerance grows with the number of checks because each can add its own
        // frame rounding.
        const float checks = gap / 3.0f;
        EXPECT_NEAR(checks, std::round(checks), 0.02f * std::round(checks)) << "girls come only at checks";
    }
    EXPECT_EQ(recorder.Count("sound", "Whistle"), static_cast<int>(girls.size()));
}

TEST_F(DifficultyControllerTest, LowScoresThePauseAndTheMinigameSendNoGirl) {
    Build(1);
    Points(2);
    // About 66 checks fit in here, so at one chance in six a girl would almost surely appear if a
    // score of 2 allowed it.
    RunCatching(200.0f);
    EXPECT_EQ(recorder.Count("event", "SpawnRandomGirl"), 0) << "from score 3 on only";
    EXPECT_GT(dc->lastCheck, 190.0f) << "the checks still run";

    Point();
    // The score is now 3, which leaves the minigame as the only thing that holds the girls back.
    dc->minig = true;
    RunCatching(200.0f);
    EXPECT_EQ(recorder.Count("event", "SpawnRandomGirl"), 0);

    // Score and minigame would both allow a girl again, so the stopped clock has to be what
    // prevents one.
    dc->minig = false;
    engine::Time::SetTimeScale(0.0f);
    const float before = dc->lastCheck;
    RunCatching(60.0f);
    EXPECT_EQ(dc->lastCheck, before) << "level time stands still";
    EXPECT_EQ(recorder.Count("event", "SpawnRandomGirl"), 0);
}

TEST_F(DifficultyControllerTest, AGirlNotCaughtIsTakenAwayEveryFiveSecondsAndNoOtherComes) {
    Build(1);
    Points(3);
    float sent = -1;
    // Waits for the first girl for at most ten simulated minutes, some 200 checks, so running out
    // without one is very unlikely. The loop ends in the frame that sends her.
    for (int i = 0; i < 60 * 600 && sent < 0; ++i) {
        Step();
        // The time is taken in the very frame of the event, which is why it can be compared with
        // lastGirl for exact equality below.
        if (recorder.Count("event", "SpawnRandomGirl") == 1) sent = engine::Time::timeSinceLevelLoad();
    }
    ASSERT_GT(sent, 0.0f);
    EXPECT_TRUE(dc->girl);
    EXPECT_EQ(dc->lastGirl, sent);
    // Sixteen seconds hold the removals at 5, 10 and 15 s and end before a fourth at 20 s.
    RunFor(16.0f);
    const auto removed = recorder.Times("event", "RemoveGirl");
    ASSERT_EQ(removed.size(), 3u);
    for (size_t i = 0; i < removed.size(); ++i)
        EXPECT_NEAR(removed[i] - sent, 5.0f * static_cast<float>(i + 1), 0.05f);
    EXPECT_TRUE(dc->girl) << "only a catch clears the flag";
    // Plain RunFor leaves the flag up, unlike RunCatching, so the checks of these 100 s must all
    // pass without a second girl.
    RunFor(100.0f);
    EXPECT_EQ(recorder.Count("event", "SpawnRandomGirl"), 1);

    engine::Time::SetTimeScale(0.0f);
    const int count = recorder.Count("event", "RemoveGirl");
    RunFor(20.0f);
    EXPECT_EQ(recorder.Count("event", "RemoveGirl"), count) << "no timeout while paused";
}

TEST_F(DifficultyControllerTest,
       InTheLevelWithSceneIndexFiveTheRandomCheckThrowsMeteorsAndChecksAgainAtOnce) {
    Build(5);
    Point();
    int meteors = recorder.Count("event", "Meteor");
    ASSERT_EQ(meteors, 1);
    int random = 0;
    // Carries over from the previous frame whether it threw a random meteor. It is read before it
    // is updated at the end of the loop; the other order would test the throwing frame itself.
    bool recheckDue = false;
    for (int frame = 0; frame < 60 * 300; ++frame) {
        Step();
        const float now = engine::Time::timeSinceLevelLoad();
        // No point is scored inside the loop, so a rise in the count can only come from the random
        // check.
        const bool thrown = recorder.Count("event", "Meteor") > meteors;
        meteors = recorder.Count("event", "Meteor");
        if (recheckDue) {
            // The frame after a random meteor always checks: either nothing came (checked now) or
            // another meteor did.
            EXPECT_NEAR(dc->lastCheck, thrown ? now - 3.0f : now, 1e-4f);
        }
        if (thrown) {
            ++random;
            // Putting lastCheck three seconds back makes the interval count as already over: a
            // meteor thrown at 12 s leaves 9 s there.
            EXPECT_NEAR(dc->lastCheck, now - 3.0f, 1e-4f) << "the next check comes on the very next frame";
        }
        recheckDue = thrown;
    }
    EXPECT_GT(random, 5);
    EXPECT_EQ(recorder.Count("event", "SpawnRandomGirl"), 0);
    // meteors holds the total including the one from the scored point, so scored and random
    // announcements alike must have sounded one warning each.
    EXPECT_EQ(recorder.Count("sound", "Warning"), meteors);
}

TEST_F(DifficultyControllerTest, TheFirstTwoCatchesFillTheHeartsChangingOnlyTheirAlpha) {
    Build(1);
    const float faint = 50.0f / 255.0f;
    // Raised by hand, as no girl was sent in this test; the catch has to lower it again.
    dc->girl = true;
    Trigger("GirlGot");
    EXPECT_FALSE(dc->girl);
    EXPECT_EQ(dc->girls, 1);
    EXPECT_EQ(heart1->color, (Color{1, 0.2f, 0.4f, 1}));
    EXPECT_EQ(heart2->color, (Color{1, 0.2f, 0.4f, faint}));
    EXPECT_EQ(heart3->color, (Color{1, 0.2f, 0.4f, faint}));
    EXPECT_EQ(heart1->GetComponent<engine::Animator>()->currentState(), "Heart");
    EXPECT_EQ(heart2->GetComponent<engine::Animator>()->currentState(), "Idle");

    dc->girl = true;
    Trigger("GirlGot");
    EXPECT_FALSE(dc->girl);
    EXPECT_EQ(dc->girls, 2);
    EXPECT_EQ(heart2->color.a, 1.0f);
    EXPECT_EQ(heart3->color.a, faint);
    EXPECT_EQ(heart2->GetComponent<engine::Animator>()->currentState(), "Heart");
    EXPECT_EQ(heart3->GetComponent<engine::Animator>()->currentState(), "Idle");
}

// Meteors: real rocks, thrown with an impulse at where the walrus is heading.
class MeteorTest : public level_testing::LevelTest {
  protected:
    // Fixed here so that the impulse can be worked back from the velocity: a rock moving at 10 was
    // given an impulse of 20.
    static constexpr float RockMass = 2.0f;
    void Build(int level, Vector3 walrusVelocity) {
        // Rocks() later finds the thrown copies by the last part of this path, so the two names
        // have to be changed together.
        engine::Resources::Register("Prefabs/Test/TestRock", [](GameObject& o) {
            o.AddComponent<engine::Rigidbody>().SetMass(RockMass);
            o.AddComponent<engine::SphereCollider>().SetRadius(1.0f);
        });
        Load(level, [&] {
            // A walrus gliding without friction or gravity, so that its velocity at launch is known.
            walrus = &GameObject::Create("Walrus");
            walrus->transform().SetPosition({3.0f, 1.0f, -2.0f});
            auto& body = walrus->AddComponent<engine::Rigidbody>();
            body.SetUseGravity(false);
            body.SetVelocity(walrusVelocity);
            walrus->AddComponent<engine::SphereCollider>().SetRadius(1.0f);
            dc = &GameObject::Create("LevelDirector").AddComponent<DifficultyController>();
            dc->player = walrus;
            dc->rock = engine::Resources::Load("Prefabs/Test/TestRock");
            // Keeps the new-best display from being due, since this scene sets no text, image or
            // other canvas objects for it.
            dc->highscore = 999;
        });
    }
    // Steps until the next "Shake"; the launch happened in that frame.
    void RunToLaunch() {
        // Counts from the number so far, so it also works after earlier launches. It gives up
        // after 600 frames, or 10 s, and leaves it to the caller to notice that nothing was
        // launched.
        const int shakes = recorder.Count("event", "Shake");
        for (int i = 0; i < 60 * 10 && recorder.Count("event", "Shake") == shakes; ++i) Step();
    }
    std::vector<GameObject*> Rocks() const {
        std::vector<GameObject*> out;
        for (GameObject* o : engine::AllObjects())
            if (o->name() == "TestRock") out.push_back(o);
        return out;
    }
    GameObject* walrus = nullptr;
    DifficultyController* dc = nullptr;
};

TEST_F(MeteorTest, TheRockComesFromAboveTheWalrusTwoSecondsLaterAimedAtWhereItIsHeading) {
    struct Case {
        int level;
        Vector3 velocity;
        // height and spread are offsets from the walrus, multiplier turns the vector from rock to
        // aim point into the impulse, and the two leads are seconds of the walrus's travel.
        float height, spread, multiplier, leadMin, leadMax;
    };
    const Case cases[] = {
        {1, {0, 0, 0}, 100, 50, 15, 0.25f, 0.75f},
        {2, {4.3f, 0, 1.7f}, 100, 50, 15, 0.25f, 0.75f},
        {5, {-3.1f, 0, 2.6f}, 150, 75, 18, 0.75f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        game_.reset();
        game_ = std::make_unique<headless::HeadlessGame>();
        recorder.Clear();
        Build(c.level, c.velocity);
        engine::Physics::SetGravity({0, 0, 0});  // the rock flies straight, so its velocity is the impulse's
        if (c.level != 5) {
            // One event takes the score from 19 to 20, the first meteor point of the ordinary
            // levels, without the steps at 5 and 10; level 5 announces one with any point.
            dc->score = 19;
            Trigger("IncreaseOnePoint");
        } else {
            Trigger("IncreaseOnePoint");
        }
        ASSERT_EQ(recorder.Count("event", "Meteor"), 1);
        EXPECT_EQ(recorder.Count("sound", "Warning"), 1);
        ASSERT_TRUE(Rocks().empty()) << "nothing is thrown before the wait";
        RunToLaunch();
        const auto rocks = Rocks();
        ASSERT_EQ(rocks.size(), 1u);
        EXPECT_NEAR(recorder.Times("event", "Shake")[0] - recorder.Times("event", "Meteor")[0], 2.0f, 0.02f);

        // Measured from where the walrus is at the launch, not at the announcement.
        const Vector3 p = walrus->transform().position();
        // Must be read in the launch frame, where RunToLaunch stops, because further steps would
        // carry the rock away from its starting place.
        const Vector3 r = rocks[0]->transform().position();
        const Vector3 offset = r - p;
        EXPECT_NEAR(offset.y, c.height, 1e-3f);
        for (float o : {offset.x, offset.z}) {
            EXPECT_NEAR(o, std::round(o), 1e-3f) << "whole-number offsets";
            EXPECT_GE(o, -c.spread);
            // The upper end is excluded, as in a whole-number range: a spread of 50 allows -50 to
            // 49.
            EXPECT_LE(o, c.spread - 1);
        }
        // The impulse d changed the rock's velocity by d / mass; d / multiplier leads from the rock to the
        // aim point, which lies ahead of the walrus along its velocity.
        const Vector3 d = rocks[0]->GetComponent<engine::Rigidbody>()->velocity() * RockMass;
        // For a walrus at rest and a multiplier of 15, d is 15 * (p - r), so r + d / 15 - p comes
        // out as zero. For a moving one, what remains is the distance by which the aim leads.
        const Vector3 ahead = r + d / c.multiplier - p;
        if (c.velocity == Vector3::zero()) {
            EXPECT_LT(ahead.magnitude(), 1e-3f) << "aimed at the walrus itself";
        } else {
            // Distance over speed gives seconds. On level 2 the speed is about 4.62, so an aim
            // point 2.31 ahead is a lead of 0.5 s.
            const float lead = ahead.magnitude() / c.velocity.magnitude();
            EXPECT_GE(lead, c.leadMin - 1e-3f);
            EXPECT_LE(lead, c.leadMax + 1e-3f);
            // The dot product of two unit vectors is the cosine of their angle, so a value near 1
            // rules out an aim point behind or beside the walrus's path.
            EXPECT_GT(Vector3::Dot(ahead.normalized(), c.velocity.normalized()), 0.9999f);
        }
    }
}

TEST_F(MeteorTest, EachAnnouncementThrowsItsOwnRockAndThePauseHoldsThemBack) {
    Build(5, {});
    Trigger("IncreaseOnePoint");
    // Thirty frames put half a second between the first announcement and the other two, so the
    // pause catches waits of different ages.
    Step(30);
    Trigger("IncreaseOnePoint");
    Trigger("IncreaseOnePoint");
    engine::Time::SetTimeScale(0.0f);
    RunFor(5.0f);
    EXPECT_TRUE(Rocks().empty()) << "the 2 s wait stands still";
    engine::Time::SetTimeScale(1.0f);
    // Long enough for the two youngest waits, which had their full 2 s left when the pause began.
    RunFor(2.1f);
    EXPECT_EQ(Rocks().size(), 3u) << "several rocks in the air together";
    EXPECT_EQ(recorder.Count("event", "Shake"), 3);
}

TEST_F(MeteorTest, AMeteorAnnouncedBeforeTheMinigameStillFallsOnTheLevelWalrus) {
    Build(1, {});
    dc->score = 19;
    Trigger("IncreaseOnePoint");
    // Raised between announcement and launch: the minigame holds back new announcements, but not a
    // rock whose wait is already running.
    dc->minig = true;
    RunToLaunch();
    ASSERT_EQ(Rocks().size(), 1u);
    const Vector3 offset = Rocks()[0]->transform().position() - walrus->transform().position();
    EXPECT_NEAR(offset.y, 100.0f, 1e-3f);
}

}  // namespace
