// The girl walrus's own countdown and poof.
#include <gtest/gtest.h>

#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "level/GirlController.h"
#include "level/LevelFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using icefloe::GirlController;

// Puts a girl walrus into a running level and checks her countdown texts, her turning to the
// camera and the poof she leaves. The scene holds just the camera; she is created after it has
// loaded, so her time starts apart from the level's. Build does not step after making her, so a
// test takes her first frame itself.
class GirlControllerTest : public level_testing::LevelTest {
  protected:
    GirlControllerTest() {
        // The builder adds nothing: the tests only need an object they can find by the last part
        // of the path.
        poof = &engine::Resources::Register("Prefabs/Effects/TestPoof", [](GameObject&) {});
    }
    void Build(float startAt = 0.0f) {
        Load(1, [this] {
            camera = &GameObject::Create("Main Camera");
            camera->SetTag("MainCamera");
            camera->AddComponent<engine::Camera>();
            camera->transform().SetPosition({0, 30, -30});
        });
        // Lets a test choose how old the level is when she appears; 7.3 s, for instance, shows
        // that her steps count from her own first frame.
        RunFor(startAt);
        // She comes during the level, as a template instance would.
        GameObject& g = GameObject::Create("girlwalrus");
        g.transform().SetPosition({4, 1, 6});
        girl = &g.AddComponent<GirlController>();
        girl->PoofItem = poof;
        text = &GameObject::Create("Timer", &g).AddComponent<engine::Text3D>();
        text->transform().SetLocalPosition({0, 3, 0});
        text2 = &GameObject::Create("Timer2", &g).AddComponent<engine::Text3D>();
        girl->timer = text;
        girl->timer2 = text2;
    }
    const engine::Prefab* poof = nullptr;
    GameObject* camera = nullptr;
    GirlController* girl = nullptr;
    engine::Text3D *text = nullptr, *text2 = nullptr;
};

TEST_F(GirlControllerTest, CountsDownFromFiveAtOneSecondStepsFacingTheCamera) {
    Build(7.3f);
    Step();
    EXPECT_EQ(text->text(), "5") << "the first step on her first frame";
    EXPECT_EQ(text2->text(), "5");
    std::vector<std::string> shown{text->text()};
    for (int frame = 0; frame < 60 * 5; ++frame) {
        Step();
        // Keeps changes only, so a number that was skipped, repeated or out of order would break
        // the comparison below.
        if (text->text() != shown.back()) shown.push_back(text->text());
        EXPECT_EQ(text2->text(), text->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}))
        << "left alone she would go on below 1";
    const Vector3 toCamera = (camera->transform().position() - text->transform().position()).normalized();
    // The dot product of two unit vectors is 1 only when they point the same way, so the text's
    // forward axis must aim at the camera.
    EXPECT_NEAR(Vector3::Dot(text->transform().forward(), toCamera), 1.0f, 1e-4f);
}

TEST_F(GirlControllerTest, HerCountdownStandsStillWhilePaused) {
    Build(2.0f);
    Step();
    engine::Time::SetTimeScale(0.0f);
    RunFor(3.0f);
    EXPECT_EQ(text->text(), "5");
    engine::Time::SetTimeScale(1.0f);
    // Had the 3 paused seconds counted, she would be well below 4 by now.
    RunFor(1.05f);
    EXPECT_EQ(text->text(), "4");
}

TEST_F(GirlControllerTest, HerPoofStandsWhereSheIsForOneSecondAndSheKisses) {
    Build(1.5f);
    girl->SpawnPoof();
    GameObject* made = GameObject::Find("TestPoof");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().position(), (Vector3{4, 1, 6}));
    EXPECT_EQ(made->transform().rotation(), engine::Quaternion::identity());
    EXPECT_EQ(recorder.Count("sound", "Kiss"), 1);
    RunFor(0.95f);
    EXPECT_NE(GameObject::Find("TestPoof"), nullptr);
    // 0.95 s and 0.1 s make 1.05 s, which brackets the one second the poof lasts.
    RunFor(0.1f);
    EXPECT_EQ(GameObject::Find("TestPoof"), nullptr);

    girl->PoofItem = nullptr;  // without a poof template she still kisses
    girl->SpawnPoof();
    EXPECT_EQ(recorder.Count("sound", "Kiss"), 2);
}

}  // namespace
