// Whether the data folder's changes are kept, as the platform tells it: at once without a keeper (the
// desktop, headless), when the copy ends with one (a web page).
#include <gtest/gtest.h>

#include <memory>

#include "engine/DataFolder.h"
#include "engine/Files.h"
#include "support/FakeKeeper.h"
#include "support/Fixture.h"

namespace {

using engine::DataFolder;
using testing_support::FakeKeeper;

TEST(DataFolderTest, WithoutAKeeperEveryChangeIsKeptAtOnce) {
    testing_support::TempDir data;
    headless::HeadlessGame::Options options;
    options.dataDir = data.path();
    headless::HeadlessGame game(options);
    EXPECT_TRUE(DataFolder::Persistent());
    const auto answer = DataFolder::AskKept();
    ASSERT_TRUE(answer->known());
    EXPECT_TRUE(*answer->kept);
}

TEST(DataFolderTest, AnAnswerWaitsForTheCopyThatHoldsTheChange) {
    testing_support::TempDir data, kept;
    FakeKeeper keeper(data.path(), kept.path());
    headless::HeadlessGame::Options options;
    options.dataDir = data.path();
    options.keeper = &keeper;
    auto game = std::make_unique<headless::HeadlessGame>(options);
    EXPECT_TRUE(DataFolder::Persistent());

    ASSERT_TRUE(engine::files::WriteAtomic(data.file("a"), "1"));
    const auto first = DataFolder::AskKept();
    game->Step(3);
    EXPECT_FALSE(first->known()) << "frames pass while the copy runs";
    keeper.EndCopy(false);
    ASSERT_TRUE(first->known());
    EXPECT_FALSE(*first->kept);
    EXPECT_FALSE(engine::files::Exists(kept.file("a")));

    // Each question hears the copy after it, not an earlier one.
    const auto second = DataFolder::AskKept();
    EXPECT_FALSE(second->known());
    keeper.EndCopy(true);
    EXPECT_TRUE(*second->kept);
    EXPECT_FALSE(*first->kept);
    EXPECT_EQ(engine::files::Read(kept.file("a")), "1");

    // An answer that comes after the game has gone reaches nothing that is gone.
    const auto late = DataFolder::AskKept();
    game.reset();
    keeper.EndCopy(true);
    EXPECT_TRUE(*late->kept);
}

TEST(DataFolderTest, APlatformThatKeepsNothingSaysSoAtOnce) {
    testing_support::TempDir data, kept;
    FakeKeeper keeper(data.path(), kept.path(), false);
    headless::HeadlessGame::Options options;
    options.dataDir = data.path();
    options.keeper = &keeper;
    headless::HeadlessGame game(options);
    EXPECT_FALSE(DataFolder::Persistent());
    const auto answer = DataFolder::AskKept();
    ASSERT_TRUE(answer->known());
    EXPECT_FALSE(*answer->kept);
}

}  // namespace
