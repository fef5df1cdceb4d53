// The item spawner and the girl walrus's placement.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "level/GirlService.h"
#include "level/LevelFixture.h"
#include "level/SpawnService.h"
#include "walrus/MultiCamera.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;
using icefloe::GirlService;
using icefloe::MultiCamera;
using icefloe::SpawnService;

// Checks two services that draw a spawn point, place something there and tell the camera to frame
// it: one for items, one for the girl walrus. The shared Build makes points, camera and service,
// and the derived fixtures register the templates each service spawns. Tests then send bus events
// and compare the service's last point with the placed object and the camera's list. The slots of
// that list have fixed meanings: 0 is the walrus, 1 the item's point and 2 the girl's.
class SpawnTest : public level_testing::LevelTest {
  protected:
    // A level with `points` spawn points of `tag` (the i-th at x = 10 i), a camera whose framing list
    // holds `targetCount` entries (the walrus first), and the spawner of that tag.
    template <class Service>
    Service& Build(const char* tag, int points, size_t targetCount = 2, bool camera = true) {
        Service* service = nullptr;
        Load(1, [&] {
            walrus = &GameObject::Create("Walrus");
            firstItemPoint = &GameObject::Create("FirstItemPoint");
            for (int i = 0; i < points; ++i) {
                GameObject& p = GameObject::Create(std::string(tag) + std::to_string(i));
                p.SetTag(tag);
                // Place and turn differ from point to point, so an object's transform tells which
                // point it was put on.
                p.transform().SetPosition({10.0f * static_cast<float>(i), 1, 5});
                p.transform().SetRotation(Quaternion::Euler(0, 30.0f * static_cast<float>(i), 0));
                spawnPoints.push_back(&p);
            }
            // Placed where nobody looks: a point that is not active is never used.
            GameObject& hiddenPoint = GameObject::Create("HiddenPoint");
            // Carries the same tag as the others, so only its being inactive can keep it out of
            // the service's list.
            hiddenPoint.SetTag(tag);
            hiddenPoint.SetActive(false);
            if (camera) {
                GameObject& c = GameObject::Create("Main Camera");
                c.SetTag("MainCamera");
                multi = &c.AddComponent<MultiCamera>();
                c.AddComponent<engine::Camera>();
                const Ref<GameObject> start[] = {walrus, firstItemPoint, &GameObject::Create("GirlOutPoint")};
                // Takes the first entries in slot order: 2 gives walrus and item point, 3 adds the
                // girl's point, and 0 leaves the list empty.
                for (size_t i = 0; i < targetCount && i < 3; ++i) multi->targets.push_back(start[i]);
            }
            // Made last, so points and camera already exist when the service comes into the scene.
            service = &GameObject::Create("Spawner").AddComponent<Service>();
        });
        return *service;
    }
    int IndexOf(GameObject* point) const {
        for (size_t i = 0; i < spawnPoints.size(); ++i)
            if (spawnPoints[i] == point) return static_cast<int>(i);
        // -1 marks an object that is not one of the visible points, such as the hidden one.
        return -1;
    }
    std::vector<GameObject*> Spawned(const std::string& name) const {
        std::vector<GameObject*> out;
        for (GameObject* o : engine::AllObjects())
            if (o->name() == name && !o->destroyQueued()) out.push_back(o);
        return out;
    }

    GameObject* walrus = nullptr;
    GameObject* firstItemPoint = nullptr;
    std::vector<GameObject*> spawnPoints;
    MultiCamera* multi = nullptr;
};

class SpawnServiceTest : public SpawnTest {
  protected:
    SpawnServiceTest() {
        // The builder captures `kind` by value because it runs at a later spawn, when the loop
        // variable no longer exists.
        for (const char* kind : {"FatItem", "SpeedItem", "LongItem"})
            engine::Resources::Register(std::string("Prefabs/Collectibles/") + kind,
                                        [kind](GameObject& o) { o.SetTag(kind); });
        // Lies outside the collectibles folder, so a fourth entry in the spawner's list would mean
        // that it loads too much.
        engine::Resources::Register("Prefabs/Elsewhere/NotAnItem", [](GameObject&) {});
    }
    // Every item made so far, in the order they were made.
    std::vector<GameObject*> Items() const {
        std::vector<GameObject*> out;
        for (GameObject* o : engine::AllObjects())
            if (o->CompareTag("FatItem") || o->CompareTag("SpeedItem") || o->CompareTag("LongItem"))
                out.push_back(o);
        return out;
    }
};

TEST_F(SpawnServiceTest, EachPickupPlacesOneItemAtAnotherPointAndPointsTheCameraAtIt) {
    SpawnService& spawner = Build<SpawnService>("SpawnPoint", 4);
    ASSERT_EQ(spawner.itemPrefabs.size(), 3u) << "every template under Prefabs/Collectibles, nothing else";
    ASSERT_EQ(spawner.spawnlist.size(), 4u) << "active spawn points only";
    // A point is already drawn at the start, so even the first pickup has one it must avoid.
    GameObject* drawnAtStart = spawner.previousSpawnPoint.get();
    ASSERT_NE(drawnAtStart, nullptr);

    GameObject* previous = drawnAtStart;
    std::map<std::string, int> kinds;
    int repeats = 0;
    std::string lastKind;
    for (int i = 0; i < 120; ++i) {
        Trigger("SpawnRandomItem");
        const auto items = Items();
        ASSERT_EQ(items.size(), static_cast<size_t>(i + 1)) << "exactly one item per pickup";
        // The list is in order of creation, so the last entry is the item this pickup made.
        GameObject* item = items.back();
        GameObject* point = spawner.previousSpawnPoint.get();
        ASSERT_NE(IndexOf(point), -1);
        EXPECT_NE(point, previous) << "never the point used last (at first: the one drawn at start)";
        EXPECT_EQ(item->transform().position(), point->transform().position());
        EXPECT_LT(Quaternion::Angle(item->transform().rotation(), point->transform().rotation()), 0.01f);
        EXPECT_EQ(item->transform().parent(), nullptr);
        ASSERT_EQ(multi->targets.size(), 2u) << "slot 1 is overwritten, never added";
        EXPECT_EQ(multi->targets[0].get(), walrus);
        EXPECT_EQ(multi->targets[1].get(), point);
        ++kinds[item->tag()];
        // Adds 1 when the kind equals the one before. With three kinds drawn independently, about
        // 40 of the 119 pairs repeat; a spawner that avoided repeats would give 0.
        repeats += item->tag() == lastKind;
        lastKind = item->tag();
        previous = point;
    }
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_GT(repeats, 10) << "the kind is drawn independently of the last one";
}

TEST_F(SpawnServiceTest, WithTwoPointsTheyAlternateAndTheCameraKeepsItsOtherSlots) {
    SpawnService& spawner = Build<SpawnService>("SpawnPoint", 2, 3);
    GameObject* girlPoint = multi->targets[2].get();
    // Leaving out the last of two points leaves a single choice, so the whole sequence can be
    // predicted from the start draw.
    GameObject* expected =
        spawner.previousSpawnPoint.get() == spawnPoints[0] ? spawnPoints[1] : spawnPoints[0];
    for (int i = 0; i < 10; ++i) {
        Trigger("SpawnRandomItem");
        EXPECT_EQ(spawner.previousSpawnPoint.get(), expected);
        EXPECT_EQ(multi->targets[2].get(), girlPoint);
        expected = expected == spawnPoints[0] ? spawnPoints[1] : spawnPoints[0];
    }
}

TEST_F(SpawnServiceTest, FewPointsOrAShortFramingListNeitherHangNorCrash) {
    struct Case {
        int points;
        size_t targets;
        bool camera;
        size_t items;         // after three pickups
        size_t targetsAfter;  // entries of the framing list afterwards
    };
    const Case cases[] = {
        {1, 2, true, 3, 2},   // the one point over and over
        {0, 2, true, 0, 2},   // nowhere to put an item
        {3, 1, true, 3, 2},   // only the walrus in the list: the point becomes slot 1
        {3, 0, true, 3, 0},   // an empty list is left empty: slot 0 belongs to the walrus
        {3, 0, false, 3, 0},  // no camera at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.targets) + " targets");
        game_.reset();
        game_ = std::make_unique<headless::HeadlessGame>();
        // The templates registered by the constructor went with the old game, so they are
        // registered again for the new one.
        for (const char* kind : {"FatItem", "SpeedItem", "LongItem"})
            engine::Resources::Register(std::string("Prefabs/Collectibles/") + kind,
                                        [kind](GameObject& o) { o.SetTag(kind); });
        // Build only appends, so without this the first entries would still point at objects of
        // the destroyed game.
        spawnPoints.clear();
        // The case without a camera never sets this; a pointer left from the previous case would
        // pass the check below and be read.
        multi = nullptr;
        Build<SpawnService>("SpawnPoint", c.points, c.targets, c.camera);
        for (int i = 0; i < 3; ++i) Trigger("SpawnRandomItem");
        EXPECT_EQ(Items().size(), c.items);
        if (multi) {
            EXPECT_EQ(multi->targets.size(), c.targetsAfter);
        }
        if (c.points == 1) {
            // With one point there is no other to move to, so all three items must share its
            // position.
            for (GameObject* item : Items())
                EXPECT_EQ(item->transform().position(), spawnPoints[0]->transform().position());
        }
    }
}

class GirlServiceTest : public SpawnTest {
  protected:
    // The offset and turn of her template are unusual on purpose: the test can then see whether
    // they survive being placed under a point.
    GirlServiceTest() {
        // Her template stands a little above and beside its origin, turned.
        engine::Resources::Register(
            "Prefabs/Girl/girlwalrus", [](GameObject& o) { o.SetTag("GirlWalrus"); }, Vector3{0, 0.5f, 1},
            Quaternion::Euler(0, 90, 0));
    }
};

TEST_F(GirlServiceTest, SheStandsOnAPointOtherThanTheLastAndTheCameraFramesHerWhileSheIsOut) {
    GirlService& service = Build<GirlService>("GirlWalrusSpawn", 3);
    ASSERT_NE(service.item, nullptr);
    GameObject* previous = service.previousSpawnPoint.get();
    for (int i = 0; i < 40; ++i) {
        Trigger("SpawnRandomGirl");
        GameObject* girl = service.girl.get();
        ASSERT_NE(girl, nullptr);
        GameObject* point = service.previousSpawnPoint.get();
        EXPECT_NE(point, previous);
        // She becomes a child of her point and keeps the template's own offset and turn as local
        // values, whereas items are placed without a parent.
        EXPECT_EQ(girl->transform().parent(), &point->transform());
        EXPECT_EQ(girl->transform().localPosition(), (Vector3{0, 0.5f, 1}));
        EXPECT_LT(Quaternion::Angle(girl->transform().localRotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
        ASSERT_EQ(multi->targets.size(), 3u);
        EXPECT_EQ(multi->targets[2].get(), point);

        Trigger("RemoveGirl");
        // The step lets her removal finish before the reference is checked.
        Step();
        EXPECT_FALSE(service.girl) << "taken away";
        // Back to walrus and item point, so the next girl takes slot 2 again.
        EXPECT_EQ(multi->targets.size(), 2u);
        previous = point;
    }
}

TEST_F(GirlServiceTest, RemovingRemovesOnlyHerFirstEntryAndNothingOnceSheIsGone) {
    GirlService& service = Build<GirlService>("GirlWalrusSpawn", 2);
    Trigger("SpawnRandomGirl");
    GameObject* point = service.previousSpawnPoint.get();
    // The list now holds four entries, with her point in slots 2 and 3; one removal must leave
    // three.
    multi->targets.emplace_back(point);  // framed twice
    Trigger("RemoveGirl");
    Step();
    ASSERT_EQ(multi->targets.size(), 3u);
    EXPECT_EQ(multi->targets[2].get(), point);
    Trigger("RemoveGirl");
    // The first of these two removals takes the leftover entry although she is already gone; the
    // second finds none and must leave the item's point alone.
    Trigger("RemoveGirl");
    Step();
    EXPECT_EQ(multi->targets.size(), 2u) << "a timeout that finds nothing removes nothing";
    EXPECT_EQ(multi->targets[1].get(), firstItemPoint);

    // Caught: the catch drops her entry from the camera's list and hides her; she stays in the scene.
    Trigger("SpawnRandomGirl");
    GameObject* caught = service.girl.get();
    // Slot 2 is her point, so this leaves walrus and item point, as a catch would.
    multi->targets.erase(multi->targets.begin() + 2);
    caught->SetActive(false);
    Trigger("RemoveGirl");  // a later timeout
    Step();
    // A removal that dropped the last entry without looking for hers would leave 1 here.
    EXPECT_EQ(multi->targets.size(), 2u);
}

TEST_F(GirlServiceTest, FewGirlPointsNeitherHangNorCrash) {
    GirlService& one = Build<GirlService>("GirlWalrusSpawn", 1);
    for (int i = 0; i < 3; ++i) {
        Trigger("SpawnRandomGirl");
        // With a single point, the rule against using the last one again has to give way.
        EXPECT_EQ(one.previousSpawnPoint.get(), spawnPoints[0]);
        Trigger("RemoveGirl");
    }
    game_.reset();
    game_ = std::make_unique<headless::HeadlessGame>();
    // The new game has no templates yet, so hers is registered again, this time as a bare object.
    engine::Resources::Register("Prefabs/Girl/girlwalrus", [](GameObject&) {});
    spawnPoints.clear();
    GirlService& none = Build<GirlService>("GirlWalrusSpawn", 0);
    Trigger("SpawnRandomGirl");
    Trigger("RemoveGirl");
    // Her template exists but there is no active point to put her on, so the reference stays empty
    // and the camera's list keeps its two entries.
    EXPECT_FALSE(none.girl);
    EXPECT_EQ(multi->targets.size(), 2u);
}

}  // namespace
