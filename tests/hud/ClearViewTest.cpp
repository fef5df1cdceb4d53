// A HUD panel gives way to the camera's targets: it fades while one is under it and comes back when it
// is clear; given another place, it moves there instead, and back once its own is clear again.
#include <gtest/gtest.h>

#include <vector>

#include "content/Ui.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "hud/ClearView.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class ClearViewTest : public testing_support::GameTest {
  protected:
    // The level's camera looking down at the ice, the walrus under the middle of the screen, and a
    // panel of the HUD over the middle.
    void Build(std::vector<engine::Vector2> shifts) {
        engine().BeginBuild();
        GameObject& camera = GameObject::Create("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<engine::Camera>().fieldOfView = 20;
        camera.transform().SetPosition({0, 44.2f, -40.6f});
        camera.transform().SetEulerAngles({47.42f, 0, 0});
        walrus = &GameObject::Create("Walrus");
        targets.push_back(walrus);
        GameObject& canvas = content::ui::MakeCanvas("Canvas");
        panel = &content::ui::MakePanel(canvas, "Plate", {{0.5f, 0.5f}, {0, 0}, {600, 200}},
                                        engine::Color::white());
        view = &panel->AddComponent<icefloe::ClearView>();
        view->targets = &targets;
        view->shifts = std::move(shifts);
        engine().EndBuild();
        Step();
    }
    float Alpha() const { return panel->GetComponent<engine::CanvasGroup>()->alpha; }

    std::vector<engine::Ref<GameObject>> targets;
    GameObject* walrus = nullptr;
    GameObject* panel = nullptr;
    icefloe::ClearView* view = nullptr;
};

TEST_F(ClearViewTest, APanelWithNowhereElseToStandFadesWhileTheWalrusIsUnderIt) {
    Build({});
    RunFor(0.2f);
    EXPECT_FLOAT_EQ(Alpha(), view->fadedAlpha);
    // Off to the side of the screen, away from the panel: it comes back, within its fade's time.
    walrus->transform().SetPosition({25, 0, 0});
    RunFor(view->fadeTime * 0.5f);
    EXPECT_GT(Alpha(), view->fadedAlpha);
    EXPECT_LT(Alpha(), 1.0f);
    RunFor(view->fadeTime);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(view->Covers({}));
}

TEST_F(ClearViewTest, APanelWithAnotherPlaceMovesThereAndBackWhenItsOwnIsClear) {
    Build({{0, -400}});
    EXPECT_EQ(panel->transform().localPosition().y, -400.0f) << "its own place covers the walrus";
    RunFor(0.2f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "it moved instead of fading";
    // The walrus slides down the screen, under the other place: the panel goes home.
    walrus->transform().SetPosition({0, 0, -9});
    ASSERT_TRUE(view->Covers({0, -400}));
    Step();
    EXPECT_EQ(panel->transform().localPosition().y, 0.0f);
    // Nothing in view of either: it stays where it is.
    walrus->transform().SetPosition({40, 0, 0});
    RunFor(0.5f);
    EXPECT_EQ(panel->transform().localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

}  // namespace
