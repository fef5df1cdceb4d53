// The level's event bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/Events.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "support/Fixture.h"

namespace {

using icefloe::EventName;

using engine::GameObject;
using icefloe::EventManager;

// Records what listeners hear, so that tests of the event bus can compare whole sequences of
// calls. The listeners write their label and method name here, and some also subscribe,
// unsubscribe or trigger another event while they are being called. This list is shared by the
// tests and outlives each of them, so it has to be cleared before use. The fixture supplies a bus
// and two listeners; the last two tests build their own game, to change scenes and to go without a
// bus.
std::vector<std::string> heard;

// A component whose methods serve as listeners. Those that change subscriptions do so on "e", the
// event the tests call them from, and therefore change the list while the bus is working through
// it.
class Listens : public engine::Component {
  public:
    explicit Listens(std::string label = "l") : label(std::move(label)) {}
    std::string label;
    void A() { heard.push_back(label + ".A"); }
    void B() { heard.push_back(label + ".B"); }
    void StopsItself() {
        heard.push_back(label + ".StopsItself");
        // The listener is built anew here and still matches the subscription, since receiver and
        // method decide what is removed.
        EventManager::StopListening(EventName{"e"}, {this, &Listens::StopsItself});
    }
    void StopsA() {
        heard.push_back(label + ".StopsA");
        EventManager::StopListening(EventName{"e"}, {this, &Listens::A});
    }
    void AddsB() {
        heard.push_back(label + ".AddsB");
        EventManager::StartListening(EventName{"e"}, {this, &Listens::B});
    }
    void Nested() {
        heard.push_back(label + ".Nested");
        EventManager::TriggerEvent(EventName{"inner"});
    }
};

class EventManagerTest : public testing_support::GameTest {
  protected:
    // The members a and b are initialised before this body runs, so the listeners exist before the
    // bus does; they subscribe only within the tests.
    EventManagerTest() {
        heard.clear();
        GameObject::Create("EventManager").AddComponent<EventManager>();
    }
    Listens& a = GameObject::Create("a").AddComponent<Listens>("a");
    Listens& b = GameObject::Create("b").AddComponent<Listens>("b");
};

TEST_F(EventManagerTest, CallsEveryListenerInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
    // b subscribes before a although a was created first, so the expected order can come only from
    // the subscriptions.
    EventManager::StartListening(EventName{"e"}, {&b, &Listens::A});
    EventManager::StartListening(EventName{"e"}, {&a, &Listens::A});
    EventManager::StartListening(EventName{"e"}, {&b, &Listens::A});
    // Must stay unheard: triggering "e" does not reach the listeners of another name.
    EventManager::StartListening(EventName{"other"}, {&a, &Listens::B});
    EventManager::TriggerEvent(EventName{"e"});
    EXPECT_EQ(heard, (std::vector<std::string>{"b.A", "a.A", "b.A"}));

    // A new listener value for the same receiver and method removes both subscriptions.
    heard.clear();
    icefloe::Listener again(&b, &Listens::A);
    EventManager::StopListening(EventName{"e"}, again);
    EventManager::TriggerEvent(EventName{"e"});
    EXPECT_EQ(heard, (std::vector<std::string>{"a.A"}));
}

TEST_F(EventManagerTest, NamesAreExactAndRuntimeNamesMatchLiterals) {
    EventManager::StartListening(icefloe::events::TimeAdded, {&a, &Listens::A});
    EventManager::TriggerEvent(EventName{"timeadded"});
    EXPECT_TRUE(heard.empty());
    // A name put together at run time must match the constant by its characters, including their
    // case.
    const std::string name = "TimeAdded";
    EventManager::TriggerEvent(icefloe::EventName(name));
    EXPECT_EQ(heard, (std::vector<std::string>{"a.A"}));
}

TEST_F(EventManagerTest, ChangesDuringATriggerCountFromTheNextTrigger) {
    EventManager::StartListening(EventName{"e"}, {&a, &Listens::StopsItself});
    EventManager::StartListening(EventName{"e"}, {&a, &Listens::StopsA});
    EventManager::StartListening(EventName{"e"}, {&a, &Listens::A});
    EventManager::StartListening(EventName{"e"}, {&b, &Listens::AddsB});
    EventManager::TriggerEvent(EventName{"e"});
    // The first trigger calls the four listeners it began with. A is still heard although StopsA
    // has just removed it, and the B that AddsB subscribes is not heard yet.
    EXPECT_EQ(heard, (std::vector<std::string>{"a.StopsItself", "a.StopsA", "a.A", "b.AddsB"}));
    heard.clear();
    EventManager::TriggerEvent(EventName{"e"});
    // Left after the first trigger are StopsA, AddsB and the added B. AddsB subscribes B once more
    // during this round, yet B is heard once, as the second subscription counts only from the next
    // trigger.
    EXPECT_EQ(heard, (std::vector<std::string>{"a.StopsA", "b.AddsB", "b.B"}));
}

TEST_F(EventManagerTest, NestedTriggersRunToCompletionInsideTheOuterOne) {
    EventManager::StartListening(EventName{"e"}, {&a, &Listens::Nested});
    EventManager::StartListening(EventName{"e"}, {&b, &Listens::A});
    EventManager::StartListening(EventName{"inner"}, {&b, &Listens::B});
    EventManager::TriggerEvent(EventName{"e"});
    // The inner event's listener is heard before the outer event's second one: the inner trigger
    // finishes before the outer goes on.
    EXPECT_EQ(heard, (std::vector<std::string>{"a.Nested", "b.B", "b.A"}));
}

TEST_F(EventManagerTest, NamesNoComponentSendsStillReachTheirListenersAndUnknownNamesDoNothing) {
    for (const char* name : {"IncreaseOnePointMini", "TimeAddedLess", "OnFlagIsland"})
        EventManager::StartListening(icefloe::EventName(std::string(name)), {&a, &Listens::A});
    testing_support::LogCapture log;
    EventManager::TriggerEvent(icefloe::events::IncreaseOnePointMini);
    EventManager::TriggerEvent(icefloe::events::TimeAddedLess);
    EventManager::TriggerEvent(icefloe::events::OnFlagIsland);
    EventManager::TriggerEvent(EventName{"NobodyListens"});
    // One call for each of the three subscribed names. The fourth trigger has no listener and adds
    // neither a call nor a log line.
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_TRUE(log.lines.empty());
}

TEST(EventManagerSceneTest, ABusIsFoundPerSceneAndSubscriptionsDoNotCarryOver) {
    headless::HeadlessGame game;
    // Both scenes are built alike, each with a bus of its own, so a difference after the change of
    // scene comes from the change itself.
    auto builder = std::function<void(engine::Scene&)>(
        [](engine::Scene&) { GameObject::Create("EventManager").AddComponent<EventManager>(); });
    game.engine().scenes().Register(1, "One", builder);
    game.engine().scenes().Register(2, "Two", builder);
    game.engine().LoadFirstScene(1);
    heard.clear();
    auto& keeper = GameObject::Create("keeper").AddComponent<Listens>("k");
    // Without this the listener would go with the first scene, and its silence later would say
    // nothing about the bus.
    engine::DontDestroyOnLoad(keeper.gameObject());
    EventManager::StartListening(EventName{"e"}, {&keeper, &Listens::A});
    EventManager::TriggerEvent(EventName{"e"});
    EXPECT_EQ(heard.size(), 1u);

    game.engine().scenes().LoadScene(2);
    // The load is carried out by the time this step ends; the checks below depend on it.
    game.Step();
    EXPECT_EQ(EventManager::eventManager, nullptr) << "the cached bus went with its scene";
    EventManager::StopListening(EventName{"e"}, {&keeper, &Listens::A});  // no bus cached: nothing, no log
    // The trigger looks for a bus again and finds that of scene 2, where the keeper has not
    // subscribed, so the count stays at 1.
    EventManager::TriggerEvent(EventName{"e"});
    EXPECT_EQ(heard.size(), 1u) << "the new scene's bus has its own, empty map";
    EventManager::StartListening(EventName{"e"}, {&keeper, &Listens::B});
    EventManager::TriggerEvent(EventName{"e"});
    EXPECT_EQ(heard.back(), "k.B");
}

TEST(EventManagerMissingTest, WithoutABusEveryCallLogsAnErrorAndDoesNothing) {
    headless::HeadlessGame game;
    testing_support::LogCapture log;
    auto& l = GameObject::Create("l").AddComponent<Listens>();
    // Has to come first: it shows the silence of StopListening while no other call has yet looked
    // for a bus.
    EventManager::StopListening(EventName{"e"}, {&l, &Listens::A});
    EXPECT_TRUE(log.lines.empty()) << "no bus was found yet: StopListening is silent";
    EventManager::StartListening(EventName{"e"}, {&l, &Listens::A});
    EventManager::TriggerEvent(EventName{"e"});
    // One line each from StartListening and TriggerEvent.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].first, engine::LogLevel::Error);
    EXPECT_TRUE(log.Contains("EventManager"));
}

}  // namespace
