// A level scene of a chosen scene index, built from the objects a test needs, with the bus and the
// sound registry; records every event and sound with the level time it came at.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/Sounds.h"
#include "core/AudioManager.h"
#include "core/EventManager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "support/Fixture.h"

namespace level_testing {

struct Recorder : engine::TraceObserver {
    struct Entry {
        std::string kind;  // "event", "sound" or "spawn"
        std::string name;
        float at;                  // level time
        engine::Vector3 position;  // where a spawned object was placed
    };
    std::vector<Entry> entries;

    void OnEvent(std::string_view name) override { Add("event", name); }
    void OnSoundPlay(std::string_view name) override { Add("sound", name); }
    void OnSpawn(std::string_view name, const engine::Vector3& position) override {
        Add("spawn", name);
        entries.back().position = position;
    }

    int Count(const std::string& kind, const std::string& name) const {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
            return e.kind == kind && e.name == name;
        }));
    }
    std::vector<float> Times(const std::string& kind, const std::string& name) const {
        std::vector<float> out;
        for (const auto& e : entries)
            if (e.kind == kind && e.name == name) out.push_back(e.at);
        return out;
    }
    // The names of one kind, in order, leaving out the music and the given names.
    std::vector<std::string> Names(const std::string& kind, const std::vector<std::string>& skip = {}) const {
        std::vector<std::string> out;
        for (const auto& e : entries)
            if (e.kind == kind && std::find(skip.begin(), skip.end(), e.name) == skip.end())
                out.push_back(e.name);
        return out;
    }
    void Clear() { entries.clear(); }

  private:
    void Add(const char* kind, std::string_view name) {
        entries.push_back({kind, std::string(name), engine::Time::timeSinceLevelLoad(), {}});
    }
};

class LevelTest : public testing_support::GameTest {
  protected:
    LevelTest() { engine::trace::SetObserver(&recorder); }
    ~LevelTest() override { engine::trace::SetObserver(nullptr); }

    // Loads a scene with index `sceneIndex` made of a bus, the sound registry and what `build` adds,
    // and runs its first frame.
    void Load(int sceneIndex, std::function<void()> build) {
        engine().scenes().Register(
            sceneIndex, "Level" + std::to_string(sceneIndex),
            std::function<void(engine::Scene&)>([build](engine::Scene&) {
                engine::GameObject::Create("EventManager").AddComponent<icefloe::EventManager>();
                auto& registry =
                    engine::GameObject::Create("AudioManager").AddComponent<icefloe::AudioManager>();
                registry.master = &content::MasterGroup();
                registry.music = &content::MusicGroup();
                registry.sounds = content::GameSounds();
                build();
            }));
        engine().LoadFirstScene(sceneIndex);
        Step();
    }
    static void Trigger(const std::string& name) {
        icefloe::EventManager::TriggerEvent(icefloe::EventName(name));
    }
    // Sounds played, leaving out the music.
    std::vector<std::string> Effects() const {
        return recorder.Names("sound", {"Party", "CheerfulWhistle", "Uplifting"});
    }

    Recorder recorder;
};

}  // namespace level_testing
