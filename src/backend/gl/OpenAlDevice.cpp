#include "backend/gl/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/efx.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace desktop {

namespace {

// Uploaded sounds beyond this many bytes give way (those no channel holds) before new ones go up.
constexpr size_t kBufferBudget = 64u << 20;
// The mixer's ceiling of +20 dB is a gain of 10.
constexpr float kMaxGain = 10.0f;

float SafeGain(float gain) {
    return std::isfinite(gain) ? std::clamp(gain, 0.0f, kMaxGain) : 0.0f;
}
// OpenAL takes no negative pitch; a pitch of 0 stands still, as a silent channel would. (Emscripten's
// OpenAL takes no 0 either: there the slowest pitch stands for it.)
float SafePitch(float pitch) {
#ifdef __EMSCRIPTEN__
    constexpr float kSlowest = 1e-4f;
#else
    constexpr float kSlowest = 0.0f;
#endif
    return std::isfinite(pitch) ? std::clamp(pitch, kSlowest, 64.0f) : 1.0f;
}

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
        // The game plays a few sounds at once, all without effects: a context sized for that rather than
        // for hundreds of voices with four effect sends each is megabytes smaller.
#ifdef __EMSCRIPTEN__
    const ALCint* attributes = nullptr;  // the browser's sound has no such limits to set
#else
    const ALCint attributes[] = {ALC_MONO_SOURCES, 32, ALC_STEREO_SOURCES, 8, ALC_MAX_AUXILIARY_SENDS, 0, 0};
#endif
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(device, context));
}

OpenAlDevice::~OpenAlDevice() {
    for (unsigned& source : sources_) {
        if (!source) continue;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    for (auto& [id, uploaded] : buffers_) alDeleteBuffers(1, &uploaded.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void OpenAlDevice::CheckErrors(const char* what) {
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR || reportedError_) return;
    reportedError_ = true;  // once: a broken sound card must not flood the log
    engine::Log::Warning(std::string("Sound: OpenAL reports error ") + std::to_string(error) + " in " + what);
}

int OpenAlDevice::CreateVoice() {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        CheckErrors("creating a channel");
        return -1;
    }
#ifndef __EMSCRIPTEN__
    // (Emscripten's OpenAL allows no maximum above 1, and applies none: its gains go as they are.)
    alSourcef(source, AL_MAX_GAIN, kMaxGain);
#endif
    // Channels are not placed in space: every sound plays as it is.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i] == 0) {
            sources_[i] = source;
            return static_cast<int>(i);
        }
    }
    sources_.push_back(source);
    return static_cast<int>(sources_.size()) - 1;
}

unsigned OpenAlDevice::Source(int voice) const {
    return voice >= 0 && static_cast<size_t>(voice) < sources_.size() ? sources_[static_cast<size_t>(voice)]
                                                                      : 0;
}

void OpenAlDevice::DestroyVoice(int voice) {
    ALuint source = Source(voice);
    if (!source) return;
    waiting_.erase(voice);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    sources_[static_cast<size_t>(voice)] = 0;
    CheckErrors("closing a channel");
}

unsigned OpenAlDevice::Buffer(const engine::AudioClip& clip) {
    if (auto it = buffers_.find(clip.id()); it != buffers_.end()) return it->second.buffer;
    const auto& samples = clip.samples();
    const int channels = clip.channels() >= 2 ? 2 : 1;
    const size_t frames = samples.size() / static_cast<size_t>(std::max(1, clip.channels()));
    if (frames == 0) return 0;
    if (bufferBytes_ > kBufferBudget) {
        // Give back the sounds that no channel holds.
        std::vector<ALint> held;
        for (ALuint source : sources_) {
            ALint buffer = 0;
            if (source) alGetSourcei(source, AL_BUFFER, &buffer);
            held.push_back(buffer);
        }
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (std::find(held.begin(), held.end(), static_cast<ALint>(it->second.buffer)) == held.end()) {
                alDeleteBuffers(1, &it->second.buffer);
                bufferBytes_ -= it->second.bytes;
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Sixteen-bit samples: every OpenAL has them, at half the memory of floats. Clips with more than
    // two channels keep their first two.
    std::vector<int16_t> pcm(frames * static_cast<size_t>(channels));
    const size_t stride = static_cast<size_t>(std::max(1, clip.channels()));
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            float v = samples[f * stride + static_cast<size_t>(c)];
            v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
            pcm[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(v * 32767.0f));
        }
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const size_t bytes = pcm.size() * sizeof(int16_t);
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(bytes), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        engine::Log::Warning("Sound: the clip " + clip.name() + " cannot be played");
        return 0;
    }
    buffers_[clip.id()] = {buffer, bytes};
    bufferBytes_ += bytes;
    // OpenAL holds the sound now; the clip's own samples (floats, twice the size) are not needed.
    clip.ReleaseSamples();
    return buffer;
}

void OpenAlDevice::Start(int voice, const engine::AudioClip& clip, float gain, float pitch, bool loop) {
    const ALuint source = Source(voice);
    if (!source) return;
    waiting_.erase(voice);
    if (!clip.ready() && !buffers_.count(clip.id())) {
        // The sounds are made beside the game's first frames: the start waits for them.
        alSourceStop(source);
        waiting_.insert_or_assign(voice, Waiting{clip, gain, pitch, loop});
        return;
    }
    StartNow(voice, clip, gain, pitch, loop);
}

void OpenAlDevice::Update(float) {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        Waiting& w = it->second;
        if (w.clip.ready() || ++w.updates > kPatience) {
            const Waiting start = std::move(w);
            const int voice = it->first;
            it = waiting_.erase(it);
            StartNow(voice, start.clip, start.gain, start.pitch, start.loop);
        } else {
            ++it;
        }
    }
}

void OpenAlDevice::StartNow(int voice, const engine::AudioClip& clip, float gain, float pitch, bool loop) {
    const ALuint source = Source(voice);
    if (!source) return;
    alSourceStop(source);
    const ALuint buffer = Buffer(clip);
    if (!buffer) return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_GAIN, SafeGain(gain));
    alSourcef(source, AL_PITCH, SafePitch(pitch));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    CheckErrors("starting a sound");
}

void OpenAlDevice::Stop(int voice) {
    waiting_.erase(voice);
    if (const ALuint source = Source(voice)) alSourceStop(source);
}

bool OpenAlDevice::IsPlaying(int voice) const {
    const ALuint source = Source(voice);
    if (!source) return false;
    if (waiting_.count(voice)) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlDevice::SetGain(int voice, float gain) {
    if (auto it = waiting_.find(voice); it != waiting_.end()) it->second.gain = gain;
    if (const ALuint source = Source(voice)) alSourcef(source, AL_GAIN, SafeGain(gain));
}

void OpenAlDevice::SetPitch(int voice, float pitch) {
    if (auto it = waiting_.find(voice); it != waiting_.end()) it->second.pitch = pitch;
    if (const ALuint source = Source(voice)) alSourcef(source, AL_PITCH, SafePitch(pitch));
}

void OpenAlDevice::SetLoop(int voice, bool loop) {
    if (auto it = waiting_.find(voice); it != waiting_.end()) it->second.loop = loop;
    if (const ALuint source = Source(voice)) alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

std::unique_ptr<engine::AudioDevice> OpenAudioDevice() {
    if (auto device = OpenAlDevice::Open()) return device;
    engine::Log::Info("No sound device was found: the game runs without sound");
    return std::make_unique<engine::SilentAudioDevice>();
}

}  // namespace desktop
