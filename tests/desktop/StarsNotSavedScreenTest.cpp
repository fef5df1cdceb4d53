// The end screen in the real window when the stars it shows could not be saved: the message stands
// under the stars, whole and readable, with the screen's checks passing, at a desktop size and at a
// phone's.
#include <gtest/gtest.h>

#include <filesystem>

#include "ScreenFixture.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Names.h"
#include "engine/Engine.h"
#include "engine/Scene.h"

namespace {

class StarsNotSavedScreenTest : public desktop_testing::GameWindowTest,
                                public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(StarsNotSavedScreenTest, TheMessageStandsUnderTheStars) {
    const auto [width, height] = GetParam();
    Open(width, height, R"({"ints": {"FirstRun": 1}})", 1);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(FramesUntil([] { return Active(icefloe::names::PauseBtn); }, 200, 1.0f / 20));
    // The settings file turns into something that cannot be read (another program's doing).
    const std::string settings = dir_.file("data") + "/settings.json";
    std::filesystem::remove(settings);
    std::filesystem::create_directory(settings);
    for (int point = 0; point < 20; ++point)
        icefloe::EventManager::TriggerEvent(icefloe::events::IncreaseOnePoint);
    Frames(5);
    icefloe::EventManager::TriggerEvent(icefloe::events::TimeOver);
    Frames(180);
    ASSERT_TRUE(Active(icefloe::names::StarsNotSavedTxt));
    const desktop::DrawnWidget* line = Drawn(icefloe::names::StarsNotSavedTxt);
    ASSERT_NE(line, nullptr);
    const desktop::DrawnWidget* star = Drawn("Star2");
    ASSERT_NE(star, nullptr);
    EXPECT_GT(line->rect.y, star->rect.y + star->rect.height * 0.5f) << "under the stars";
    CheckScreen("end-screen-stars-not-saved");

    std::filesystem::remove(settings);
    Frames(240);
    EXPECT_FALSE(Active(icefloe::names::StarsNotSavedTxt)) << "saved on a retry";
}

INSTANTIATE_TEST_SUITE_P(Sizes, StarsNotSavedScreenTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{844, 390}), [](const auto& size) {
                             return std::to_string(size.param.first) + "x" +
                                    std::to_string(size.param.second);
                         });

}  // namespace
