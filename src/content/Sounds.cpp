#include "content/Sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>

#include "core/SoundNames.h"
#include "engine/Engine.h"

namespace content {

namespace {

// Samples per second of the effects. Frames, Tone, Sweep and Noise all count in this rate, so they
// can't be used inside a tune.
constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

using Samples = std::vector<float>;

// The fraction is dropped: 0.15 seconds is 3307.5 samples and gives 3307. The argument must not be
// negative, as the result is unsigned.
size_t Frames(float seconds) {
    return static_cast<size_t>(seconds * kRate);
}

// A tone with a short attack and an exponential decay.
void Tone(Samples& out, float start, float length, float freq, float amp, float decay = 6.0f,
          bool square = false) {
    const size_t from = Frames(start), n = Frames(length);
    // The buffer grows when needed but never shrinks, and samples are added to what is there.
    // Calls may therefore overlap or come in any order, and their sounds mix.
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The attack reaches full level after 5 ms, which avoids a click at the start. The decay
        // is measured against the length, so a tone of any duration ends at exp(-decay): about
        // 0.0025 for 6, but still 0.37 for 1.
        const float env = std::min(1.0f, t * 200.0f) * std::exp(-decay * t / length);
        float s = std::sin(kTau * freq * t);
        // A square wave sounds louder than a sine of the same peak, so it is held to 0.6.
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
        // The phase is summed step by step because the frequency changes. Taking the sine of the
        // current frequency times the time would overshoot: a sweep from 300 to 900 would arrive
        // at 1500.
        phase += kTau * (f0 + (f1 - f0) * u) / kRate;
        const float env = std::min(1.0f, u * 40.0f) * (1.0f - u);
        out[from + i] += amp * env * std::sin(phase);
    }
}

// Filtered noise with a decay: cracks, splashes and sizzles.
void Noise(Samples& out, float start, float length, float amp, float smooth, float decay) {
    const size_t from = Frames(start), n = Frames(length);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    // The fixed seed makes a sound come out the same on every run. The unsigned state is meant to
    // wrap around.
    uint32_t state = 0x9E3779B9u;
    float y = 0;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        // Takes the upper 24 bits, which a float holds exactly and which are more random than the
        // low ones in this kind of generator, and maps them to the range from -1 to just below 1.
        const float white = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        // A simple low-pass filter: the output moves by the share `smooth` towards each new value.
        // Near 1 it stays bright, as in the sizzle at 0.9; the splash at 0.25 is duller.
        y += (white - y) * smooth;
        const float t = static_cast<float>(i) / kRate;
        // Here the decay counts per second and not per length as in Tone, so the same number fades
        // a long noise further.
        out[from + i] += amp * y * std::exp(-decay * t);
    }
}

// Twelve semitones double the frequency: 0 gives 440, 12 gives 880 and -12 gives 220.
float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

// The music is made at a lower rate than the effects: its tones stay far below the highest
// frequency that rate holds, and a quarter less memory goes to the three loops.
constexpr int kMusicRate = 16000;

// A voice of a tune: harmonics of a note (band-limited, so that nothing folds back below the
// rate's limit) under an envelope with a short attack. The note turns as a phasor and its
// harmonics follow from it by the angle sums, which keeps the synthesis quick at start-up.
void Voice(Samples& out, float start, float length, float freq, float amp,
           std::initializer_list<float> harmonics, float decay, float vibrato = 0.0f) {
    const size_t from = static_cast<size_t>(start * kMusicRate), n = static_cast<size_t>(length * kMusicRate);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    // The limit is 7200, a little under half the music rate.
    const float nyquist = kMusicRate * 0.45f;
    float weights[8] = {};
    int count = 0;
    for (const float h : harmonics) {
        // The position in the list is the number of the harmonic, so zeros must stay as
        // placeholders. The loop can stop at the first one too high, since the rest are higher
        // still. For a note of 1661 Hz the fourth harmonic at 6644 fits and the fifth at 8306 ends
        // the list.
        if (count == 8 || freq * static_cast<float>(count + 1) >= nyquist) break;
        weights[count++] = h;
    }
    // The decay as a factor per sample, which replaces an exponential in the loop. Multiplied over
    // the whole note it comes to exp(-decay), as in Tone.
    const float fade = std::exp(-decay / length / kMusicRate);
    float sustain = 1.0f, c = 1.0f, s = 0.0f;
    const float plainStep = kTau * freq / kMusicRate;
    float sd = std::sin(plainStep), cd = std::cos(plainStep);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kMusicRate;
        // The last factor brings the level to zero over the final sixtieth of a second, so a note
        // that is still sounding doesn't end in a click.
        const float env = std::min(1.0f, t * 150.0f) * sustain * std::min(1.0f, (length - t) * 60.0f);
        sustain *= fade;
        // Vibrato changes the step with every sample and needs a fresh sine and cosine; steady
        // notes keep the pair computed once above. The wobble grows in over the first third of a
        // second, and 0.006 bends the pitch by at most 0.6 percent.
        if (vibrato != 0.0f) {
            const float step =
                plainStep * (1.0f + vibrato * std::sin(kTau * 5.5f * t) * std::min(1.0f, t * 3.0f));
            sd = std::sin(step);
            cd = std::cos(step);
        }
        const float nc = c * cd - s * sd, ns = s * cd + c * sd;
        // Rounding would slowly lengthen or shorten the phasor and with it the volume, so it is
        // brought back to length 1 at each step.
        const float norm = 1.0f / std::sqrt(nc * nc + ns * ns);
        c = nc * norm;
        s = ns * norm;
        float v = 0, sk = s, ck = c;
        for (int k = 0; k < count; ++k) {
            v += weights[k] * sk;
            // Adds the base angle once more to get from one harmonic to the next. The new sine
            // waits in `next` because the cosine still needs the old one.
            const float next = sk * c + ck * s;
            ck = ck * c - sk * s;
            sk = next;
        }
        out[from + i] += amp * env * v;
    }
}

// A drum: a falling tone for the kick, noise for the snare and the hat.
void Drum(Samples& out, float start, char kind, uint32_t& noise) {
    // Any kind other than 'k' and 's' is treated as the hat. The noise state belongs to the
    // caller, so successive hits continue the sequence and don't repeat the same burst.
    const float length = kind == 'k' ? 0.16f : kind == 's' ? 0.12f : 0.035f;
    const size_t from = static_cast<size_t>(start * kMusicRate), n = static_cast<size_t>(length * kMusicRate);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    const float rate = kind == 'k' ? 18.0f : kind == 's' ? 30.0f : 90.0f;
    const float fade = std::exp(-rate / kMusicRate), drop = std::exp(-30.0f / kMusicRate);
    float phase = 0, previous = 0, env = 1.0f, sweep = 1.0f;
    for (size_t i = 0; i < n; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const float white = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        float v = 0;
        if (kind == 'k') {
            // The kick starts near 135 Hz and falls towards 45 as `sweep` dies away.
            phase += kTau * (45.0f + 90.0f * sweep) / kMusicRate;
            v = 0.5f * std::sin(phase);
        } else if (kind == 's') {
            phase += kTau * 185.0f / kMusicRate;
            v = 0.14f * white + 0.1f * std::sin(phase);
        } else {
            v = 0.09f * (white - previous);  // the difference keeps only the hiss
        }
        out[from + i] += v * env;
        env *= fade;
        sweep *= drop;
        previous = white;
    }
}

enum class Lead { Pluck, Whistle, Square };

// A looping tune: melody notes of one beat each over a bass line of one note a bar (four beats),
// with the bar's chord broken into eighths and a light beat of drums. Notes that ring on past the
// end sound again at the start, so that the loop has no seam.
Samples Tune(const std::vector<int>& melody, const std::vector<int>& bass, float bpm, Lead lead) {
    const float beat = 60.0f / bpm;
    const size_t loop = static_cast<size_t>(beat * static_cast<float>(melody.size()) * kMusicRate);
    Samples out(loop, 0.0f);
    for (size_t i = 0; i < melody.size(); ++i) {
        if (melody[i] <= -99) continue;
        const float at = beat * static_cast<float>(i), f = Note(melody[i]);
        switch (lead) {
            case Lead::Pluck:
                Voice(out, at, beat * 0.95f, f, 0.2f, {1.0f, 0.35f, 0.12f}, 3.5f);
                break;
            case Lead::Whistle:
                Voice(out, at, beat * 0.95f, f, 0.2f, {1.0f, 0.08f}, 1.2f, 0.006f);
                break;
            case Lead::Square:
                Voice(out, at, beat * 0.9f, f, 0.13f, {1.0f, 0, 1.0f / 3, 0, 1.0f / 5, 0, 1.0f / 7}, 2.0f);
                break;
        }
    }
    uint32_t noise = 0x2545F491u;
    for (size_t bar = 0; bar < bass.size(); ++bar) {
        const float at = beat * 4.0f * static_cast<float>(bar);
        const int root = bass[bar];
        // The bass on the first and third beats, a soft triangle-like tone.
        for (int half = 0; half < 2; ++half)
            Voice(out, at + beat * 2.0f * static_cast<float>(half), beat * 1.9f, Note(root - 24), 0.2f,
                  {1.0f, 0, 1.0f / 9}, 2.5f);
        // The chord broken into eighths.
        const int chord[] = {0, 4, 7, 12, 7, 4, 0, 4};
        for (int e = 0; e < 8; ++e)
            Voice(out, at + beat * 0.5f * static_cast<float>(e), beat * 0.45f, Note(root - 12 + chord[e]),
                  0.05f, {1.0f, 0.2f}, 4.0f);
        for (int b = 0; b < 4; ++b) {
            Drum(out, at + beat * static_cast<float>(b), b % 2 == 0 ? 'k' : 's', noise);
            Drum(out, at + beat * (static_cast<float>(b) + 0.5f), 'h', noise);
        }
    }
    for (size_t i = loop; i < out.size(); ++i) out[i - loop] += out[i];
    out.resize(loop);
    // The notes that rang past the end grew the samples' storage to about twice the loop: the
    // tune is kept for the whole run, its storage need be no larger than it.
    out.shrink_to_fit();
    float peak = 0;
    for (const float v : out) peak = std::max(peak, std::abs(v));
    if (peak > 0.9f)
        for (float& v : out) v *= 0.9f / peak;
    return out;
}

// Clip takes the sample rate from this answer, so a name that Make builds with Tune must be in the
// Music list. Otherwise its samples would be played at 22050 instead of 16000, about 1.38 times
// too fast and too high.
bool IsMusic(const std::string& name) {
    return std::any_of(std::begin(icefloe::sounds::Music), std::end(icefloe::sounds::Music),
                       [&](const char* music) { return name == music; });
}

Samples Make(const std::string& name) {
    Samples s;
    if (name == icefloe::sounds::Boop)
        Tone(s, 0, 0.15f, 880, 0.5f);
    else if (name == icefloe::sounds::Boop2)
        Tone(s, 0, 0.35f, 1320, 0.5f, 4.0f);
    else if (name == icefloe::sounds::Collect) {
        // The second note starts 0.01 seconds before the first one ends, so the two run together.
        Tone(s, 0, 0.08f, 988, 0.4f);
        Tone(s, 0.07f, 0.18f, 1319, 0.4f);
    } else if (name == icefloe::sounds::Crack)
        Noise(s, 0, 0.6f, 0.8f, 0.6f, 7.0f);
    else if (name == icefloe::sounds::FlagIsland) {
        Tone(s, 0, 0.15f, 523, 0.35f);
        Tone(s, 0.12f, 0.15f, 659, 0.35f);
        Tone(s, 0.24f, 0.4f, 784, 0.35f);
    } else if (name == icefloe::sounds::Warning)
        for (int i = 0; i < 4; ++i) Tone(s, i * 0.3f, 0.28f, i % 2 ? 330.0f : 440.0f, 0.35f, 1.0f, true);
    else if (name == icefloe::sounds::Whistle) {
        Sweep(s, 0, 0.25f, 1200, 2000, 0.4f);
        Sweep(s, 0.28f, 0.35f, 1000, 2200, 0.4f);
    } else if (name == icefloe::sounds::Kiss)
        Sweep(s, 0, 0.18f, 1800, 900, 0.45f);
    else if (name == icefloe::sounds::GameOver) {
        Tone(s, 0, 0.3f, 392, 0.4f);
        Tone(s, 0.3f, 0.3f, 330, 0.4f);
        Tone(s, 0.6f, 0.7f, 262, 0.4f);
    } else if (name == icefloe::sounds::Jump)
        Sweep(s, 0, 0.25f, 300, 900, 0.45f);
    else if (name == icefloe::sounds::JumpToWater)
        Noise(s, 0, 0.7f, 0.7f, 0.25f, 4.0f);
    else if (name == icefloe::sounds::Broil)
        Noise(s, 0, 1.0f, 0.5f, 0.9f, 2.5f);
    else if (name == icefloe::sounds::FenceBreak) {
        // Two bursts of noise with a low thud between them, so the break is heard in stages.
        Noise(s, 0, 0.25f, 0.9f, 0.8f, 14.0f);
        Tone(s, 0.02f, 0.3f, 140, 0.4f, 5.0f);
        Noise(s, 0.12f, 0.35f, 0.5f, 0.5f, 9.0f);
    } else if (name == icefloe::sounds::Fanfare) {
        Tone(s, 0, 0.2f, 523, 0.35f);
        Tone(s, 0.2f, 0.2f, 659, 0.35f);
        Tone(s, 0.4f, 0.2f, 784, 0.35f);
        Tone(s, 0.6f, 0.9f, 1047, 0.4f, 3.0f);
    } else if (name == icefloe::sounds::TickTock)
        for (int i = 0; i < 3; ++i) Tone(s, i * 0.5f, 0.05f, i % 2 ? 1500.0f : 1000.0f, 0.5f, 8.0f);
    else if (name == icefloe::sounds::Party)
        s = Tune({0, 4, 7,  12, 7,  4, 0, 4, 2, 5, 9, 14, 9,  5,   2, 5,
                  4, 7, 11, 16, 11, 7, 4, 7, 0, 4, 7, 12, 12, -99, 0, -99},
                 {0, 2, 4, 0, 5, 7, 5, 0}, 132, Lead::Pluck);
    else if (name == icefloe::sounds::CheerfulWhistle)
        s = Tune({12, 14, 16, 12, 16, 17, 19, -99, 19, 17, 16, 14, 12, 11,  12, -99,
                  7,  9,  11, 12, 14, 12, 11, 9,   7,  9,  11, 7,  12, -99, 12, -99},
                 {0, 0, 5, 7, 0, 5, 7, 0}, 120, Lead::Whistle);
    else if (name == icefloe::sounds::Uplifting)
        s = Tune({7,  11, 14, 19, 14, 11, 7,  11, 9,  12, 16, 21, 16, 12,  9,  12,
                  11, 14, 18, 23, 18, 14, 11, 14, 19, 18, 16, 14, 19, -99, 19, -99},
                 {7, 9, 11, 7, 7, 9, 11, 7}, 150, Lead::Square);
    // A name without a recipe gets a tenth of a second of silence, so a clip is never empty.
    if (s.empty()) s.assign(Frames(0.1f), 0.0f);
    return s;
}

}  // namespace

std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;
    std::lock_guard guard(lock);
    auto& slot = clips[name];
    if (!slot)
        slot = std::make_shared<engine::AudioClip>(engine::AudioClip::MadeWhenNeeded(
            name, IsMusic(name) ? kMusicRate : kRate, 1, [name] { return Make(name); }));
    return slot;
}

namespace {
// The music first: the menu asks for its tune as it opens.
std::vector<std::string> MakingOrder() {
    std::vector<std::string> names;
    for (const char* name : icefloe::sounds::All)
        if (IsMusic(name)) names.emplace_back(name);
    for (const char* name : icefloe::sounds::All)
        if (!IsMusic(name)) names.emplace_back(name);
    return names;
}
}  // namespace

void MakeSounds() {
    for (const std::string& name : MakingOrder()) Clip(name)->MakeSamples();
}

bool MakeNextSound() {
    for (const std::string& name : MakingOrder()) {
        const std::shared_ptr<engine::AudioClip> clip = Clip(name);
        if (clip->begun()) continue;
        clip->MakeSamples();
        return true;
    }
    return false;
}

std::vector<icefloe::Sound> GameSounds() {
    // The music loops, a little quieter than the effects.
    std::vector<icefloe::Sound> sounds;
    // The first call makes every sound, the long tunes included, and so takes the most time; later
    // calls find the clips ready.
    for (const char* name : icefloe::sounds::All) {
        const bool music = IsMusic(name);
        sounds.push_back({name, Clip(name), music ? 0.6f : 1.0f, 1.0f, music, nullptr});
    }
    return sounds;
}

namespace {
engine::AudioMixer& GameMixer() {
    engine::AudioMixer& mixer = engine::Engine::Current().audio().Mixer("Main");
    // Finding "Master" is taken to mean that both groups exist, so they must always be added
    // together. The two functions below use the lookup result without a null check and depend on
    // this.
    if (!mixer.FindGroup("Master")) {
        mixer.AddGroup("Master", "volume");
        mixer.AddGroup("Music", "music");
    }
    return mixer;
}
}  // namespace

engine::AudioMixerGroup& MasterGroup() {
    return *GameMixer().FindGroup("Master");
}
engine::AudioMixerGroup& MusicGroup() {
    return *GameMixer().FindGroup("Music");
}

}  // namespace content
