// A mini girl of the minigame rain, on the real physics.
#include <gtest/gtest.h>

#include "content/DirectorTemplates.h"
#include "content/WalrusTemplates.h"
#include "engine/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "level/LevelFixture.h"
#include "level/MiniGirlController.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using icefloe::MiniGirlController;

// Drops a mini girl from the real template above a tagged floor and lets the physics run, to check
// her steady fall, her spin, her end at the sea floor and her poof. Build loads the floor first
// and instantiates her afterwards at the origin, so she starts with the next step a test takes.
class MiniGirlControllerTest : public level_testing::LevelTest {
  protected:
    MiniGirlControllerTest() { content::RegisterDirectorTemplates(); }
    // A floor of that tag, 10 units below where the mini girl is dropped.
    void Build(const std::string& floorTag, bool solidFloor = true) {
        Load(1, [&] {
            GameObject& floor = GameObject::Create("Floor");
            floor.SetTag(floorTag);
            floor.transform().SetPosition({0, -10, 0});
            auto& box = floor.AddComponent<engine::BoxCollider>();
            // The box is 2 high around y = -10, so its top lies at -9.
            box.SetSize({40, 2, 40});
            box.SetIsTrigger(!solidFloor);
        });
        girl = engine::Instantiate(*engine::Resources::Load(content::MiniGirlTemplatePath), {0, 0, 0},
                                   engine::Quaternion::identity());
    }
    GameObject* girl = nullptr;
};

TEST_F(MiniGirlControllerTest, FallsStraightDownAtSixUnitsASecondSpinningWhateverTheGravity) {
    Build("Seafloor");
    // From rest, this gravity alone would carry her 15 units in a second, so a speed of exactly 6
    // shows that it does not act on her.
    engine::Physics::SetGravity({0, -30, 0});
    Step();  // she starts
    const float startY = girl->transform().position().y;
    const float startT = engine::Time::time();
    RunFor(1.0f);
    const float t = engine::Time::time() - startT;
    EXPECT_NEAR(startY - girl->transform().position().y, 6.0f * t, 0.13f) << "within a physics step";
    EXPECT_NEAR(girl->transform().position().x, 0.0f, 1e-4f);
    EXPECT_EQ(girl->GetComponent<engine::Rigidbody>()->velocity(), (Vector3{0, -6, 0}));
    const float spin = girl->transform().eulerAngles().z;
    // At 60 degrees a second, 1.3 degrees is about 0.022 s, the same slack in time as the 0.13
    // units allowed for the fall.
    EXPECT_NEAR(spin, 60.0f * t, 1.3f) << "60 degrees a second about her own z axis";
    EXPECT_NEAR(girl->transform().eulerAngles().x, 0.0f, 1e-3f);
}

TEST_F(MiniGirlControllerTest, IsGoneOnReachingTheSeaFloorAndFallsThroughAnythingElse) {
    Build("Seafloor");
    // 1.2 s at 6 units a second is 7.2 units, still above the floor; after 2.2 s she would be at
    // 13.2, well past its top.
    RunFor(1.2f);
    EXPECT_NE(GameObject::Find("minigirlwalrus"), nullptr);
    RunFor(1.0f);  // about 8 units down she meets the floor's top
    EXPECT_EQ(GameObject::Find("minigirlwalrus"), nullptr);
    EXPECT_EQ(recorder.Count("event", "IncreaseOnePoint"), 0) << "no point for a girl that lands";

    game_.reset();
    game_ = std::make_unique<headless::HeadlessGame>();
    // The constructor registered the templates with the game just destroyed, so the new one needs
    // them again before Build loads one.
    content::RegisterDirectorTemplates();
    Build("Untagged");
    RunFor(3.0f);
    ASSERT_NE(GameObject::Find("minigirlwalrus"), nullptr);
    // 3 s of falling brings her to about -18, clear of the floor's underside at -11.
    EXPECT_LT(girl->transform().position().y, -15.0f) << "through the floor";
}

TEST_F(MiniGirlControllerTest, HerPoofLastsOneSecondAndIsSilent) {
    Build("Seafloor");
    const size_t sounds = Effects().size();
    girl->GetComponent<MiniGirlController>()->SpawnPoof();
    ASSERT_NE(GameObject::Find("GirlPoof"), nullptr);
    // No step has run since the poof was made, so she has not moved and the positions can be
    // compared exactly.
    EXPECT_EQ(GameObject::Find("GirlPoof")->transform().position(), girl->transform().position());
    RunFor(0.95f);
    EXPECT_NE(GameObject::Find("GirlPoof"), nullptr);
    RunFor(0.1f);
    // She has fallen only about 6.3 units by now, so the poof ends by its own time and not through
    // her landing.
    EXPECT_EQ(GameObject::Find("GirlPoof"), nullptr);
    EXPECT_EQ(Effects().size(), sounds);
}

}  // namespace
