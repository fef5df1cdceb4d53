// The best run's walrus as the level's clock runs: where its path says, the marker counting the player
// against the run's score at the same moment, fading where it meets the player's walrus, and once its
// run is over gone from where it stopped, the marker then against the run's final score.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Rendering.h"
#include "engine/Time.h"
#include "level/BestRunGhost.h"
#include "level/LevelFixture.h"
#include "level/ScoreService.h"

namespace {

using engine::GameObject;
using engine::ReplayPathPoint;
using engine::Vector3;
using icefloe::BestRunGhost;

ReplayPathPoint Point(float time, Vector3 position, int score) {
    ReplayPathPoint p;
    p.time = time;
    p.position = position;
    p.eulerAngles = {0, 90, 0};
    p.score = score;
    return p;
}

class BestRunGhostTest : public level_testing::LevelTest {
  protected:
    void Build() {
        Load(1, [this] {
            GameObject& walrus = GameObject::Create("Walrus");
            walrus.transform().SetPosition({-20, 1, 0});
            score = &GameObject::Create("ScoreService").AddComponent<icefloe::ScoreService>();
            marker = &GameObject::Create("GhostMarkerTxt").AddComponent<engine::Text>();
            GameObject& root = GameObject::Create("BestRunGhost");
            part = &GameObject::Create("BodyMesh", &root).AddComponent<engine::MeshRenderer>();
            ghost = &root.AddComponent<BestRunGhost>();
            ghost->path = std::make_shared<const std::vector<ReplayPathPoint>>(std::vector<ReplayPathPoint>{
                Point(0.5f, {0, 1, 0}, 0), Point(1.0f, {4, 1, 0}, 1), Point(2.0f, {4, 1, 8}, 2)});
            ghost->finalScore = 3;  // a point in the run's last moment, after its last point
            ghost->player = &walrus;
            ghost->scoreService = score;
            ghost->marker = marker;
        });
    }
    // Frames until the level's clock reaches `time`.
    void Until(float time) {
        while (engine::Time::timeSinceLevelLoad() < time) Step();
    }
    BestRunGhost* ghost = nullptr;
    icefloe::ScoreService* score = nullptr;
    engine::Text* marker = nullptr;
    engine::MeshRenderer* part = nullptr;
};

TEST_F(BestRunGhostTest, FollowsItsPathAndCountsThePlayerAgainstIt) {
    Build();
    Until(1.5f);
    const float now = engine::Time::timeSinceLevelLoad();
    const Vector3 at = ghost->transform().position();
    EXPECT_NEAR(at.x, 4, 1e-4f);
    EXPECT_NEAR(at.z, (now - 1.0f) * 8, 1e-3f) << "between its points";
    EXPECT_NEAR(ghost->transform().eulerAngles().y, 90, 0.01f);
    EXPECT_TRUE(part->enabled());
    EXPECT_NEAR(part->color.a, ghost->opacity, 1e-5f) << "see-through";
    EXPECT_EQ(marker->text(), "-1") << "the run had a point by then";
    EXPECT_EQ(marker->color, BestRunGhost::Behind);

    Trigger("IncreaseOnePoint");
    Trigger("IncreaseOnePoint");
    Step();
    EXPECT_EQ(marker->text(), "+1");
    EXPECT_EQ(marker->color, BestRunGhost::Ahead);

    // Where the player's walrus meets it, it gives way.
    ghost->player->transform().SetPosition(ghost->transform().position());
    Step();
    EXPECT_FALSE(part->enabled());
    ghost->player->transform().SetPosition({-20, 1, 0});
    Step();
    EXPECT_TRUE(part->enabled());
}

TEST_F(BestRunGhostTest, OnceItsRunIsOverItFadesWhereItStoppedAndTheFinalScoreCounts) {
    Build();
    Until(2.0f + BestRunGhost::FadeTime * 0.5f);
    EXPECT_GT(part->color.a, 0.05f);
    EXPECT_LT(part->color.a, ghost->opacity * 0.75f) << "fading";
    EXPECT_EQ(marker->text(), "-3") << "against the run's final score";
    Until(2.0f + BestRunGhost::FadeTime + 0.1f);
    EXPECT_FALSE(part->enabled()) << "gone";
    EXPECT_EQ(ghost->transform().position(), (Vector3{4, 1, 8})) << "where the run stopped";
    for (int i = 0; i < 3; ++i) Trigger("IncreaseOnePoint");
    Step();
    EXPECT_EQ(marker->text(), "+0");
    EXPECT_EQ(marker->color, BestRunGhost::Even);
}

}  // namespace
