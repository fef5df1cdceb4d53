/*
 * Carries sound from clips through playback channels to a device. A channel keeps its own volume,
 * pitch and loop flag and works without a voice when there is no device; its gain is its volume
 * times that of its mixer group. Mixer changes are not sent at once: they raise a version number,
 * and the system's per-frame update pushes new gains to channels that have not seen it. Clips can
 * make their samples late, on whichever thread asks first, and copies of a clip share them.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

namespace {
// Only uniqueness counts here, so relaxed ordering is enough: no other data is published through
// the counter.
std::atomic<uint64_t> g_nextClipId{1};
}

// A clip of given samples is ready from the start and has no maker, which is why ReleaseSamples
// leaves it alone. Rate and channels are held to at least 1 so that length() cannot divide by
// zero.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : id_(g_nextClipId.fetch_add(1, std::memory_order_relaxed)),
      name_(std::move(name)),
      sampleRate_(std::max(1, sampleRate)),
      channels_(std::max(1, channels)),
      made_(std::make_shared<Made>()) {
    made_->samples = std::move(samples);
    made_->count = made_->samples.size();
    made_->begun = true;
    made_->ready = true;
}

AudioClip AudioClip::MadeWhenNeeded(std::string name, int sampleRate, int channels,
                                    std::function<std::vector<float>()> make) {
    AudioClip clip(std::move(name), sampleRate, channels, std::vector<float>{});
    // The constructor has just marked its empty samples as ready; a fresh state replaces that one,
    // or the maker would not be called.
    clip.made_ = std::make_shared<Made>();
    clip.made_->make = std::move(make);
    return clip;
}

// Checks ready twice: once without the lock for the common case, and again under it, because
// another thread may have finished the samples while this one waited. The elements behind the
// returned reference go when ReleaseSamples runs, so don't keep them across that call.
const std::vector<float>& AudioClip::samples() const {
    if (!ready()) {
        Made& m = *made_;
        const std::lock_guard<std::mutex> making(m.making);
        if (!m.ready.load(std::memory_order_acquire)) {
            m.begun.store(true, std::memory_order_release);
            if (m.make) m.samples = m.make();
            m.count.store(m.samples.size(), std::memory_order_relaxed);
            m.released.store(false, std::memory_order_relaxed);
            // Stored last, with release order: a thread that sees ready as true also sees the
            // finished samples and their count.
            m.ready.store(true, std::memory_order_release);
        }
    }
    return made_->samples;
}

void AudioClip::MakeSamples() const {
    if (!made_->released.load(std::memory_order_acquire)) samples();
}

void AudioClip::ReleaseSamples() const {
    Made& m = *made_;
    const std::lock_guard<std::mutex> making(m.making);
    // Without a maker the samples could not be made again, and before ready there is nothing to
    // let go.
    if (!m.make || !m.ready.load(std::memory_order_acquire)) return;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<float>().swap(m.samples);
    m.ready.store(false, std::memory_order_release);
    m.released.store(true, std::memory_order_release);
}

float AudioClip::length() const {
    // A clip whose samples were let go keeps its length.
    if (!ready() && !made_->released.load(std::memory_order_acquire)) samples();
    // The count covers all channels together: 88200 samples in 2 channels at 44100 a second are
    // 88200 / 2 / 44100 = 1 second.
    return static_cast<float>(made_->count.load(std::memory_order_relaxed)) / static_cast<float>(channels_) /
           static_cast<float>(sampleRate_);
}

void AudioMixer::ExposeParameter(const std::string& parameter, float decibels) {
    parameters_[parameter] = decibels;
    ++version_;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    // 20 * ln(0) is minus infinity: anything below the floor (or not a number) is the floor.
    if (!(decibels >= Floor)) decibels = Floor;
    it->second = std::min(decibels, Ceiling);
    // Raised even when the value stays the same; the cost is one more push of the gain to each
    // channel on this mixer.
    ++version_;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    decibels = it->second;
    return true;
}

AudioMixerGroup& AudioMixer::AddGroup(std::string name, std::string volumeParameter) {
    // A parameter that is already exposed keeps its value, so a second group can share it without
    // resetting it to 0 dB.
    if (!parameters_.count(volumeParameter)) ExposeParameter(volumeParameter, 0.0f);
    // Groups are held by pointer so that references handed out earlier survive the vector's
    // growth.
    groups_.push_back(std::make_unique<AudioMixerGroup>(*this, std::move(name), std::move(volumeParameter)));
    return *groups_.back();
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
    for (const auto& g : groups_)
        if (g->name() == name) return g.get();
    return nullptr;
}

// Converts decibels to a factor: 0 dB gives 1, -20 dB gives 0.1, 20 dB gives 10. The floor gives
// exactly 0 rather than the 0.0001 of the formula, and a parameter the mixer lacks leaves the
// sound unchanged at 1.
float AudioMixerGroup::gain() const {
    float db = 0.0f;
    if (!mixer_->GetFloat(volumeParameter_, db)) return 1.0f;
    return db <= AudioMixer::Floor ? 0.0f : std::pow(10.0f, db / 20.0f);
}

// --- channels --------------------------------------------------------------------------------------

namespace {
AudioSystem& System() {
    return Engine::Current().audio();
}
}  // namespace

void AudioSource::Awake() {
    AudioSystem& system = System();
    system.sources_.push_back(this);
    // Without a device the voice stays -1, which the other methods check before they call the
    // device.
    if (system.device()) voice_ = system.device()->CreateVoice();
}

void AudioSource::OnDestroy() {
    AudioSystem& system = System();
    if (system.device() && voice_ >= 0) {
        system.device()->Stop(voice_);
        system.device()->DestroyVoice(voice_);
    }
    voice_ = -1;
    // The system keeps bare pointers, so the channel must leave the list before it is gone, or the
    // next Update would follow a dangling one.
    std::erase(system.sources_, this);
}

float AudioSource::EffectiveGain() const {
    return volume_ * (outputAudioMixerGroup ? outputAudioMixerGroup->gain() : 1.0f);
}

void AudioSource::PushGain() {
    AudioDevice* device = System().device();
    if (device && voice_ >= 0) device->SetGain(voice_, EffectiveGain());
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    PushGain();
}

void AudioSource::SetPitch(float p) {
    pitch_ = p;
    AudioDevice* device = System().device();
    if (device && voice_ >= 0) device->SetPitch(voice_, p);
}

void AudioSource::SetLoop(bool l) {
    loop_ = l;
    AudioDevice* device = System().device();
    if (device && voice_ >= 0) device->SetLoop(voice_, l);
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("\"" + gameObject().name() + "\" has no clip to play");
        return;
    }
    if (auto* o = trace::observer()) o->OnSoundPlay(clip->name());
    AudioDevice* device = System().device();
    // Gain, pitch and loop go along with the start, so values set while there was no voice still
    // take effect.
    if (device && voice_ >= 0) device->Start(voice_, *clip, EffectiveGain(), pitch_, loop_);
}

void AudioSource::Stop() {
    if (!isPlaying()) return;
    if (auto* o = trace::observer()) o->OnSoundStop(clip ? clip->name() : std::string());
    // No null check is needed: isPlaying() is true only with a device and a valid voice.
    System().device()->Stop(voice_);
}

bool AudioSource::isPlaying() const {
    AudioDevice* device = System().device();
    return device && voice_ >= 0 && device->IsPlaying(voice_);
}

AudioMixer& AudioSystem::Mixer(const std::string& name) {
    auto& slot = mixers_[name];
    if (!slot) slot = std::make_unique<AudioMixer>(name);
    return *slot;
}

void AudioSystem::Update(float realDeltaSeconds) {
    for (AudioSource* s : sources_) {
        // Mixer versions start at 1 and the channel's last pushed one at 0, so a channel with a
        // group gets its gain on its first update, while one without a group compares 0 with 0 and
        // is skipped.
        const uint64_t v = s->outputAudioMixerGroup ? s->outputAudioMixerGroup->audioMixer().version() : 0;
        if (v != s->pushedMixerVersion_) {
            s->pushedMixerVersion_ = v;
            s->PushGain();
        }
    }
    if (device_) device_->Update(realDeltaSeconds);
}

// --- the silent device -----------------------------------------------------------------------------

SilentAudioDevice::Voice* SilentAudioDevice::Find(int voice) {
    // Negative, out-of-range and freed numbers all give null, which the callers treat as nothing
    // to do.
    return voice >= 0 && static_cast<size_t>(voice) < voices_.size() &&
                   voices_[static_cast<size_t>(voice)].used
               ? &voices_[static_cast<size_t>(voice)]
               : nullptr;
}
const SilentAudioDevice::Voice* SilentAudioDevice::Find(int voice) const {
    return const_cast<SilentAudioDevice*>(this)->Find(voice);
}

int SilentAudioDevice::CreateVoice() {
    // Freed slots are reused and none is erased, so the numbers of the other voices stay valid.
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].used) {
            voices_[i] = Voice{};
            voices_[i].used = true;
            return static_cast<int>(i);
        }
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return static_cast<int>(voices_.size() - 1);
}

void SilentAudioDevice::DestroyVoice(int voice) {
    if (Voice* v = Find(voice)) *v = Voice{};
}

void SilentAudioDevice::Start(int voice, const AudioClip& clip, float gain, float pitch, bool loop) {
    Voice* v = Find(voice);
    if (!v) return;
    v->playing = true;
    v->loop = loop;
    v->gain = gain;
    v->pitch = pitch;
    v->clipLength = clip.length();
    // A 3-second clip at pitch 1.5 lasts 2 seconds; a negative pitch counts by its size, and pitch
    // 0 takes the clip's plain length to avoid dividing by zero.
    v->remaining = pitch != 0.0f ? clip.length() / std::fabs(pitch) : clip.length();
}

void SilentAudioDevice::Stop(int voice) {
    if (Voice* v = Find(voice)) v->playing = false;
}

bool SilentAudioDevice::IsPlaying(int voice) const {
    const Voice* v = Find(voice);
    return v && v->playing;
}

void SilentAudioDevice::SetGain(int voice, float gain) {
    if (Voice* v = Find(voice)) v->gain = gain;
}
void SilentAudioDevice::SetPitch(int voice, float pitch) {
    if (Voice* v = Find(voice)) v->pitch = pitch;
}
void SilentAudioDevice::SetLoop(int voice, bool loop) {
    if (Voice* v = Find(voice)) v->loop = loop;
}

void SilentAudioDevice::Update(float realDeltaSeconds) {
    for (Voice& v : voices_) {
        // A looping voice does not count down, so if its loop is switched off it still has the
        // time left that it had before.
        if (!v.used || !v.playing || v.loop) continue;
        v.remaining -= realDeltaSeconds;
        if (v.remaining <= 0) v.playing = false;
    }
}

}  // namespace engine
