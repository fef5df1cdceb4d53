// Audio: clips, playback channels and a mixer whose groups expose volume parameters in decibels.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class AudioClip {
  public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    // A clip whose samples are made by `make` when they are first needed, or sooner by whoever makes
    // the game's sounds beside it (MakeSamples, from any thread): once either way.
    static AudioClip MadeWhenNeeded(std::string name, int sampleRate, int channels,
                                    std::function<std::vector<float>()> make);
    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; }
    int channels() const { return channels_; }
    // The samples, made now if nobody has made them yet (and waited for if somebody is at it).
    const std::vector<float>& samples() const;
    // Makes them ahead of need; a clip whose samples were let go is left for whoever needs them.
    void MakeSamples() const;
    // Lets the samples go once a device holds its own copy of them: a clip with a maker makes them
    // again should anyone ask for them later (a clip made of given samples keeps them).
    void ReleaseSamples() const;
    // Whether the samples are there: a device waits for them rather than making them itself.
    bool ready() const { return made_->ready.load(std::memory_order_acquire); }
    // Whether somebody has begun making them.
    bool begun() const { return made_->begun.load(std::memory_order_acquire); }
    // Seconds.
    float length() const;
    // Unique for the run (a copy keeps it: its samples are the same), so that a device can keep the
    // uploaded sound of a clip without mistaking a later clip at the same address for it.
    uint64_t id() const { return id_; }

  private:
    struct Made {
        std::mutex making;
        std::function<std::vector<float>()> make;
        std::vector<float> samples;
        std::atomic<size_t> count{0};  // the samples' number, kept when they are let go
        std::atomic<bool> begun{false}, ready{false}, released{false};
    };
    uint64_t id_;
    std::string name_;
    int sampleRate_;
    int channels_;
    std::shared_ptr<Made> made_;
};

class AudioMixerGroup;

// A mixer with exposed parameters in decibels, clamped to [Floor, 20]. A slider at 0 gives 20 * ln(0),
// minus infinity: the mixer takes it (and anything below the floor, or not a number) as its floor,
// -80 dB, which is silence.
class AudioMixer {
  public:
    static constexpr float Floor = -80.0f;
    static constexpr float Ceiling = 20.0f;

    explicit AudioMixer(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void ExposeParameter(const std::string& parameter, float decibels = 0.0f);
    // Returns false if the mixer exposes no such parameter.
    bool SetFloat(const std::string& parameter, float decibels);
    bool GetFloat(const std::string& parameter, float& decibels) const;
    AudioMixerGroup& AddGroup(std::string name, std::string volumeParameter);
    AudioMixerGroup* FindGroup(const std::string& name) const;
    uint64_t version() const { return version_; }

  private:
    std::string name_;
    std::map<std::string, float> parameters_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    uint64_t version_ = 1;
};

class AudioMixerGroup {
  public:
    AudioMixerGroup(AudioMixer& mixer, std::string name, std::string volumeParameter)
        : mixer_(&mixer), name_(std::move(name)), volumeParameter_(std::move(volumeParameter)) {}
    AudioMixer& audioMixer() const { return *mixer_; }
    const std::string& name() const { return name_; }
    const std::string& volumeParameter() const { return volumeParameter_; }
    // Linear gain from the group's volume parameter (0 at the floor).
    float gain() const;

  private:
    AudioMixer* mixer_;
    std::string name_;
    std::string volumeParameter_;
};

// The sound card, behind a seam: the desktop plays through OpenAL, headless runs record.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    virtual void Start(int voice, const AudioClip& clip, float gain, float pitch, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    // Called once a frame with the real time that has passed.
    virtual void Update(float /*realDeltaSeconds*/) {}
};

// A playback channel on a scene object.
class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    AudioMixerGroup* outputAudioMixerGroup = nullptr;

    float volume() const { return volume_; }
    void SetVolume(float v);
    float pitch() const { return pitch_; }
    void SetPitch(float p);
    bool loop() const { return loop_; }
    void SetLoop(bool l);

    // Starts the clip from the beginning; a channel that is playing restarts.
    void Play();
    void Stop();
    bool isPlaying() const;

    // The gain the device gets: volume times the group's gain.
    float EffectiveGain() const;
    void Awake() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;
    void PushGain();
    int voice_ = -1;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    uint64_t pushedMixerVersion_ = 0;
};

// The engine's mixers and the device behind them.
class AudioSystem {
  public:
    explicit AudioSystem(AudioDevice* device) : device_(device) {}
    AudioDevice* device() const { return device_; }
    // The mixer of that name, created on first use.
    AudioMixer& Mixer(const std::string& name);
    // Passes mixer changes on to the playing channels and lets the device advance.
    void Update(float realDeltaSeconds);

  private:
    friend class AudioSource;
    AudioDevice* device_;
    std::map<std::string, std::unique_ptr<AudioMixer>> mixers_;
    std::vector<AudioSource*> sources_;
};

}  // namespace engine

namespace engine {

// A device that plays nothing but keeps time like a real one: a channel plays for the clip's
// length divided by its pitch, or until it is stopped when it loops.
class SilentAudioDevice : public AudioDevice {
  public:
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Start(int voice, const AudioClip& clip, float gain, float pitch, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetGain(int voice, float gain) override;
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;
    void Update(float realDeltaSeconds) override;

  protected:
    struct Voice {
        bool used = false;
        bool playing = false;
        bool loop = false;
        float gain = 1;
        float pitch = 1;
        double remaining = 0;  // real seconds of playback left
        float clipLength = 0;
    };
    Voice* Find(int voice);
    const Voice* Find(int voice) const;
    std::vector<Voice> voices_;
};

}  // namespace engine
