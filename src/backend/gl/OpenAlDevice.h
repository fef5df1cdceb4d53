// The sound card through OpenAL Soft: one OpenAL source per channel, each clip uploaded once.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"

namespace desktop {

class OpenAlDevice final : public engine::AudioDevice {
  public:
    // The system's default output, or nothing if there is none (no sound card, no sound server).
    static std::unique_ptr<OpenAlDevice> Open();
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Start(int voice, const engine::AudioClip& clip, float gain, float pitch, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetGain(int voice, float gain) override;
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;

    // Starts what waited for its samples.
    void Update(float realDeltaSeconds) override;

    size_t bufferCount() const { return buffers_.size(); }
    // Frames a start waits for a clip's samples to be made beside the game; then they are made here.
    static constexpr int kPatience = 2;

  private:
    OpenAlDevice(void* device, void* context) : device_(device), context_(context) {}
    unsigned Buffer(const engine::AudioClip& clip);
    void StartNow(int voice, const engine::AudioClip& clip, float gain, float pitch, bool loop);
    unsigned Source(int voice) const;
    void CheckErrors(const char* what);

    void* device_;
    void* context_;
    std::vector<unsigned> sources_;  // by voice; 0 where the voice is free
    struct Uploaded {
        unsigned buffer;
        size_t bytes;
    };
    std::unordered_map<uint64_t, Uploaded> buffers_;  // by clip id
    size_t bufferBytes_ = 0;
    // Starts whose clip's samples are still being made, by voice: they count as playing.
    struct Waiting {
        engine::AudioClip clip;
        float gain, pitch;
        bool loop;
        int updates = 0;
    };
    std::unordered_map<int, Waiting> waiting_;
    bool reportedError_ = false;
};

// The sound card if there is one; otherwise a silent device that keeps time like one, so that the
// game runs the same without sound.
std::unique_ptr<engine::AudioDevice> OpenAudioDevice();

}  // namespace desktop
