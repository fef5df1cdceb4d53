// The sound registry: one for the whole run, kept across scene loads. Plays and stops sounds by name
// and switches between the menu, level and minigame music.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace icefloe {

struct Sound {
    std::string name;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    engine::AudioSource* source = nullptr;  // made by the registry
};

class AudioManager : public engine::Component {
  public:
    engine::AudioMixerGroup* master = nullptr;  // effects; its mixer exposes "volume"
    engine::AudioMixerGroup* music = nullptr;   // music; its mixer exposes "music"
    std::vector<Sound> sounds;

    // The one live registry.
    static engine::Ref<AudioManager> instance;
    // What the registry does at quit besides its own work: closing the shared score database.
    static std::function<void()> closeScoreDatabase;

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    void Play(const std::string& name);
    void Stop(const std::string& name);
    void MenuStart();
    void GameStart();
    void BonusStart();

    // The same through the live registry; nothing when there is none.
    static void PlaySound(const std::string& name);
    static void StopSound(const std::string& name);

  private:
    Sound* Find(const std::string& name);
};

}  // namespace icefloe
