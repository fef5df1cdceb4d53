// The score display.
#include <gtest/gtest.h>

#include "level/LevelFixture.h"
#include "level/ScoreService.h"

namespace {

using engine::GameObject;
using icefloe::ScoreService;

// Sends point events over the bus and checks the score, the texts that show it and the "Collect"
// sound, with score texts and without. The service is built within the scene and kept through a
// local pointer.
class ScoreServiceTest : public level_testing::LevelTest {};

TEST_F(ScoreServiceTest, EveryPointRewritesEveryScoreTextAndPlaysCollect) {
    ScoreService* service = nullptr;
    engine::Text *hud = nullptr, *end = nullptr;
    Load(1, [&] {
        GameObject& canvas = GameObject::Create("Canvas");
        hud = &GameObject::Create("HudScore", &canvas).AddComponent<engine::Text>();
        end = &GameObject::Create("ScoreTxt", &canvas).AddComponent<engine::Text>();
        // The two texts start out different, so a later "3" in both shows that both were
        // rewritten.
        hud->SetText("0");
        end->SetText("-");
        service = &GameObject::Create("ScoreService").AddComponent<ScoreService>();
        service->scoreTexts = {hud, end};
    });
    EXPECT_EQ(end->text(), "-") << "the scene's text stays until the first point";
    Trigger("IncreaseOnePoint");
    // The mini variant counts the same single point as the plain one, which makes three in all.
    Trigger("IncreaseOnePointMini");
    Trigger("IncreaseOnePoint");
    EXPECT_EQ(service->score, 3);
    EXPECT_EQ(hud->text(), "3");
    EXPECT_EQ(end->text(), "3");
    EXPECT_EQ(recorder.Count("sound", "Collect"), 3);

    // Disabled, it hears nothing; enabled again, it counts each point once.
    service->SetEnabled(false);
    Trigger("IncreaseOnePoint");
    service->SetEnabled(true);
    Trigger("IncreaseOnePoint");
    // 3 + 1 = 4: a point heard while disabled, or an event heard twice after enabling, would give
    // 5.
    EXPECT_EQ(service->score, 4);
    EXPECT_EQ(end->text(), "4");
}

TEST_F(ScoreServiceTest, WithoutScoreTextsItStillCounts) {
    ScoreService* service = nullptr;
    Load(1, [&] { service = &GameObject::Create("ScoreService").AddComponent<ScoreService>(); });
    Trigger("IncreaseOnePoint");
    // The list of texts stays empty here, so counting and sound must not depend on it.
    EXPECT_EQ(service->score, 1);
    EXPECT_EQ(recorder.Count("sound", "Collect"), 1);
}

}  // namespace
