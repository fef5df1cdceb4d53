#include "content/Sounds.h"

#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "engine/Engine.h"

namespace content {

namespace {

constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

using Samples = std::vector<float>;

size_t Frames(float seconds) { return static_cast<size_t>(seconds * kRate); }

// A tone with a short attack and an exponential decay.
void Tone(Samples& out, float start, float length, float freq, float amp, float decay = 6.0f, bool square = false) {
    const size_t from = Frames(start), n = Frames(length);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float env = std::min(1.0f, t * 200.0f) * std::exp(-decay * t / length);
        float s = std::sin(kTau * freq * t);
        if (square) s = s >= 0 ? 0.6f : -0.6f;
        out[from + i] += amp * env * s;
    }
}

// A sweep from one frequency to another.
void Sweep(Samples& out, float start, float length, float f0, float f1, float amp) {
    const size_t from = Frames(start), n = Frames(length);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        phase += kTau * (f0 + (f1 - f0) * u) / kRate;
        const float env = std::min(1.0f, u * 40.0f) * (1.0f - u);
        out[from + i] += amp * env * std::sin(phase);
    }
}

// Filtered noise with a decay: cracks, splashes and sizzles.
void Noise(Samples& out, float start, float length, float amp, float smooth, float decay) {
    const size_t from = Frames(start), n = Frames(length);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    uint32_t state = 0x9E3779B9u;
    float y = 0;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const float white = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        y += (white - y) * smooth;
        const float t = static_cast<float>(i) / kRate;
        out[from + i] += amp * y * std::exp(-decay * t);
    }
}

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// A looping tune: melody notes of one beat each over a bass line, `bars` bars of four beats.
Samples Tune(const std::vector<int>& melody, const std::vector<int>& bass, float bpm, bool square) {
    const float beat = 60.0f / bpm;
    Samples out(Frames(beat * static_cast<float>(melody.size())), 0.0f);
    for (size_t i = 0; i < melody.size(); ++i)
        if (melody[i] > -99) Tone(out, beat * static_cast<float>(i), beat * 0.95f, Note(melody[i]), 0.22f, 3.0f, square);
    for (size_t i = 0; i < bass.size(); ++i)
        Tone(out, beat * 4.0f * static_cast<float>(i), beat * 3.9f, Note(bass[i] - 24), 0.18f, 2.0f);
    out.resize(Frames(beat * static_cast<float>(melody.size())));
    return out;
}

Samples Make(const std::string& name) {
    Samples s;
    if (name == "Boop") Tone(s, 0, 0.15f, 880, 0.5f);
    else if (name == "Boop2") Tone(s, 0, 0.35f, 1320, 0.5f, 4.0f);
    else if (name == "Collect") { Tone(s, 0, 0.08f, 988, 0.4f); Tone(s, 0.07f, 0.18f, 1319, 0.4f); }
    else if (name == "Crack") Noise(s, 0, 0.6f, 0.8f, 0.6f, 7.0f);
    else if (name == "FlagIsland") { Tone(s, 0, 0.15f, 523, 0.35f); Tone(s, 0.12f, 0.15f, 659, 0.35f); Tone(s, 0.24f, 0.4f, 784, 0.35f); }
    else if (name == "Warning") for (int i = 0; i < 4; ++i) Tone(s, i * 0.3f, 0.28f, i % 2 ? 330.0f : 440.0f, 0.35f, 1.0f, true);
    else if (name == "Whistle") { Sweep(s, 0, 0.25f, 1200, 2000, 0.4f); Sweep(s, 0.28f, 0.35f, 1000, 2200, 0.4f); }
    else if (name == "Kiss") Sweep(s, 0, 0.18f, 1800, 900, 0.45f);
    else if (name == "GameOver") { Tone(s, 0, 0.3f, 392, 0.4f); Tone(s, 0.3f, 0.3f, 330, 0.4f); Tone(s, 0.6f, 0.7f, 262, 0.4f); }
    else if (name == "Jump") Sweep(s, 0, 0.25f, 300, 900, 0.45f);
    else if (name == "JumpToWater") Noise(s, 0, 0.7f, 0.7f, 0.25f, 4.0f);
    else if (name == "Broil") Noise(s, 0, 1.0f, 0.5f, 0.9f, 2.5f);
    else if (name == "FenceBreak") { Noise(s, 0, 0.25f, 0.9f, 0.8f, 14.0f); Tone(s, 0.02f, 0.3f, 140, 0.4f, 5.0f); Noise(s, 0.12f, 0.35f, 0.5f, 0.5f, 9.0f); }
    else if (name == "Fanfare") { Tone(s, 0, 0.2f, 523, 0.35f); Tone(s, 0.2f, 0.2f, 659, 0.35f); Tone(s, 0.4f, 0.2f, 784, 0.35f); Tone(s, 0.6f, 0.9f, 1047, 0.4f, 3.0f); }
    else if (name == "TickTock") for (int i = 0; i < 3; ++i) Tone(s, i * 0.5f, 0.05f, i % 2 ? 1500.0f : 1000.0f, 0.5f, 8.0f);
    else if (name == "Party") s = Tune({0, 4, 7, 12, 7, 4, 0, 4, 2, 5, 9, 14, 9, 5, 2, 5, 4, 7, 11, 16, 11, 7, 4, 7, 0, 4, 7, 12, 12, -99, 0, -99}, {0, 2, 4, 0, 5, 7, 5, 0}, 132, false);
    else if (name == "CheerfulWhistle") s = Tune({12, 14, 16, 12, 16, 17, 19, -99, 19, 17, 16, 14, 12, 11, 12, -99, 7, 9, 11, 12, 14, 12, 11, 9, 7, 9, 11, 7, 12, -99, 12, -99}, {0, 0, 5, 7, 0, 5, 7, 0}, 120, false);
    else if (name == "Uplifting") s = Tune({7, 11, 14, 19, 14, 11, 7, 11, 9, 12, 16, 21, 16, 12, 9, 12, 11, 14, 18, 23, 18, 14, 11, 14, 19, 18, 16, 14, 19, -99, 19, -99}, {7, 9, 11, 7, 7, 9, 11, 7}, 150, true);
    if (s.empty()) s.assign(Frames(0.1f), 0.0f);
    return s;
}

}  // namespace

std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;
    std::lock_guard guard(lock);
    auto& slot = clips[name];
    if (!slot) slot = std::make_shared<engine::AudioClip>(name, kRate, 1, Make(name));
    return slot;
}

std::vector<icefloe::Sound> GameSounds() {
    struct Entry {
        const char* name;
        float volume;
        bool loop;
    };
    static const Entry entries[] = {
        {"Party", 0.6f, true},  {"CheerfulWhistle", 0.6f, true}, {"Uplifting", 0.6f, true}, {"Boop", 1, false},
        {"Boop2", 1, false},    {"Collect", 1, false},          {"Crack", 1, false},       {"FlagIsland", 1, false},
        {"Warning", 1, false},  {"Whistle", 1, false},          {"Kiss", 1, false},        {"GameOver", 1, false},
        {"Jump", 1, false},     {"JumpToWater", 1, false},      {"Broil", 1, false},       {"Fanfare", 1, false},
        {"TickTock", 1, false},
    };
    std::vector<icefloe::Sound> sounds;
    for (const Entry& e : entries) sounds.push_back({e.name, Clip(e.name), e.volume, 1.0f, e.loop, nullptr});
    return sounds;
}

namespace {
engine::AudioMixer& GameMixer() {
    engine::AudioMixer& mixer = engine::Engine::Current().audio().Mixer("Main");
    if (!mixer.FindGroup("Master")) {
        mixer.AddGroup("Master", "volume");
        mixer.AddGroup("Music", "music");
    }
    return mixer;
}
}  // namespace

engine::AudioMixerGroup& MasterGroup() { return *GameMixer().FindGroup("Master"); }
engine::AudioMixerGroup& MusicGroup() { return *GameMixer().FindGroup("Music"); }

}  // namespace content
