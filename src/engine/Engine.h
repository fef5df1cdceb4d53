// The engine: owns the scenes, time, timed sequences, input, audio, settings and templates, and runs
// the frame:
//   1. physics steps of 0.02 s of game time, as many as the scaled frame time owes (at most 8), each
//      running FixedUpdate of every enabled component and then the physics world;
//   2. input is sampled;
//   3. Update of every enabled component on an active object;
//   4. timed sequences resume (those whose wait is over), then delayed calls; animators advance;
//   5. LateUpdate, then the frame is drawn;
//   6. objects destroyed during the frame are removed, and a requested scene load happens;
//   7. settings changed half a second ago or more are saved.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Configuration.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Platform.h"
#include "engine/Replay.h"
#include "engine/ResetOnShutdown.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"

namespace engine {

class AudioDevice;
class AudioSystem;
class Component;
class GameObject;
class PhysicsSystem;
class SettingsStore;
class SettingsSaver;
class Animator;

struct EngineConfig {
    // The persistent data folder (settings store, score database); created if missing.
    std::string dataDir;
    // The packaged assets folder.
    std::string assetsDir;
    // Settings of the build, read by the program at start-up.
    Configuration configuration;
    uint64_t seed = 0;
    Platform platform;
    bool logToStderr = true;
    // The settings store when the program has read it already (for what it needs before the engine
    // starts: where its window opens); none: the engine reads the one of `dataDir`.
    std::shared_ptr<SettingsStore> settings;
};

class Engine {
  public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Runs one frame that took `realDeltaSeconds` of real time.
    void Frame(float realDeltaSeconds);
    // Calls OnApplicationQuit on every component and saves the settings store.
    void Shutdown();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    SceneManager& scenes() { return sceneManager_; }
    PrefabRegistry& prefabs() { return prefabs_; }
    SettingsStore& settings() { return *settings_; }
    AudioSystem& audio() { return *audio_; }
    PhysicsSystem* physics() { return physics_.get(); }
    const Platform& platform() const { return config_.platform; }
    const EngineConfig& config() const { return config_; }

    // Loads scene `index` right now (outside a frame): what a game does at start-up.
    void LoadFirstScene(int index);

    // The scene objects are created in right now: the scene being built, or else the active one.
    Scene& CreationScene();
    // Every object of the loaded scenes (the active one and the objects kept across loads).
    std::vector<GameObject*> LoadedObjects() const;
    // Objects created between these two wake together at the end, as those of a scene being built do
    // (their fields are set first); for templates and tests.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    // --- replays (engine/Replay.h) ---
    // Records every run of a scene `which` says yes to, from its start until another scene starts or
    // StopRecording; `describe` names the run (the game's version is filled in already).
    void RecordScenes(std::function<bool(int)> which, std::function<void(Replay&)> describe);
    // The run being recorded, or the last one recorded; null before any.
    const Replay* recording() const { return recorded_ ? &recording_ : nullptr; }
    // True while frames are added to recording().
    bool recordingOn() const { return recordingOn_; }
    // Adds a point of the player's path to the run being recorded (nothing when none is).
    void NotePath(const ReplayPathPoint& point);
    // The run is over: later frames are not added. Decided between frames (by a happening injected
    // there), the next frame, which carries that happening, is the last.
    void StopRecording();
    // Outside a frame: a widget pressed or a happening injected by the platform or a runner, recorded
    // before the next frame.
    void NoteAction(ReplayAction action);
    // Plays `replay`: the next start of its scene begins in the recorded start, and from then on each
    // frame takes the recorded time step, input and presses in place of what the platform gives
    // (clicks are carried out here, `onEvent` carries out injected happenings). Nothing is recorded.
    void PlayReplay(std::shared_ptr<const Replay> replay, std::function<void(const std::string&)> onEvent);
    // True from PlayReplay until the last recorded frame has run (or another scene starts).
    bool replayPlaying() const { return replay_ != nullptr; }
    // The replay being played or about to be, or null.
    const Replay* replay() const { return replay_.get(); }
    // Frames of the replay already run.
    size_t replayFrame() const { return replayCursor_; }
    void StopReplay();
    // True while the active scene is a replay's (from its start until another scene starts, also
    // after its last frame): nothing of it counts as the player's (no score, no star).
    bool sceneIsReplay() const { return replayScene_; }
    // Watching: each drawn frame plays `speed` recorded frames (1, 2 or 4); paused, it only draws.
    void SetReplaySpeed(int speed) { replaySpeed_ = std::clamp(speed, 1, 8); }
    int replaySpeed() const { return replaySpeed_; }
    void SetReplayPaused(bool paused) { replayPaused_ = paused; }
    bool replayPaused() const { return replayPaused_; }
    // While a replay plays, the platform's own input is set aside: true on the frame the watcher's key
    // went down.
    bool watcherKeyDown(KeyCode key) const;

  private:
    // The engine's own plumbing, for its types only (engine/EngineInternals.h).
    friend class EngineInternals;
    Scene& activeScene() { return *active_; }
    Scene* persistentScene() { return persistent_.get(); }
    void ComponentAdded(Component& c);
    void NoteClick(const GameObject& o);
    // Whether a press of `o` from outside the frame may act now: while a replay plays, only what the
    // replay presses and the watcher's own controls do.
    bool ClickAllowed(const GameObject& o, bool forWatcher) const;
    void ObjectActivated(GameObject& o);
    void ObjectDeactivated(GameObject& o);
    void ComponentEnabledChanged(Component& c);
    void QueueDestroy(GameObject& o, float delay);
    void QueueDestroy(Component& c);
    void MakePersistent(GameObject& o);
    void MoveSubtree(GameObject& root, Scene& to);
    SequenceHandle StartSequence(Component& owner, Sequence sequence);
    void StopSequence(uint64_t id);
    void StopSequencesOf(const Component& owner);
    void StopSequencesOfObject(const GameObject& owner);
    void Invoke(Component& owner, std::function<void()> call, float delay);
    void CancelInvokes(const Component& owner);
    void RequestLoad(int index);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(int index);

    struct TimeState {
        double time = 0;        // game time
        double realTime = 0;    // real time since start
        double levelStart = 0;  // game time when the scene was loaded
        double fixedTime = 0;   // game time the physics has reached
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float timeScale = 1;
        float fixedDeltaTime = 0.02f;
        float maximumDeltaTime = 1.0f / 3.0f;
        int64_t frameCount = 0;
        bool inFixedUpdate = false;
    };
    TimeState& time() { return time_; }

    struct InputState {
        Vector3 acceleration{0, 0, -1};
        bool accelerationStandIn = false;
        Vector3 sensorAcceleration{0, 0, -1};
        bool sensorRead = false;
        std::vector<Touch> touches;
        std::vector<bool> endPending;  // began and ended in the same frame: ends in the next one
        bool keyDown[2] = {false, false};
        bool keyHeld[2] = {false, false};
    };
    const InputState& input() const { return input_; }

    std::mt19937_64& random() { return random_; }
    // A new seed for an effect's own random draws: the same sequence for the same engine seed, apart
    // from the game's draws.
    uint64_t NextEffectsSeed();

    // What the device's statics (Application, QualitySettings, Screen) hold.
    struct DeviceState {
        int targetFrameRate = -1;
        int qualityLevel = 2;
        bool qualityPinned = false;
        // The last push held back the expensive part of a change (QualitySettings::SetQualityLevel).
        bool qualityExpensiveDeferred = false;
        int screenWidth = 1920;
        int screenHeight = 1080;
        float screenDensity = 1.0f;
        int orientation = 1;
        int sleepTimeout = -2;
        bool drawnInSoftware = false;
        float steeringSensitivity = SteeringSensitivity::standard;
    };
    DeviceState device_;

    struct SequenceRecord {
        Sequence::Handle handle;
        Component* owner;
        const GameObject* ownerObject;
        uint64_t id;
        bool running = false;
        bool cancelled = false;
    };
    struct DelayedCall {
        double at;
        Component* owner;
        std::function<void()> call;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        double at;
        Ref<GameObject> object;
    };
    struct PendingLoad {
        int index = -1;
        std::shared_ptr<AsyncOperation> operation;
        std::unique_ptr<Scene> scene;
        SceneBuild build;
        bool built = false;
    };

    void Awaken(GameObject& o);
    void WakeComponent(Component& c);
    void RunStarts();
    void CallEnable(Component& c);
    void CallDisable(Component& c);
    void FixedStep();
    void SampleInput();
    void ResumeSequences();
    void Resume(size_t index);
    void RunDelayedCalls();
    void AdvanceAnimators();
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& o);
    void DestroyComponentNow(Component& c);
    void Compact();
    void AdvanceLoads();
    void StartOfScene(int index);
    void PlayReplayActions(const ReplayFrame& frame);
    void RunFrame(float realDeltaSeconds, bool draw);
    void Activate(PendingLoad& load);
    std::unique_ptr<Scene> BuildScene(int index, SceneBuild& build);

    EngineConfig config_;
    SceneManager sceneManager_;
    PrefabRegistry prefabs_;
    std::shared_ptr<SettingsStore> settings_;
    std::unique_ptr<SettingsSaver> saver_;
    std::unique_ptr<AudioDevice> ownedAudio_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr;
    int buildDepth_ = 0;
    std::vector<GameObject*> buildAwake_;

    std::vector<Component*> components_;  // woken, in waking order; null where destroyed
    std::vector<Component*> startQueue_;
    std::vector<SequenceRecord> sequences_;
    uint64_t nextSequenceId_ = 1;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<PendingLoad> loads_;
    bool compactComponents_ = false;
    std::vector<Animator*> animators_;
    bool tearingDown_ = false;

    TimeState time_;
    InputState input_;
    std::vector<InputEvent> inputEvents_;
    std::mt19937_64 random_;
    uint64_t effectsSeeds_ = 0;
    bool quitRequested_ = false;
    bool shutDown_ = false;

    bool inFrame_ = false;
    bool stopRecordingAfterFrame_ = false;
    std::function<bool(int)> recordWhich_;
    std::function<void(Replay&)> describeRecording_;
    Replay recording_;
    bool recorded_ = false;
    bool recordingOn_ = false;
    std::vector<ReplayAction> pendingActions_;
    std::shared_ptr<const Replay> replay_;
    std::function<void(const std::string&)> replayEvent_;
    bool replayStarted_ = false;
    size_t replayCursor_ = 0;
    std::vector<InputEvent> platformEvents_;
    bool replayScene_ = false;
    bool applyingReplay_ = false;
    int replaySpeed_ = 1;
    bool replayPaused_ = false;
};

}  // namespace engine
