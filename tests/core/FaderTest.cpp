// Screen fades.
#include <gtest/gtest.h>

#include "core/Fader.h"
#include "core/Initiate.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using icefloe::Fader;
using icefloe::Initiate;

// Runs fades on a small engine with two scenes and checks the cover, the flags and the scene
// changes frame by frame. The constructor registers scenes 0 and 1 and loads 0, so a move to scene
// 1 shows that a load took place. Tests start a fade through Initiate, then step frames while the
// static areWeFading is set. The overlay object is gone once the fade ends, so it is looked up
// again after stepping.
class FaderTest : public testing_support::GameTest {
  protected:
    FaderTest() {
        auto empty = std::function<void(engine::Scene&)>(
            [](engine::Scene& s) { GameObject::Create("object of " + std::to_string(s.buildIndex())); });
        engine().scenes().Register(0, "Menu", empty);
        engine().scenes().Register(1, "Level", empty);
        engine().LoadFirstScene(0);
    }
    Fader* CurrentFader() {
        GameObject* o = GameObject::Find("Fader");
        return o ? o->GetComponent<Fader>() : nullptr;
    }
    // Steps frames until the fade is over; returns the cover seen on each frame.
    std::vector<float> RunFade(int maxFrames = 600) {
        std::vector<float> alphas;
        // The cap ends the loop even if the fade never does, so the returned list alone does not
        // prove that the fade is over.
        for (int i = 0; i < maxFrames && Initiate::areWeFading; ++i) {
            Step();
            if (Fader* f = CurrentFader()) alphas.push_back(f->myCanvas->alpha);
        }
        return alphas;
    }
};

TEST_F(FaderTest, SceneFadeCoversLoadsUncoversAndCleansUp) {
    Initiate::Fade(1, Initiate::FadeColor, 5.0f);
    Fader* fader = CurrentFader();
    ASSERT_NE(fader, nullptr);
    EXPECT_TRUE(Initiate::areWeFading);
    EXPECT_EQ(fader->bg->color, Initiate::FadeColor);
    EXPECT_EQ(fader->bg->color.saturated(), engine::Color::white()) << "the game's fade colour draws white";
    // Stays -1 if no scene loads, which fails the frame check below.
    int loadedAtFrame = -1;
    engine().scenes().AddSceneLoaded(
        [&](engine::Scene&) { loadedAtFrame = static_cast<int>(engine::Time::frameCount()); });
    const auto alphas = RunFade();
    EXPECT_EQ(engine().scenes().GetActiveScene().buildIndex(), 1);
    EXPECT_FALSE(Initiate::areWeFading);
    EXPECT_EQ(GameObject::Find("Fader"), nullptr) << "the overlay is gone";
    // The cover rises to exactly 1 before the load, holds, and falls to exactly 0.
    const auto full = std::find(alphas.begin(), alphas.end(), 1.0f);
    ASSERT_NE(full, alphas.end());
    EXPECT_TRUE(std::is_sorted(alphas.begin(), full));
    EXPECT_EQ(alphas.back(), 0.0f);
    // A cover rising at 5 per second needs 1 / 5 = 0.2 s, which is 12 frames at sixty a second.
    EXPECT_GE(loadedAtFrame, 12) << "0.2 s of covering at speed 5 comes first";
    // Two ramps of about 12 frames leave fewer than 16 for the hold and the load.
    EXPECT_LT(alphas.size(), 40u);
}

TEST_F(FaderTest, OnlyOneFadeAtATimeAndANewOneIsAcceptedAfterwards) {
    Initiate::JustFade(1.0f, Initiate::FadeColor, 5.0f);
    // Refused while the first fade runs, and not queued either: scene 0 is still active after that
    // fade has ended.
    Initiate::Fade(1, Initiate::FadeColor, 5.0f);
    Step();
    EXPECT_EQ(engine::FindObjectsOfType<Fader>().size(), 1u);
    RunFade();
    EXPECT_EQ(engine().scenes().GetActiveScene().buildIndex(), 0) << "the scene fade was dropped";
    Initiate::JustFade(0.1f, Initiate::FadeColor, 5.0f);
    EXPECT_TRUE(Initiate::areWeFading);
}

TEST_F(FaderTest, PlainFadeHoldsUntilItsTimeFromTheStartOfTheFade) {
    struct Case {
        float time;
        float expectedUncoverStart;  // seconds after the fade began
    };
    // Uncovering starts at the later of the given time and the end of covering: 1.0 s holds the
    // full cover until 1.0, while 0.1 s has already passed when the cover fills at 0.2.
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.1f, 0.2f}}) {
        const float begin = engine::Time::timeSinceLevelLoad();
        Initiate::JustFade(c.time, Initiate::FadeColor, 5.0f);
        float uncoverAt = -1;
        for (int frame = 0; frame < 3600 && Initiate::areWeFading; ++frame) {
            Step();
            Fader* f = CurrentFader();
            if (f && f->isFadeIn && uncoverAt < 0) uncoverAt = engine::Time::timeSinceLevelLoad() - begin;
        }
        EXPECT_NEAR(uncoverAt, c.expectedUncoverStart, 0.02f) << c.time;
    }
}

TEST_F(FaderTest, AnySceneLoadWhileTheOverlayExistsStartsTheUncovering) {
    // Ten seconds keeps the fade from uncovering by itself before the load below.
    Initiate::JustFade(10.0f, Initiate::FadeColor, 5.0f);
    RunFor(0.5f);
    engine().scenes().LoadScene(1);  // not the fade's own load
    Step();
    ASSERT_NE(CurrentFader(), nullptr);
    EXPECT_TRUE(CurrentFader()->isFadeIn);
    RunFade();
    // The level clock restarts with the load, so this fails if the fade waits out its ten seconds.
    EXPECT_LT(engine::Time::timeSinceLevelLoad(), 0.5f);
}

TEST_F(FaderTest, NothingMovesWhileTheTimeScaleIsZero) {
    Initiate::Fade(1, Initiate::FadeColor, 5.0f);
    Step(3);
    const float alpha = CurrentFader()->alpha;
    engine::Time::SetTimeScale(0.0f);
    // Far more than the 12 frames that would otherwise fill the cover.
    Step(100);
    EXPECT_EQ(CurrentFader()->alpha, alpha);
    EXPECT_EQ(engine().scenes().GetActiveScene().buildIndex(), 0);
}

}  // namespace
