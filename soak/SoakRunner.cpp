// icefloe-soak: plays the menu and every level for a long stretch of game time each, on the headless
// backend with the real game (packaged assets, real files, real SQLCipher), driven by an input source
// that plays like a restless player. Built with the sanitizers (`make soak`, the short run in the
// sanitizer build's tests) any report ends the run; the runner itself fails on frozen game time and
// on heap growth.
//
//   icefloe-soak [--seconds S] [--scene N]... [--seed K] [--input random|autopilot] [--restart-every R]
//
// S is game seconds per scene (default 60). Each scene is started anew; whatever the input does
// (leaving the level, quitting, pausing), the runner brings the game back to that scene and plays on.
// A scene the input keeps is started again after R game seconds (default 15); with R 0 it is never
// started again by the runner, as in one long sitting, and the heap is sampled every minute of play.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of live heap bytes (g++ ships no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "app/Icefloe.h"
#include "app/sim/Autopilot.h"
#include "backend/headless/Headless.h"
#include "content/Game.h"
#include "engine/Configuration.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "engine/UiLayout.h"
#include "level/Timer.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// Game seconds between heap samples in a long sitting.
constexpr double kSampleEvery = 60;

// Bytes the program holds on the heap now.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// What plays the game: a restless random player (every screen, every button) or icefloe-sim's
// autopilot (a level played well, for long); a new source only has to implement Drive.
class SoakInput {
  public:
    virtual ~SoakInput() = default;
    // Called before every frame.
    virtual void Drive(headless::HeadlessGame& game) = 0;
};

// A restless player: tilts, taps, jumps, now and then presses back, drags a slider or clicks any
// button that can be used, the quit button aside (the runner would only start the scene again).
class RandomInput final : public SoakInput {
  public:
    explicit RandomInput(uint64_t seed) : random_(seed) {}

    void Drive(headless::HeadlessGame& game) override {
        auto& input = game.input();
        if (Chance(0.02))
            input.SetAcceleration({Uniform(-0.7f, 0.7f), Uniform(-0.7f, 0.7f), Uniform(-1.0f, -0.5f)});
        if (Chance(0.01)) {
            const engine::Vector2 p{Uniform(0, 1920), Uniform(0, 1080)};
            input.TouchBegin(0, p);
            input.TouchEnd(0, p);
        }
        if (Chance(0.005)) input.PressKey(engine::KeyCode::Space);
        if (Chance(0.0015)) input.PressKey(engine::KeyCode::Escape);
        if (Chance(0.004)) ClickSomething();
    }

  private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }

    // Only what the player can see and press: a control under a popup or the pause panel is out of reach.
    void ClickSomething() {
        std::vector<engine::Button*> buttons;
        std::vector<engine::Slider*> sliders;
        const std::vector<engine::ui::Node> nodes = engine::ui::Layout();
        for (engine::GameObject* o : engine::AllObjects()) {
            if (!o->activeInHierarchy() || o->destroyQueued() || !engine::ui::IsReachable(nodes, *o))
                continue;
            if (o->name().find("Quit") != std::string::npos) continue;
            if (auto* b = o->GetComponent<engine::Button>(); b && b->IsInteractable()) buttons.push_back(b);
            if (auto* s = o->GetComponent<engine::Slider>(); s && s->IsInteractable()) sliders.push_back(s);
        }
        if (!sliders.empty() && Chance(0.2)) {
            engine::Slider* s = sliders[random_() % sliders.size()];
            s->SetValue(Uniform(s->minValue, s->maxValue));
        } else if (!buttons.empty()) {
            buttons[random_() % buttons.size()]->Click();
        }
    }

    std::mt19937_64 random_;
};

// icefloe-sim's autopilot, as a player who plays one level well and without end. It hears the
// level's events as the player would; a level that ends all the same is started again.
class AutopilotInput final : public SoakInput, public engine::TraceObserver {
  public:
    AutopilotInput() { engine::trace::SetObserver(this); }
    ~AutopilotInput() override { engine::trace::SetObserver(nullptr); }

    void OnEvent(std::string_view name) override {
        if (pilot_) pilot_->Hear(name);
    }
    void Drive(headless::HeadlessGame& game) override {
        clock_ += kFrameTime;
        const int scene = game.engine().scenes().GetActiveScene().buildIndex();
        const float sinceLoad = engine::Time::timeSinceLevelLoad();
        if (scene == content::MenuSceneIndex) {
            pilot_.reset();
            return;
        }
        // A level loaded anew (by the runner or the pilot) gets a pilot of its own.
        if (!pilot_ || sinceLoad < lastSinceLoad_)
            pilot_ = std::make_unique<sim::Autopilot>([](const std::string&) {});
        lastSinceLoad_ = sinceLoad;
        if (pilot_->finished()) {
            game.engine().scenes().LoadScene(scene);
            pilot_.reset();
            return;
        }
        // One level played without end, as by a player who never misses an item: its countdown
        // is topped up, so that the same level (the same cloth world) runs for the whole sitting.
        if (auto* timer = engine::FindObjectOfType<icefloe::Timer>(); timer && timer->timer < 20.0f)
            timer->timer = 20.0f;
        pilot_->Drive(game.input(), static_cast<float>(clock_));
    }

  private:
    std::unique_ptr<sim::Autopilot> pilot_;
    double clock_ = 0;
    float lastSinceLoad_ = 0;
};

std::unique_ptr<SoakInput> MakeInput(const std::string& name, uint64_t seed) {
    if (name == "random") return std::make_unique<RandomInput>(seed);
    if (name == "autopilot") return std::make_unique<AutopilotInput>();
    return nullptr;
}

struct Options {
    double seconds = 60;
    std::vector<int> scenes;
    uint64_t seed = 1;
    std::string input = "random";
    double restartEvery = 15;  // 0: never
};

// One scene for `seconds` of game time; false (with the reason printed) on a fault.
bool Soak(int scene, const Options& options, const engine::Configuration& configuration,
          const std::string& dataDir) {
    auto input = MakeInput(options.input, options.seed * 7919 + static_cast<uint64_t>(scene));
    // The heap one game second after each start of the scene, when the scene is in the same state
    // each time: growth compares the last third of these samples with the first (after the very
    // first).
    std::vector<size_t> heap;
    double played = 0;
    int starts = 0;
    const long long frameCap = static_cast<long long>(options.seconds / kFrameTime) * 6 + 600;
    long long frame = 0;
    while (played < options.seconds && frame < frameCap) {
        // A new game each time the input quits it.
        headless::HeadlessGame::Options gameOptions;
        gameOptions.dataDir = dataDir;
        gameOptions.assetsDir = engine::files::PackagedAssetsDir(app::Icefloe().folderName);
        gameOptions.configuration = configuration;
        gameOptions.seed = options.seed + static_cast<uint64_t>(scene * 1000 + starts++);
        headless::HeadlessGame game(gameOptions);
        content::RegisterGame();
        content::StartGame(game.engine(), scene);
        // Every scene once first: what a first visit makes and keeps (the level music, say) is no growth.
        for (int other = content::MenuSceneIndex; other <= content::LevelCount; ++other) {
            game.engine().scenes().LoadScene(other);
            game.Step(30, kFrameTime);
        }
        game.engine().scenes().LoadScene(scene);
        game.Step(1, kFrameTime);
        float lastTime = engine::Time::time();
        double frozenFor = 0;   // real seconds since game time last moved
        double elsewhere = 0;   // real seconds spent in another scene
        double sinceStart = 0;  // game seconds since the scene last started
        for (; played < options.seconds && frame < frameCap && !game.engine().quitRequested(); ++frame) {
            input->Drive(game);
            game.Step(1, kFrameTime);
            // The headless backend records every sound, opened page and display change for tests; not
            // the game's memory.
            game.audio().ClearRecords();
            game.shell().urls.clear();
            game.display().pushed.clear();
            const float now = engine::Time::time();
            const double moved = now - lastTime;
            lastTime = now;
            const bool home = game.engine().scenes().GetActiveScene().buildIndex() == scene;
            const float sinceLoad = engine::Time::timeSinceLevelLoad();
            if (options.restartEvery > 0
                    ? home && sinceLoad >= 1.0f && sinceLoad - static_cast<float>(moved) < 1.0f
                    : home && std::floor(played / kSampleEvery) !=
                                  std::floor((played + std::max(moved, 0.0)) / kSampleEvery))
                // Less the samples' own storage: it grows with the soak's length, not the game's.
                heap.push_back(HeapInUse() - heap.capacity() * sizeof(size_t));
            if (moved > 0) {
                played += moved;
                sinceStart += moved;
                frozenFor = 0;
            } else if ((frozenFor += kFrameTime) > 60) {
                std::printf(
                    "soak scene %d: game time stood still for 60 s at %.1f s of play (time scale %.2f)\n",
                    scene, played, engine::Time::timeScale());

                return false;
            }
            // Wherever the input led (a level, the menu), the soak goes back to its own scene once
            // the loading or fade on the way there has had time to finish.
            elsewhere = home ? 0 : elsewhere + kFrameTime;
            // A scene the input keeps is started again now and then, as a player would (and the
            // heap is sampled again).
            if (home && sinceLoad < sinceStart) sinceStart = sinceLoad;
            if (elsewhere > 5 || (options.restartEvery > 0 && sinceStart > options.restartEvery)) {
                sinceStart = 0;
                game.engine().scenes().LoadScene(scene);
                elsewhere = 0;
            }
        }
        game.engine().Shutdown();
    }
    if (played < options.seconds) {
        std::printf("soak scene %d: only %.1f of %.0f game seconds in %lld frames\n", scene, played,
                    options.seconds, frame);
        return false;
    }
    if (heap.size() < 3) {
        std::printf("soak scene %d: only %zu heap samples\n", scene, heap.size());
        return false;
    }
    const auto median = [&](size_t from, size_t to) {
        std::vector<size_t> part(heap.begin() + static_cast<long>(from),
                                 heap.begin() + static_cast<long>(to));
        std::nth_element(part.begin(), part.begin() + static_cast<long>(part.size() / 2), part.end());
        return static_cast<double>(part[part.size() / 2]);
    };
    const size_t n = heap.size() - 1, third = std::max<size_t>(1, n / 3);
    const double early = median(1, 1 + third), late = median(heap.size() - third, heap.size());
    const double growth = early > 0 ? late / early - 1 : 0;
    std::printf(
        "soak scene %d: %.0f game seconds, %lld frames, %zu heap samples, "
        "heap %.2f -> %.2f MiB (%+.1f %%)\n",
        scene, played, frame, heap.size(), early / 1048576.0, late / 1048576.0, growth * 100);
    if (growth > 0.05) {
        std::printf("soak scene %d: the heap grew by more than 5 %%\n", scene);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue)
            options.seconds = std::atof(argv[++i]);
        else if (arg == "--scene" && hasValue)
            options.scenes.push_back(std::atoi(argv[++i]));
        else if (arg == "--seed" && hasValue)
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--input" && hasValue)
            options.input = argv[++i];
        else if (arg == "--restart-every" && hasValue)
            options.restartEvery = std::atof(argv[++i]);
        else {
            std::fprintf(
                stderr,
                "usage: icefloe-soak [--seconds S] [--scene N]... [--seed K] [--input random|autopilot] "
                "[--restart-every R]\n");
            return 2;
        }
    }
    if (options.seconds <= 0 || options.restartEvery < 0 || !MakeInput(options.input, 0)) {
        std::fprintf(stderr, "icefloe-soak: bad --seconds, --restart-every or --input\n");
        return 2;
    }
    if (options.scenes.empty())
        for (int scene = content::MenuSceneIndex; scene <= content::LevelCount; ++scene)
            options.scenes.push_back(scene);

    std::string error;
    const engine::AppDescription named = app::Icefloe();
    const auto configuration = engine::Configuration::Load(
        engine::files::Join(engine::files::PackagedAssetsDir(named.folderName), named.configFileName), error);
    if (!configuration) {
        std::fprintf(stderr, "icefloe-soak: %s\n", error.c_str());
        return 2;
    }
    std::string dataDir = (std::filesystem::temp_directory_path() / "icefloe-soak-XXXXXX").string();
    if (!mkdtemp(dataDir.data())) return 1;
    bool ok = true;
    for (int scene : options.scenes) ok = Soak(scene, options, *configuration, dataDir) && ok;
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::printf(ok ? "soak: every scene played through\n" : "soak: FAILED\n");
    return ok ? 0 : 1;
}
