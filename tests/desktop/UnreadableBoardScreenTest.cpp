// The real window with the score database locked by another connection: the menu's boards say they
// cannot be read, and a level's best reads ": ?" with no "New best" after a point. The screens pass
// their checks at a desktop size and at a phone's.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Names.h"
#include "engine/Configuration.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "scores/Database.h"

namespace {

// A missing object and an object without a text component both give "(none)", so a misspelt name
// fails the comparison instead of dereferencing null.
std::string TextOf(const std::string& name) {
    const engine::GameObject* o = engine::GameObject::Find(name);
    const engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "(none)";
}

class UnreadableBoardScreenTest : public desktop_testing::GameWindowTest,
                                  public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(UnreadableBoardScreenTest, TheBoardsSaySoAndNoPointIsANewBest) {
    const auto [width, height] = GetParam();
    Open(width, height, R"({"ints": {"FirstRun": 1}})", 0);
    // A skip or fatal failure inside Open returns only from Open, so the test has to stop here
    // itself before it touches a window that may not be there.
    if (IsSkipped() || HasFatalFailure()) return;
    Frames(10);
    std::string error;
    // The second connection needs the same key as the game's, which is read from the configuration
    // in the build tree.
    const auto config =
        engine::Configuration::Load(std::string(ICEFLOE_BINARY_DIR) + "/share/icefloe/icefloe.conf", error);
    ASSERT_TRUE(config && config->Get("database_key")) << error;
    auto other =
        icefloe::DatabaseConnection::Open(dir_.file("data") + "/SHS.db", *config->Get("database_key"));
    // SQLite takes the exclusive lock at once rather than at the first write. It is held across
    // both screens until the ROLLBACK at the end, so the menu and the level meet the same locked
    // database.
    other->Execute("BEGIN EXCLUSIVE");

    Click(icefloe::names::ScoresBtn);
    Frames(10);
    ASSERT_TRUE(Active(icefloe::names::Scoreboards));
    EXPECT_EQ(TextOf("HighScoreTxt1"), "The scores cannot be read now");
    CheckScreen("scoreboards-unreadable");

    engine().scenes().LoadScene(1);
    ASSERT_TRUE(FramesUntil([] { return Active(icefloe::names::PauseBtn); }, 300, 1.0f / 20));
    icefloe::EventManager::TriggerEvent(icefloe::events::IncreaseOnePoint);
    Frames(10);
    // With an empty board a first point would be a best; an unknown best must not be taken for
    // zero, so the label stays hidden.
    EXPECT_EQ(TextOf("HighscoreTxt"), ": ?");
    EXPECT_FALSE(Active("NewBestLabel"));
    CheckScreen("level-best-unknown");
    other->Execute("ROLLBACK");
}

INSTANTIATE_TEST_SUITE_P(Sizes, UnreadableBoardScreenTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{844, 390}), [](const auto& size) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "1280x720" and "844x390".
                             return std::to_string(size.param.first) + "x" +
                                    std::to_string(size.param.second);
                         });

}  // namespace
