// What the walrus runs into: items, girls, the sea, the sea floor and the flag island, each a real
// trigger the walrus's body enters.
#include <gtest/gtest.h>

#include "WalrusFixture.h"
#include "engine/Rendering.h"
#include "engine/physics/Cloth.h"
#include "level/GirlController.h"
#include "level/MiniGirlController.h"
#include "walrus/FlagIslandController.h"
#include "walrus/ItemController.h"
#include "walrus/MultiCamera.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Each test loads the level first, places tagged triggers on the walrus, notes how many events the
// recorder holds and then steps the game. The physics step that enters the trigger produces the
// effects. Comparing the events after the noted count as a whole list checks their order and also
// that no others came.
class TriggerItemServiceTest : public walrus_testing::WalrusTest {
  protected:
    // A trigger of that tag around the walrus's body, shown now: the body enters it in the next step.
    GameObject& Touch(const std::string& tag, float size = 1.0f) {
        GameObject& o = GameObject::Create(tag + "Object");
        o.SetTag(tag);
        // Reads the walrus's position at the moment of the call, so the level must already be
        // loaded. The box does not follow the walrus afterwards.
        o.transform().SetPosition(walrus->transform().position());
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.SetSize(Vector3::one() * size);
        box.SetIsTrigger(true);
        return o;
    }
    GameObject& Item(const std::string& tag) {
        GameObject& item = Touch(tag);
        item.AddComponent<icefloe::ItemController>().PoofItem =
            engine::Resources::Load(content::PoofTemplatePath);
        return item;
    }
    size_t Poofs() const {
        size_t n = 0;
        // A poof whose destruction is queued counts as gone, even while the engine still lists it.
        for (GameObject* o : engine::AllObjects()) n += o->name() == "Poof" && !o->destroyQueued();
        return n;
    }
    std::vector<std::string> EventsSince(size_t from) const {
        auto all = recorder.Events();
        // The start is clamped to the list's size, so a count larger than the list gives an empty
        // result instead of an iterator past the end.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
};

TEST_F(TriggerItemServiceTest, AFishScoresOnceAndFattensTheWalrusAtOnce) {
    LoadWithWalrus();
    const Vector3 scale = walrus->transform().localScale();
    const float mass = BodyRb().mass();
    const float angularDrag = BodyRb().angularDrag();
    GameObject& fish = Item("FatItem");
    const size_t before = recorder.Events().size();
    Step(2);
    // For a fish the popup comes last, while for long and speed items it comes first, so the order
    // is part of what is checked.
    EXPECT_EQ(EventsSince(before), (std::vector<std::string>{"IncreaseOnePoint", "SpawnRandomItem",
                                                             "TimeAdded", "TimeHurry", "PopupFatItem"}));
    EXPECT_FALSE(fish.activeSelf());
    EXPECT_EQ(Poofs(), 1u);
    const Vector3 fat = walrus->transform().localScale();
    // The growth is uneven: 0.1 on x and y but only 0.025 on z. It is added to the scale rather
    // than multiplied, hence the differences from the values read before the fish.
    EXPECT_NEAR(fat.x, scale.x + 0.1f, 1e-6f);
    EXPECT_NEAR(fat.y, scale.y + 0.1f, 1e-6f);
    EXPECT_NEAR(fat.z, scale.z + 0.025f, 1e-6f);
    EXPECT_NEAR(BodyRb().mass(), mass + 0.1f, 1e-6f);
    EXPECT_NEAR(BodyRb().angularDrag(), angularDrag - 0.075f, 1e-6f);
    RunFor(1.1f);
    EXPECT_EQ(Poofs(), 0u) << "the poof lives one second";
    EXPECT_EQ(recorder.Count("event", "IncreaseOnePoint"), 1) << "a hidden item is taken once";
}

TEST_F(TriggerItemServiceTest, FishAddUpAndThePauseHoldsTheNewSize) {
    LoadWithWalrus();
    const Vector3 scale = walrus->transform().localScale();
    Item("FatItem");
    Step(2);
    RunFor(2.0f);
    Item("FatItem");
    Step(2);
    // Paused halfway through the second fattening: the size holds.
    engine::Time::SetTimeScale(0);
    RunFor(10.0f);
    engine::Time::SetTimeScale(1);
    RunFor(8.0f);
    const Vector3 fat = walrus->transform().localScale();
    // Two fish give 2 x 0.1 on x and y and 2 x 0.025 on z. The stop in between must neither lose
    // nor repeat any of it.
    EXPECT_NEAR(fat.x, scale.x + 0.2f, 1e-5f);
    EXPECT_NEAR(fat.y, scale.y + 0.2f, 1e-5f);
    EXPECT_NEAR(fat.z, scale.z + 0.05f, 1e-5f);
}

TEST_F(TriggerItemServiceTest, LongItemsStretchTheTailFromItsStartingLength) {
    LoadWithWalrus();
    GameObject& tail = *pickups->Tail;
    const float length = tail.transform().localScale().z;
    const float mass = BodyRb().mass();
    for (int i = 0; i < 3; ++i) {
        // Something else resizing the tail meanwhile does not change where the growth counts from.
        tail.transform().SetLocalScale({1, 1, length * 3});
        // Counted afresh in each round, so the list below holds this item's events alone.
        const size_t before = recorder.Events().size();
        Item("LongItem");
        Step(2);
        EXPECT_EQ(EventsSince(before),
                  (std::vector<std::string>{"PopupLongItem", "IncreaseOnePoint", "SpawnRandomItem",
                                            "TimeAdded", "TimeHurry"}));
    }
    // Three items add 0.54 of the starting length, 0.18 each. The last one also found the tail at
    // three times its length, so a growth added to the current scale would end above 3 instead of
    // at 1.54.
    EXPECT_NEAR(tail.transform().localScale().z, length * 1.54f, 1e-5f);
    EXPECT_NEAR(BodyRb().mass(), mass + 0.15f, 1e-5f);
}

TEST_F(TriggerItemServiceTest, SpeedItemsSpeedTheWalrusUpToALimit) {
    LoadWithWalrus();
    const float slide = controller->slideSpeed;
    const float handler = pickups->SlideSpeed;
    // The third value repeats the second: 1.5 x 1.5 = 2.25 is reached with two items, and a third
    // leaves the controller's speed there while still raising the full set of events.
    const float expected[] = {slide * 1.5f, slide * 2.25f, slide * 2.25f};
    for (float want : expected) {
        const size_t before = recorder.Events().size();
        Item("SpeedItem");
        Step(2);
        EXPECT_EQ(EventsSince(before),
                  (std::vector<std::string>{"PopupSpeedItem", "IncreaseOnePoint", "SpawnRandomItem",
                                            "TimeAdded", "TimeHurry"}));
        EXPECT_FLOAT_EQ(controller->slideSpeed, want);
    }
    // The limit holds for the controller only. The pickup component's own value keeps multiplying,
    // to 3.375 times its start after three items.
    EXPECT_FLOAT_EQ(pickups->SlideSpeed, handler * 1.5f * 1.5f * 1.5f);
}

TEST_F(TriggerItemServiceTest, AngularDragNeverDropsBelowZero) {
    LoadWithWalrus();
    // A fish takes 0.075, so the two fish alone would leave 0.05. Reaching zero therefore needs
    // the long items to lower the drag too, and the exact comparison shows that it stops at zero
    // rather than going negative.
    BodyRb().SetAngularDrag(0.2f);
    for (int i = 0; i < 4; ++i) {
        Item(i % 2 ? "LongItem" : "FatItem");
        Step(2);
    }
    EXPECT_EQ(BodyRb().angularDrag(), 0.0f);
}

TEST_F(TriggerItemServiceTest, CatchingTheGirlAddsTimeBeforeCountingHerAndDropsHerFromTheCamera) {
    LoadWithWalrus();
    GameObject& camera = GameObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    auto& multi = camera.AddComponent<icefloe::MultiCamera>();
    GameObject& itemPoint = GameObject::Create("ItemSpawnPoint");
    GameObject& girlPoint = GameObject::Create("GirlSpawnPoint");
    // The order matters: the catch is expected to take out the third entry, the girl's spawn
    // point, and to keep the walrus and the item point.
    multi.targets = {walrus, &itemPoint, &girlPoint};
    RunFor(1.1f);  // the camera's opening freeze
    GameObject& girl = Touch("GirlWalrus");
    girl.AddComponent<icefloe::GirlController>();
    const size_t before = recorder.Events().size();
    Step(2);
    EXPECT_EQ(EventsSince(before), (std::vector<std::string>{"TimeAdded", "GirlGot"}));
    EXPECT_FALSE(girl.activeSelf());
    EXPECT_EQ(recorder.Count("sound", "Kiss"), 1);
    // Stops the test here if the size is wrong, since the next line indexes the list.
    ASSERT_EQ(multi.targets.size(), 2u);
    EXPECT_EQ(multi.targets[1], &itemPoint);
    // A girl caught while the list holds only two entries leaves it alone.
    Touch("GirlWalrus");
    // This second girl is a bare trigger without a GirlController, so the tag alone is enough for
    // GirlGot to be counted again.
    Step(2);
    EXPECT_EQ(multi.targets.size(), 2u);
    EXPECT_EQ(recorder.Count("event", "GirlGot"), 2);

    GameObject& mini = Touch("MiniGirlWalrus");
    mini.AddComponent<icefloe::MiniGirlController>().PoofItem =
        engine::Resources::Load(content::PoofTemplatePath);
    const size_t beforeMini = recorder.Events().size();
    Step(2);
    // A mini girl scores a point but adds no time and raises no GirlGot.
    EXPECT_EQ(EventsSince(beforeMini), (std::vector<std::string>{"IncreaseOnePoint"}));
    EXPECT_FALSE(mini.activeSelf());
    EXPECT_EQ(Poofs(), 1u) << "her poof";
}

TEST_F(TriggerItemServiceTest, TheSeaSplashesTheIslandAddsTimeAndOtherTagsChangeNothing) {
    LoadWithWalrus();
    const Vector3 scale = walrus->transform().localScale();
    const float mass = BodyRb().mass();
    Touch("Sea");
    Touch("Untagged");
    Touch("Rock");
    size_t before = recorder.Events().size();
    Step(2);
    // All three triggers are entered together, yet only the sea is announced, and unlike the sea
    // floor it leaves the walrus active.
    EXPECT_EQ(EventsSince(before), (std::vector<std::string>{"SplashWater"}));
    EXPECT_EQ(walrus->transform().localScale(), scale);
    EXPECT_EQ(BodyRb().mass(), mass);
    EXPECT_TRUE(walrus->activeSelf());

    GameObject& flag = GameObject::Create("Flag");
    flag.AddComponent<engine::MeshFilter>().sharedMesh = std::make_shared<engine::Mesh>();
    auto& cloth = flag.AddComponent<engine::Cloth>();
    // Hidden beforehand, so that finding it active at the end proves the island showed it.
    flag.SetActive(false);
    GameObject& island = Touch("FlagIsland", 3.0f);
    island.AddComponent<icefloe::FlagIslandController>().Flag = &cloth;
    before = recorder.Events().size();
    Step(2);
    RunFor(2.0f);
    // The list spans two frames and two more seconds, so the island must add its time just once.
    // The test has not removed the sea trigger around the walrus, so remaining inside it must not
    // splash again.
    EXPECT_EQ(EventsSince(before), (std::vector<std::string>{"TimeAddedMore"}));
    EXPECT_FALSE(island.activeSelf());
    EXPECT_TRUE(flag.activeSelf());
    EXPECT_EQ(cloth.externalAcceleration, (Vector3{20, 0, -10}));
    EXPECT_EQ(cloth.randomAcceleration, (Vector3{10, 10, 20}));
    EXPECT_EQ(recorder.Count("sound", "FlagIsland"), 1);
}

TEST_F(TriggerItemServiceTest, TheSeaFloorHidesTheWalrusAndAnnouncesItsDeathOnce) {
    // The walrus and its nose are separate bodies, so two boxes give up to four entries, which
    // must still make one death.
    LoadWithWalrus(1, {0, 1.6f, 0}, [] {
        // Two sea floor triggers, one inside the other, so that both bodies enter both at once.
        for (float size : {6.0f, 8.0f}) {
            GameObject& floor = GameObject::Create("Seafloor");
            floor.SetTag("Seafloor");
            floor.transform().SetPosition({0, -20, 0});
            auto& box = floor.AddComponent<engine::BoxCollider>();
            box.SetSize({size, 4, size});
            box.SetIsTrigger(true);
        }
    });
    // The ice gives way under the walrus.
    GameObject::Find("Ice")->SetActive(false);
    RunPastFreeze();
    // The floor's top is at -20 + 2 = -18, about 19.6 below the start. At 2.5 times gravity, and
    // leaving drag aside, that fall takes about 1.3 s, so four seconds leave ample room.
    RunFor(4.0f);
    EXPECT_FALSE(walrus->activeSelf());
    EXPECT_EQ(recorder.Count("event", "Death"), 1);
    EXPECT_LT(walrus->transform().position().y, -17.0f);
    // Taken after the walrus was hidden, and compared exactly one second later, so even a slight
    // further fall would fail.
    const Vector3 at = walrus->transform().position();
    RunFor(1.0f);
    EXPECT_EQ(walrus->transform().position(), at) << "a hidden walrus no longer moves";
    EXPECT_EQ(recorder.Count("event", "Death"), 1);
}

TEST_F(TriggerItemServiceTest, ItemsSpinAboutTheirOwnAxes) {
    LoadWithWalrus(1, {0, 1.6f, 0});
    GameObject& item = GameObject::Create("Fish");
    // Well away from the walrus and without a collider, so the item is not picked up while it
    // spins.
    item.transform().SetPosition({5, 1, 5});
    item.AddComponent<icefloe::ItemController>();
    const engine::Quaternion start = item.transform().localRotation();
    Step(50, 0.02f);  // one physics step a frame
    // Built up in the same 50 steps of 0.3, 0.6 and 0.9 degrees, because turns about different
    // axes do not commute and a single turn by 15, 30 and 45 degrees would end elsewhere.
    // Multiplying on the right applies each step about the item's own, already turned axes.
    engine::Quaternion turned = start;
    for (int i = 0; i < 50; ++i)
        turned = turned * engine::Quaternion::Euler(15 * 0.02f, 30 * 0.02f, 45 * 0.02f);
    EXPECT_LT(engine::Quaternion::Angle(item.transform().localRotation(), turned), 0.01f);
}

}  // namespace
