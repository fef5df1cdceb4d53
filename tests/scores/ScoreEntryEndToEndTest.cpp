// End to end on the real game: the menu opens the packaged database, a level ends, a name is typed
// and saved with the script commands of icefloe-sim, and its trace shows the stored row on the board.
#include <gtest/gtest.h>

#include <sstream>

#include "ScoreFixture.h"
#include "app/sim/SimRunner.h"
#include "content/Game.h"
#include "core/Names.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreQueries.h"

namespace {

using namespace score_testing;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The index of the first trace line from `from` on that ends with `tail` (its frame and times vary).
size_t Find(const std::vector<std::string>& lines, const std::string& tail, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].size() >= tail.size() &&
            lines[i].compare(lines[i].size() - tail.size(), tail.size(), tail) == 0)
            return i;
    return std::string::npos;
}

TEST(ScoreEntryEndToEndTest, ANameTypedAndSavedAtTheEndOfALevelShowsHighlightedOnTheBoard) {
    testing_support::TempDir data;
    const auto options = PackagedGameOptions(data.path());
    std::string error;

    const std::string name = "\u00C5sa \"Floe\" O'Brien; DROP TABLE Level1;--";
    const auto script =
        sim::ParseScript("0.0 type NameInput " + name + "\n0.5 click SaveBtn\n", "end.script", error);
    ASSERT_TRUE(script) << error;

    std::ostringstream trace;
    sim::TracePrinter printer(trace, true);
    engine::trace::SetObserver(&printer);
    {
        headless::HeadlessGame game(options);
        content::RegisterGame();
        game.engine().LoadFirstScene(content::MenuSceneIndex);
        game.Step(5);
        game.engine().scenes().LoadScene(1);
        game.Step(5);
        // What the game over does when the level ends: the final score on the form, the panel shown.
        FindAny(icefloe::names::ScoreTxt)->GetComponent<engine::Text>()->SetText("17");
        FindAny(icefloe::names::GameOverPanel)->SetActive(true);
        game.Step();
        size_t next = 0;
        for (int frame = 0; frame < 60; ++frame) {
            while (next < script->size() && (*script)[next].at <= frame / 60.0 + 1e-9)
                sim::ApplyCommand((*script)[next++], game);
            game.Step();
        }
        const auto rows = icefloe::ScoreQueries::TopFive(icefloe::SQLiteHelper::Shared(), 1);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].player_name, name);
        EXPECT_EQ(rows[0].score, 17);
        game.engine().Shutdown();
        EXPECT_FALSE(icefloe::SQLiteHelper::connection) << "closed at quit";
    }
    engine::trace::SetObserver(nullptr);

    const auto lines = Lines(trace.str());
    const size_t typed = Find(lines, "text NameInputTxt " + name);
    const size_t hidden = Find(lines, "active PlayerInfoPanel 0", typed);
    const size_t shown = Find(lines, "active ScoreboardView 1", hidden);
    const size_t rank = Find(lines, "text Rank #1", shown);
    const size_t row = Find(lines, "text Name " + name, rank);
    const size_t score = Find(lines, "text Score 17", row);
    const size_t highlight = Find(lines, "image ScoreRow HighlightRow", score);
    EXPECT_NE(Find(lines, "scene 1"), std::string::npos);
    EXPECT_NE(highlight, std::string::npos) << trace.str();
    EXPECT_EQ(Find(lines, "log error"), std::string::npos) << trace.str();
}

}  // namespace
