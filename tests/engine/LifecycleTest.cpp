// The order in which the engine calls components, and what showing, hiding and destroying objects do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;

// Shared by all probes in the order they are called, so one list shows how the calls of different
// objects interleave.
std::vector<std::string> calls;

class Probe : public engine::Component {
  public:
    explicit Probe(std::string label) : label_(std::move(label)) {}
    void Awake() override { calls.push_back(label_ + ".Awake"); }
    void OnEnable() override { calls.push_back(label_ + ".OnEnable"); }
    void Start() override { calls.push_back(label_ + ".Start"); }
    void FixedUpdate() override { calls.push_back(label_ + ".FixedUpdate"); }
    void Update() override { calls.push_back(label_ + ".Update"); }
    void LateUpdate() override { calls.push_back(label_ + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(label_ + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label_ + ".OnDestroy"); }

  private:
    std::string label_;
};

class LifecycleTest : public testing_support::GameTest {
  protected:
    // The list outlives each test, so whatever an earlier one left in it has to go before the next
    // begins.
    LifecycleTest() { calls.clear(); }
};

TEST_F(LifecycleTest, SceneLoadWakesEverythingBeforeAnyStartAndFramesRunInOrder) {
    engine().scenes().Register(1, "Test", std::function<void(engine::Scene&)>([](engine::Scene&) {
                                   GameObject::Create("a").AddComponent<Probe>("a");
                                   GameObject::Create("b").AddComponent<Probe>("b");
                               }));
    engine().LoadFirstScene(1);
    // Awake and OnEnable come as a pair for each object, and no Start runs during the load itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    calls.clear();
    Step(1, 0.02f);  // exactly one physics step
    // Each stage goes through all components before the next stage begins: both Starts, then both
    // FixedUpdates, and so on.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
                                               "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, HiddenObjectsWakeWhenFirstShownAndDisabledComponentsStartWhenEnabled) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("child", &parent);
    // Adding a component under a hidden parent calls nothing on it; Awake waits until the object
    // is first shown.
    auto& probe = child.AddComponent<Probe>("c");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // Disabled before its first frame, so Start is still owed and runs in the first frame after it
    // is enabled again.
    probe.SetEnabled(false);
    Step();
    EXPECT_EQ(calls.back(), "c.OnDisable");  // never started, never updated while disabled
    probe.SetEnabled(true);
    // Cleared after enabling, so that the list begins with the calls of the next frame.
    calls.clear();
    Step();
    EXPECT_EQ(calls.front(), "c.Start");
    // Hiding the parent reaches the child's component at once, without waiting for a frame.
    parent.SetActive(false);
    EXPECT_EQ(calls.back(), "c.OnDisable");
}

TEST_F(LifecycleTest, DestroyHappensAtTheEndOfTheFrameWithChildrenAndEmptiesReferences) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent);
    child.AddComponent<Probe>("c");
    engine::Ref<GameObject> ref(&child);
    // One frame beforehand gets Start out of the way, so the expected list below holds only the
    // last frame's calls.
    Step();
    calls.clear();
    engine::Destroy(&parent);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_EQ(GameObject::Find("child"), nullptr) << "but no longer found";
    Step();
    EXPECT_FALSE(ref);
    // Whether a physics step falls into this frame depends on the time gathered so far, so its
    // call is left out of the comparison.
    std::erase(calls, "c.FixedUpdate");
    // The object still gets its updates in the frame in which it was destroyed; OnDisable and
    // OnDestroy follow them. Only the parent was named, so this also shows the children going with
    // it.
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
    engine::Ref<GameObject> ref(&GameObject::Create("poof"));
    engine::Destroy(ref.get(), 1.0f);
    // The delay adds up as 0.9, then nothing during two seconds at time scale 0, then 0.2: the
    // total of 1.1 passes the limit of 1.
    RunFor(0.9f);
    EXPECT_TRUE(ref);
    engine::Time::SetTimeScale(0.0f);
    RunFor(2.0f);
    EXPECT_TRUE(ref) << "no game time passes while the time scale is 0";
    engine::Time::SetTimeScale(1.0f);
    RunFor(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, TemplatesInstantiateUnderParentsAndLookupsFindActiveObjectsOnly) {
    engine::Resources::Register("Prefabs/Things/Box",
                                [](GameObject& root) {
                                    root.SetTag("Box");
                                    GameObject::Create("Lid", &root).transform().SetLocalPosition({0, 1, 0});
                                },
                                {0, 2, 0});
    engine::Resources::Register("Prefabs/Things/Ball", [](GameObject& root) { root.SetTag("Ball"); });
    engine::Resources::Register("Prefabs/Other", [](GameObject&) {});
    // Picks up the two templates under the folder and leaves out Prefabs/Other.
    const auto all = engine::Resources::LoadAll("Prefabs/Things");
    ASSERT_EQ(all.size(), 2u);

    GameObject& spawn = GameObject::Create("Spawn");
    spawn.transform().SetPosition({10, 0, 0});
    // Under a parent the template's own position counts as an offset: 10,0,0 plus 0,2,0 gives
    // 10,2,0, and the lid's 0,1,0 puts it at 10,3,0.
    GameObject* onPoint = engine::Instantiate(*engine::Resources::Load("Prefabs/Things/Box"), &spawn);
    EXPECT_EQ(onPoint->transform().position(), (engine::Vector3{10, 2, 0}));
    EXPECT_EQ(onPoint->transform().Find("Lid")->position(), (engine::Vector3{10, 3, 0}));
    EXPECT_EQ(onPoint->transform().Find("Lid")->gameObject().path(), "Spawn/" + onPoint->name() + "/Lid");
    EXPECT_EQ(spawn.path(), "Spawn");
    GameObject* inWorld = engine::Instantiate(*all[0], {1, 1, 1}, engine::Quaternion::identity());
    EXPECT_EQ(inWorld->transform().position(), (engine::Vector3{1, 1, 1}));

    // A count of one holds only if all[0] was the Ball, so LoadAll has to list Ball before Box
    // although Box was registered first. It also shows that templates themselves are not found.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Box").size(), 1u);
    // Hiding the box takes its lid out of the lookups too, though the lid was never hidden itself.
    onPoint->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Box"), nullptr);
    EXPECT_EQ(GameObject::Find("Lid"), nullptr);
}

TEST_F(LifecycleTest, SceneChangeKeepsOnlyPersistentObjectsAndRestartsLevelTime) {
    // One builder serves both scenes and names its object after the build index, so the name tells
    // which scene made it.
    auto builder = std::function<void(engine::Scene&)>(
        [](engine::Scene& s) { GameObject::Create("object of " + std::to_string(s.buildIndex())); });
    engine().scenes().Register(1, "One", builder);
    engine().scenes().Register(2, "Two", builder);
    engine().LoadFirstScene(1);
    GameObject& keeper = GameObject::Create("keeper");
    engine::DontDestroyOnLoad(keeper);
    RunFor(1.0f);
    EXPECT_NEAR(engine::Time::timeSinceLevelLoad(), 1.0f, 1e-4);
    engine().scenes().LoadScene(2);
    Step();
    EXPECT_EQ(engine().scenes().GetActiveScene().buildIndex(), 2);
    EXPECT_EQ(GameObject::Find("object of 1"), nullptr);
    EXPECT_NE(GameObject::Find("object of 2"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    // The frame that changes the scene adds nothing to the new level's time, while the overall
    // time keeps running.
    EXPECT_FLOAT_EQ(engine::Time::timeSinceLevelLoad(), 0.0f);
    EXPECT_GT(engine::Time::time(), 1.0f);
}

TEST_F(LifecycleTest, AsynchronousLoadReportsProgressUntilActivation) {
    // The builder is a coroutine: co_yield hands back the share built so far and lets frames go on
    // before the second half.
    engine().scenes().Register(3, "Staged", engine::SceneBuilder([](engine::Scene&) -> engine::SceneBuild {
                                   GameObject::Create("first half").AddComponent<Probe>("first");
                                   co_yield 0.5f;
                                   GameObject::Create("second half");
                               }));
    std::vector<std::string> notices;
    engine().scenes().AddSceneLoaded([&](engine::Scene& s) { notices.push_back(s.name()); });
    auto op = engine().scenes().LoadSceneAsync(3);
    std::vector<float> progress{op->progress()};
    // The limit of 600 frames makes a load that never finishes fail the check below instead of
    // hanging the test.
    for (int frame = 0; frame < 600 && !op->isDone(); ++frame) {
        Step();
        progress.push_back(op->progress());
        EXPECT_TRUE(calls.empty() || op->isDone()) << "nothing wakes before activation";
    }
    ASSERT_TRUE(op->isDone());
    // Building fills only the first nine tenths: half built reads 0.5 * 0.9 = 0.45, fully built
    // 0.9, and 1 comes with activation. The first entry was taken before any frame.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.45f, 0.9f, 1.0f}));
    EXPECT_EQ(notices, (std::vector<std::string>{"Staged"}));
    // Start is absent because the loop stops in the frame that activates the scene.
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Awake", "first.OnEnable"}));
}

}  // namespace
