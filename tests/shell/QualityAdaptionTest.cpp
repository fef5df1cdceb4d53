// Quality adaption by the frame rate measured in play.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "content/Game.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Initiate.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "shell/QualityAdaption.h"
#include "support/Fixture.h"

namespace {

using engine::QualitySettings;
using engine::Settings;

class QualityAdaptionTest : public testing_support::GameTest {
  protected:
    QualityAdaptionTest() {
        QualitySettings::SetQualityLevel(2);
        engine::GameObject::Create("EventManager").AddComponent<icefloe::EventManager>();
        countdown = &engine::GameObject::Create("CountDown");
        countdown->SetActive(false);
        adaption = &engine::GameObject::Create("QualityAdaption").AddComponent<icefloe::QualityAdaption>();
        adaption->StartCountdown = countdown;
        ref = adaption;
        Step(1, 1.0f / 30.0f);  // starts it; the frame counts into the first interval (30 fps: stable)
    }
    ~QualityAdaptionTest() override { icefloe::Initiate::areWeFading = false; }
    // One interval of 10 s of play at a steady frame rate.
    void Interval(float fps) { RunFor(10.0f, 1.0f / fps); }
    engine::GameObject* countdown;
    icefloe::QualityAdaption* adaption;
    engine::Ref<icefloe::QualityAdaption> ref;
};

TEST_F(QualityAdaptionTest, AsksFor60FramesAndSwitchesTheSeaOffAtStart) {
    Settings::SetInt("ActiveSea", 1);
    engine::GameObject::Create("Another").AddComponent<icefloe::QualityAdaption>();
    Step();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(Settings::GetInt("ActiveSea", -1), 0);
}

TEST_F(QualityAdaptionTest, FourStableIntervalsEndTheAdaptionWithoutAChange) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(ref) << i;
        Interval(i % 2 ? 25.0f : 40.0f);  // both thresholds count as stable
    }
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

TEST_F(QualityAdaptionTest, DownUpDownEndsAtTheSecondStepDown) {
    Interval(20);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(adaption->flickering, 1);
    Interval(60);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Settings::GetInt("ActiveSea"), 1);
    EXPECT_EQ(adaption->flickering, 2);
    EXPECT_TRUE(ref);
    Interval(20);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(Settings::GetInt("ActiveSea"), 0);
}

TEST_F(QualityAdaptionTest, PausedFramesAreSkipped) {
    // Half an interval of slow play, a long pause (the time scale at 0, as the pause menu and the
    // start's freeze set it), then the other half: the mean is the slow play's, and the interval ends
    // after 10 s of play, not of frames.
    RunFor(5.0f, 1.0f / 20.0f);
    engine::Time::SetTimeScale(0.0f);
    Step(600, 1.0f / 100.0f);
    EXPECT_FALSE(adaption->Playing());
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "the pause does not end the interval";
    RunFor(4.8f, 1.0f / 20.0f);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_NEAR(adaption->currentAverageFps, 20.3f, 0.5f) << "the mean stays a number";
    RunFor(0.3f, 1.0f / 20.0f);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1) << "the slow play steps down";
    EXPECT_EQ(adaption->stability, -1);
}

// Uneven frames, one short and one long in turn (as a browser shows them, in one refresh or in
// several): 32 frames a second, though their rates average 50.
TEST_F(QualityAdaptionTest, TheMeanIsTheFramesShownASecond) {
    for (int i = 0; i < 170; ++i) {
        Step(1, 1.0f / 80.0f);
        Step(1, 1.0f / 20.0f);
    }
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(adaption->stability, 1);
}

// The end screen draws no 3D scene behind its opaque panel: its fast frames must not raise the
// quality that the next level starts at.
TEST_F(QualityAdaptionTest, TheEndScreenIsNotMeasured) {
    for (const icefloe::EventName& end : {icefloe::events::TimeOver, icefloe::events::Death}) {
        SCOPED_TRACE(end.c_str());
        QualitySettings::SetQualityLevel(1);
        auto& fresh = engine::GameObject::Create("QualityAdaption").AddComponent<icefloe::QualityAdaption>();
        Step();
        RunFor(5.0f, 1.0f / 30.0f);
        icefloe::EventManager::TriggerEvent(end);
        RunFor(60.0f, 1.0f / 120.0f);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
        EXPECT_EQ(fresh.stability, 0);
        EXPECT_FALSE(fresh.Playing());
        engine::Destroy(&fresh.gameObject());
        Step();
    }
}

TEST_F(QualityAdaptionTest, TheStartCountdownAndFadesAreNotMeasured) {
    const struct {
        const char* what;
        void (*hold)(engine::GameObject& countdown, bool on);
    } holds[] = {
        {"the start countdown", [](engine::GameObject& c, bool on) { c.SetActive(on); }},
        {"a fade", [](engine::GameObject&, bool on) { icefloe::Initiate::areWeFading = on; }},
    };
    int stable = adaption->stability;
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        h.hold(*countdown, true);
        RunFor(30.0f, 1.0f / 120.0f);
        EXPECT_FALSE(adaption->Playing());
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
        h.hold(*countdown, false);
        RunFor(10.2f, 1.0f / 30.0f);
        EXPECT_EQ(adaption->stability, ++stable) << "only the play after it counts, and it is stable";
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    }
}

TEST_F(QualityAdaptionTest, ThePresetReachedIsRememberedAndTheNextStartBeginsThere) {
    EXPECT_FALSE(Settings::HasKey("QualityLevel")) << "nothing before the first step";
    icefloe::QualityAdaption::RestorePreset();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "without a stored preset, Medium";
    Interval(20);
    EXPECT_EQ(Settings::GetInt("QualityLevel", -1), 1);
    Interval(15);
    EXPECT_EQ(Settings::GetInt("QualityLevel", -1), 0);
    QualitySettings::SetQualityLevel(4);
    icefloe::QualityAdaption::RestorePreset();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(QualityAdaptionTest, APresetHeldFromTheCommandLineIsNotRemembered) {
    QualitySettings::Pin(3);
    Interval(20);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_FALSE(Settings::HasKey("QualityLevel"));
    QualitySettings::Pin(-1);
}

}  // namespace

// A real level: its start countdown and its end screen are not play. Slow frames in play step the
// quality down; the end screen's fast frames after the real time over raise nothing.
class QualityAdaptionLevelTest : public testing_support::GameTest {
  protected:
    static headless::HeadlessGame::Options Packaged() {
        headless::HeadlessGame::Options o;
        o.assetsDir = ICEFLOE_BINARY_DIR "/share/icefloe";
        return o;
    }
    QualityAdaptionLevelTest() : GameTest(Packaged()) {}
};

TEST_F(QualityAdaptionLevelTest, OnlyTheLevelsPlayIsMeasured) {
    QualitySettings::SetQualityLevel(2);
    content::RegisterGame();
    engine().LoadFirstScene(1);
    Step();
    auto* adaption = engine::FindObjectOfType<icefloe::QualityAdaption>();
    ASSERT_NE(adaption, nullptr);
    const auto countdownUp = [] {
        const engine::GameObject* c = engine::GameObject::Find("CountDown");
        return c && c->activeInHierarchy();
    };
    ASSERT_TRUE(countdownUp());
    ASSERT_TRUE(StepUntil([&] { return !countdownUp(); }, 400, 1.0f / 10.0f));
    EXPECT_LT(adaption->playedTime(), 0.2) << "the start's freeze and countdown are not play";
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);

    RunFor(10.2f, 1.0f / 20.0f);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1) << "slow play steps down";
    const auto over = [] {
        const engine::GameObject* p = engine::GameObject::Find("GameOverPanel");
        return p && p->activeInHierarchy();
    };
    ASSERT_TRUE(StepUntil(over, 2400, 1.0f / 30.0f)) << "the countdown runs out";
    RunFor(60.0f, 1.0f / 120.0f);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1) << "the end screen's fast frames raise nothing";
    EXPECT_EQ(Settings::GetInt("QualityLevel", -1), 1);
}

// The stored preset from a settings file, as the game reads it at its start: one outside the list of
// presets is named in the log and the game starts at Medium.
TEST_F(QualityAdaptionLevelTest, AStoredPresetOutsideTheListStartsAtMedium) {
    const struct {
        const char* stored;
        int expected;
    } cases[] = {{"0", 0}, {"4", 4}, {"9", 2}, {"-3", 2}, {"2.5", 2}, {"\"High\"", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        testing_support::TempDir data;
        std::ofstream(data.file("settings.json")) << R"({"ints": {"QualityLevel": )" << c.stored << "}}";
        headless::HeadlessGame::Options options = Packaged();
        options.dataDir = data.path();
        testing_support::LogCapture log;
        game_.reset();
        game_ = std::make_unique<headless::HeadlessGame>(options);
        content::RegisterGame();
        QualitySettings::SetQualityLevel(2);
        content::StartGame(engine(), 0);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.expected);
        if (c.expected == 2) {
            EXPECT_TRUE(log.Contains("QualityLevel"));
        }
        game_.reset();
    }
}

namespace {

// A preset the player holds: no adaption at all, and the sea moves as that preset allows.
TEST(QualityAdaptionHeldTest, AHeldPresetIsNotAdaptedAndTheSeaFollowsIt) {
    for (const auto& [preset, sea] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 1}, std::pair{4, 1}}) {
        SCOPED_TRACE(preset);
        headless::HeadlessGame game;
        engine::GameObject::Create("EventManager").AddComponent<icefloe::EventManager>();
        QualitySettings::Pin(preset);
        Settings::SetInt("ActiveSea", 1 - sea);
        engine::Ref<icefloe::QualityAdaption> adaption =
            &engine::GameObject::Create("QualityAdaption").AddComponent<icefloe::QualityAdaption>();
        game.Step(2);
        EXPECT_FALSE(adaption) << "removed at its start";
        EXPECT_EQ(Settings::GetInt("ActiveSea", -1), sea);
        game.RunFor(12.0f, 1.0f / 10.0f);  // a slow device: nothing steps down
        EXPECT_EQ(QualitySettings::GetQualityLevel(), preset);
    }
}

}  // namespace
