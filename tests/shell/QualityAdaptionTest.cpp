// Quality adaption by the measured frame rate.
#include <gtest/gtest.h>

#include <limits>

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
        adaption = &engine::GameObject::Create("QualityAdaption").AddComponent<icefloe::QualityAdaption>();
        ref = adaption;
        Step(1, 1.0f / 30.0f);  // starts it; the frame counts into the first interval (30 fps: stable)
    }
    // One interval of 10 s of game time at a steady frame rate.
    void Interval(float fps) { RunFor(10.0f, 1.0f / fps); }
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

TEST_F(QualityAdaptionTest, APausedFrameMakesTheMeanInfiniteThenNotANumber) {
    adaption->UpdateCumulativeAverageFPS(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isinf(adaption->currentAverageFps));
    adaption->UpdateCumulativeAverageFPS(30);
    EXPECT_TRUE(std::isnan(adaption->currentAverageFps));
    // An interval with a pause in it ends not a number, and counts as stable.
    RunFor(5.0f);
    engine::Time::SetTimeScale(0.0f);
    Step(3);
    engine::Time::SetTimeScale(1.0f);
    RunFor(5.1f);
    EXPECT_EQ(adaption->stability, 1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

}  // namespace
