/*
 * Keeps one sound registry alive across scenes and plays its sounds by name. Awake settles which
 * registry is in charge and gives each sound record its own audio source; playing and stopping
 * then go through Find to that source. The records must be filled in before Awake, as one added
 * later has no source and stays silent.
 */
#include "core/AudioManager.h"

#include "core/SoundNames.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ResetOnShutdown.h"

namespace icefloe {

engine::Ref<AudioManager> AudioManager::instance;
std::function<void()> AudioManager::closeScoreDatabase;

namespace {
// Drops the callback at engine shutdown, so that it does not carry over into a later run.
engine::ResetOnShutdown resetQuitAction{[] { AudioManager::closeScoreDatabase = nullptr; }};

// Decides the mixer group: a new piece of music has to be listed here, or it goes to the effects
// group.
bool IsMusic(const std::string& name) {
    return name == "CheerfulWhistle" || name == "Uplifting" || name == "Party";
}
}  // namespace

void AudioManager::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    if (AudioManager* live = instance.get(); live && live != this) {
        // A registry placed in a later scene gives way to the one already in charge.
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    for (Sound& s : sounds) {
        auto& source = gameObject().AddComponent<engine::AudioSource>();
        source.clip = s.clip;
        source.SetVolume(s.volume);
        source.SetPitch(s.pitch);
        source.SetLoop(s.loop);
        source.outputAudioMixerGroup = IsMusic(s.name) ? music : master;
        s.source = &source;
    }
}

void AudioManager::Start() {
    // A duplicate that gave way in Awake must not start the music again.
    if (instance.get() == this) MenuStart();
}

void AudioManager::OnApplicationQuit() {
    if (instance.get() == this && closeScoreDatabase) closeScoreDatabase();
}

// The first record with the name wins. The pointer is into `sounds`, so it holds only until that
// vector changes.
Sound* AudioManager::Find(const std::string& name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    engine::Log::Warning("Sound: " + name + " not found!");
    return nullptr;
}

void AudioManager::Play(const std::string& name) {
    if (Sound* s = Find(name); s && s->source) s->source->Play();
}

void AudioManager::Stop(const std::string& name) {
    if (Sound* s = Find(name); s && s->source) s->source->Stop();
}

// The three switches stop the other two tracks before starting their own, so that the tracks do
// not overlap.
void AudioManager::MenuStart() {
    Stop(sounds::Uplifting);
    Stop(sounds::CheerfulWhistle);
    Play(sounds::Party);
}

void AudioManager::GameStart() {
    Stop(sounds::Party);
    Stop(sounds::Uplifting);
    Play(sounds::CheerfulWhistle);
}

void AudioManager::BonusStart() {
    Stop(sounds::Party);
    Stop(sounds::CheerfulWhistle);
    Play(sounds::Uplifting);
}

void AudioManager::PlaySound(const std::string& name) {
    if (AudioManager* a = instance.get()) a->Play(name);
}

void AudioManager::StopSound(const std::string& name) {
    if (AudioManager* a = instance.get()) a->Stop(name);
}

}  // namespace icefloe
