// A level scene of a chosen scene index for the walrus and its world: the bus, the sound registry, a
// slab of ice (top at height 0.5, 20 units square) and whatever the test adds; records every event
// and sound with the level time it came at. Real Bullet physics throughout.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/Sounds.h"
#include "content/WalrusTemplates.h"
#include "core/AudioManager.h"
#include "core/EventManager.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "support/Fixture.h"
#include "walrus/TriggerItemService.h"
#include "walrus/WalrusController.h"

namespace walrus_testing {

struct Recorder : engine::TraceObserver {
    struct Entry {
        std::string kind;  // "event" or "sound"
        std::string name;
        float at;  // level time
    };
    std::vector<Entry> entries;

    void OnEvent(std::string_view name) override { Add("event", name); }
    void OnSoundPlay(std::string_view name) override { Add("sound", name); }

    int Count(const std::string& kind, const std::string& name) const {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
            return e.kind == kind && e.name == name;
        }));
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& e : entries)
            if (e.kind == "event") out.push_back(e.name);
        return out;
    }
    void Clear() { entries.clear(); }

  private:
    void Add(const char* kind, std::string_view name) {
        entries.push_back({kind, std::string(name), engine::Time::timeSinceLevelLoad()});
    }
};

class WalrusTest : public testing_support::GameTest {
  protected:
    explicit WalrusTest(headless::HeadlessGame::Options options = {}) : GameTest(options) {
        engine::trace::SetObserver(&recorder);
        content::RegisterWalrusTemplates();
    }
    ~WalrusTest() override { engine::trace::SetObserver(nullptr); }

    // A fresh game, for tests that compare runs.
    void Restart(headless::HeadlessGame::Options options = {}) {
        engine::trace::SetObserver(nullptr);
        game_.reset();
        game_ = std::make_unique<headless::HeadlessGame>(options);
        recorder.Clear();
        engine::trace::SetObserver(&recorder);
        content::RegisterWalrusTemplates();
    }

    // Loads scene `sceneIndex` made of the bus, the sound registry, the ice slab and what `build` adds,
    // and runs its first frame.
    void Load(int sceneIndex, std::function<void()> build) {
        engine().scenes().Register(
            sceneIndex, "Level" + std::to_string(sceneIndex),
            std::function<void(engine::Scene&)>([build](engine::Scene&) {
                using engine::GameObject;
                GameObject::Create("EventManager").AddComponent<icefloe::EventManager>();
                auto& registry = GameObject::Create("AudioManager").AddComponent<icefloe::AudioManager>();
                registry.master = &content::MasterGroup();
                registry.music = &content::MusicGroup();
                registry.sounds = content::GameSounds();
                GameObject& ice = GameObject::Create("Ice");
                ice.transform().SetPosition({0, 0, 0});
                ice.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
                build();
            }));
        engine().LoadFirstScene(sceneIndex);
        Step();
    }

    // A level scene with the walrus standing on the ice at `at`.
    void LoadWithWalrus(int sceneIndex = 1, engine::Vector3 at = {0, 1.6f, 0},
                        std::function<void()> more = {}) {
        Load(sceneIndex, [this, at, more] {
            walrus = engine::Instantiate(*engine::Resources::Load(content::WalrusTemplatePath), at, {});
            nose = content::WalrusNose(*walrus);
            controller = nose->GetComponent<icefloe::WalrusController>();
            pickups = walrus->GetComponent<icefloe::TriggerItemService>();
            if (more) more();
        });
    }
    engine::Rigidbody& BodyRb() const { return *walrus->GetComponent<engine::Rigidbody>(); }
    engine::Rigidbody& NoseRb() const { return *nose->GetComponent<engine::Rigidbody>(); }
    // Runs until the walrus has been released (4 s of game time after the start).
    void RunPastFreeze() {
        ASSERT_TRUE(StepUntil([this] { return controller->started; })) << "never released";
    }
    static void Trigger(const std::string& name) {
        icefloe::EventManager::TriggerEvent(icefloe::EventName(name));
    }

    Recorder recorder;
    engine::GameObject* walrus = nullptr;
    engine::GameObject* nose = nullptr;
    icefloe::WalrusController* controller = nullptr;
    icefloe::TriggerItemService* pickups = nullptr;
};

}  // namespace walrus_testing
