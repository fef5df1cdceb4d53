/*
 * Runs the game: it owns the scenes, wakes and destroys components, and drives time, physics,
 * input, sequences, delayed calls and drawing in a fixed order per frame. Callbacks may create or
 * destroy objects at almost any point, so most such work is queued and settled at set places, and
 * lists are walked by index up to a count taken beforehand. Scene loads advance after the frame
 * has ended. The same frame code records a run and plays it back, which works because a replay
 * restores the state at the scene's start and then feeds in the recorded times, input and actions.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <sstream>

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PhysicsSystem.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "engine/SettingsSaver.h"
#include "engine/Trace.h"
#include "engine/UI.h"

namespace engine {

namespace {
// Set early in the constructor and cleared as the last step of the destructor, so code called
// during either can reach the engine through Current().
Engine* g_current = nullptr;

// A static inside a function is built on first use, so ResetOnShutdown objects in other source
// files can register while statics are still being initialised, whichever file comes first.
std::vector<std::function<void()>>& ResetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// Waits resume once their time has come, allowing for the rounding of summed frame times.
constexpr double kWaitTolerance = 1e-5;
// With a fixed step of 0.02 s, eight steps make up for 0.16 s of game time in one frame; a longer
// lag is dropped in RunFrame.
constexpr int kMaxPhysicsStepsPerFrame = 8;
// An hour at 60 frames a second: what a recording holds at most.
constexpr size_t kMaxRecordedFrames = 60 * 60 * 60;

// Lists a parent before its children and includes inactive objects, as it follows the transforms
// without looking at any state.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

// A hook stays registered for the life of the program and runs at the end of each engine, so it
// must cope with being called several times.
ResetOnShutdown::ResetOnShutdown(std::function<void()> reset) {
    ResetHooks().push_back(std::move(reset));
}

// The order matters: g_current is set first for code that calls Current(), and the data folder is
// prepared before the settings path is made from it. Settings handed in through the config are
// used as they are, without a Load here.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    assert(g_current == nullptr && "one engine at a time");
    g_current = this;
    Log::SetStderr(config_.logToStderr);
    config_.dataDir = files::PrepareDataFolder(config_.dataDir);
    settings_ = std::move(config_.settings);
    if (!settings_) {
        settings_ = std::make_shared<SettingsStore>(SettingsStore::PathIn(config_.dataDir));
        settings_->Load();
    }
    saver_ = std::make_unique<SettingsSaver>(*settings_);
    // With no audio device from the platform a silent one steps in, so the audio system has a
    // device to work with.
    if (!config_.platform.audio) {
        ownedAudio_ = std::make_unique<SilentAudioDevice>();
        config_.platform.audio = ownedAudio_.get();
    }
    audio_ = std::make_unique<AudioSystem>(config_.platform.audio);
    physics_ = CreatePhysicsSystem();
    device_.screenWidth = config_.platform.screenWidth;
    device_.screenHeight = config_.platform.screenHeight;
    device_.screenDensity = config_.platform.screenDensity > 0 ? config_.platform.screenDensity : 1.0f;
    device_.drawnInSoftware = config_.platform.drawnInSoftware;
    // The platform may have served an engine before: it hears what this one starts with.
    QualitySettings::PushInForce();
    if (config_.platform.input) config_.platform.input->SetSteeringSensitivity(device_.steeringSensitivity);
    // Until the first load, objects go into this empty scene. It counts as loaded, so their
    // components wake at once instead of waiting for an activation. The negative indices keep both
    // scenes apart from buildable ones.
    active_ = std::make_unique<Scene>(-1, "Untitled");
    active_->loaded_ = true;
    persistent_ = std::make_unique<Scene>(-2, "DontDestroyOnLoad");
    persistent_->loaded_ = true;
}

Engine::~Engine() {
    // From here on QueueDestroy, Invoke and StartSequence refuse new work, so callbacks run by the
    // teardown cannot queue anything on objects about to be freed.
    tearingDown_ = true;
    // Tear the scenes down as a scene change would, so that every component gets OnDisable and
    // OnDestroy, then free what is left (suspended sequences included).
    for (Scene* scene : {active_.get(), persistent_.get()}) {
        for (GameObject* root : scene->GetRootGameObjects())
            if (!root->dead_) DestroyNow(*root);
    }
    // Handles of sequences stopped above are already empty, so no coroutine frame is destroyed
    // twice.
    for (auto& record : sequences_)
        if (record.handle) record.handle.destroy();
    sequences_.clear();
    loads_.clear();
    active_.reset();
    persistent_.reset();
    physics_.reset();
    // Saved after the teardown, so that settings changed in OnDisable or OnDestroy are stored too.
    if (settings_) settings_->Save();
    for (auto& reset : ResetHooks()) reset();
    g_current = nullptr;
}

// The counter is kept in a recording's start and put back on playback, so with the same config
// seed the same row of seeds follows.
uint64_t Engine::NextEffectsSeed() {
    // splitmix64 over the engine's seed and a counter.
    uint64_t z = config_.seed + 0x9E3779B97F4A7C15ull * ++effectsSeeds_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

// While AdvanceLoads runs a build step, new objects belong to the scene being built; otherwise
// they go to the active one.
Scene& Engine::CreationScene() {
    return building_ ? *building_ : *active_;
}

// Objects queued for destruction are still listed, as they become dead_ only in DestroyNow. The
// pointers are not owning and should not be kept past the frame.
std::vector<GameObject*> Engine::LoadedObjects() const {
    std::vector<GameObject*> out;
    out.reserve(active_->objects_.size() + persistent_->objects_.size());
    for (const Scene* scene : {active_.get(), persistent_.get()})
        for (const auto& o : scene->objects_)
            if (!o->dead_) out.push_back(o.get());
    return out;
}

// --- lifecycle -------------------------------------------------------------------------------------

void Engine::ComponentAdded(Component& c) {
    // A component wakes at one of three times: in Activate when its scene is not loaded yet, in
    // EndBuild when a build block is open, or else right here, before the caller goes on. An
    // object may be queued once per component; that does no harm, because Awaken skips components
    // already awake.
    GameObject& o = c.gameObject();
    if (!o.activeInHierarchy_) return;  // woken when the object is first shown
    if (!o.scene_->loaded_) {
        o.scene_->pendingAwake_.push_back(&o);
        return;
    }
    if (buildDepth_ > 0) {
        buildAwake_.push_back(&o);
        return;
    }
    WakeComponent(c);
}

void Engine::Awaken(GameObject& o) {
    // Index loop: Awake may add components to its own object.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // Asked again for each component, since an earlier Awake may have hidden the object or
        // queued something for destruction.
        if (!c.awoken_ && !c.destroyQueued_ && o.activeInHierarchy_ && !o.dead_) WakeComponent(c);
    }
}

void Engine::WakeComponent(Component& c) {
    // Set before Awake runs, so that waking the object again from inside it does not call Awake
    // twice. The slot is the component's place in components_, which lets destruction clear that
    // entry without a search.
    c.awoken_ = true;
    c.slot_ = static_cast<int64_t>(components_.size());
    components_.push_back(&c);
    if (auto* animator = dynamic_cast<Animator*>(&c)) animators_.push_back(animator);
    c.Awake();
    // Awake may itself have switched the component off and on again, which already called OnEnable
    // through ComponentEnabledChanged; enableCalled_ prevents a second call.
    if (c.enabled_ && c.gameObject().activeInHierarchy_ && !c.destroyQueued_ && !c.enableCalled_)
        CallEnable(c);
}

void Engine::CallEnable(Component& c) {
    // Marked before OnEnable, so a component that disables itself in there gets its OnDisable.
    // Start is queued until it has run once; later enabling calls OnEnable alone.
    c.enableCalled_ = true;
    c.OnEnable();
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Engine::CallDisable(Component& c) {
    c.enableCalled_ = false;
    c.OnDisable();
}

void Engine::RunStarts() {
    // A Start may enable further components, which land in the emptied queue and are started in
    // the next round of this same call.
    while (!startQueue_.empty()) {
        std::vector<Component*> queue;
        queue.swap(startQueue_);
        for (Component* c : queue) {
            if (!c->startQueued_) continue;  // dequeued (destroyed) meanwhile
            // Cleared even when Start does not run now: a component disabled in the meantime can
            // then be queued again by its next CallEnable.
            c->startQueued_ = false;
            // Start waits until the component is enabled on an active object.
            if (c->started_ || !c->enableCalled_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

// Handles this one object, not its children. Components that have not been awake yet are woken or
// queued, the others just get OnEnable again. The active state is checked for each component, as a
// callback may hide the object halfway through.
void Engine::ObjectActivated(GameObject& o) {
    if (!o.scene_->loaded_) {
        o.scene_->pendingAwake_.push_back(&o);
        return;
    }
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyQueued_ || !o.activeInHierarchy_) continue;
        if (!c.awoken_) {
            if (buildDepth_ > 0) {
                buildAwake_.push_back(&o);
                continue;
            }
            WakeComponent(c);
        } else if (c.enabled_ && !c.enableCalled_) {
            CallEnable(c);
        }
    }
}

void Engine::ObjectDeactivated(GameObject& o) {
    // Hiding an object ends its sequences for good; they do not go on when it is shown again. Its
    // delayed calls stay pending, and disabling a single component stops neither.
    StopSequencesOfObject(o);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enableCalled_) CallDisable(c);
    }
}

void Engine::ComponentEnabledChanged(Component& c) {
    // Before Awake the flag alone is enough: WakeComponent reads enabled_ when the time comes.
    if (!c.awoken_) return;
    if (c.enabled_ && c.gameObject().activeInHierarchy_ && !c.enableCalled_ && !c.destroyQueued_)
        CallEnable(c);
    else if (!c.enabled_ && c.enableCalled_)
        CallDisable(c);
}

void Engine::EndBuild() {
    // Build blocks nest, and objects wake when the outermost one closes: from depth 2 the first
    // call returns, the second wakes the queue. The swap leaves buildAwake_ free for blocks opened
    // by an Awake.
    if (--buildDepth_ > 0) return;
    std::vector<GameObject*> queue;
    queue.swap(buildAwake_);
    for (GameObject* o : queue)
        if (!o->dead_) Awaken(*o);
}

// --- destruction -----------------------------------------------------------------------------------

void Engine::QueueDestroy(GameObject& o, float delay) {
    if (tearingDown_) return;
    // With game time 10 and a delay of 2 the object goes at 12. Until then it is not marked and
    // works as usual. Since this is game time, a time scale of 0 holds the destruction back.
    if (delay > 0.0f) {
        delayedDestroys_.push_back({time_.time + delay, Ref<GameObject>(&o)});
        return;
    }
    if (o.destroyQueued_) return;
    // The object and everything below it are no longer found from now on.
    std::vector<GameObject*> subtree;
    CollectSubtree(o, subtree);
    for (GameObject* member : subtree) member->destroyQueued_ = true;
    destroyQueue_.push_back(&o);
}

void Engine::QueueDestroy(Component& c) {
    if (tearingDown_ || c.destroyQueued_) return;
    // The component is freed in ProcessDestroyQueue; until then the pointer stays good for loops
    // that are under way.
    c.destroyQueued_ = true;
    componentDestroyQueue_.push_back(&c);
}

// Delayed requests that are due first move to the normal queue, so they are carried out in this
// same call.
void Engine::ProcessDestroyQueue() {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (time_.time >= delayedDestroys_[i].at - kWaitTolerance) {
            if (GameObject* o = delayedDestroys_[i].object.get()) QueueDestroy(*o, 0.0f);
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Destruction callbacks may destroy further objects: go on until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> components;
        components.swap(componentDestroyQueue_);
        // Components go before objects, because they are held as raw pointers that would dangle
        // once their objects were freed.
        for (Component* c : components) DestroyComponentNow(*c);
        // References instead of pointers, since destroying one entry may free another: a child
        // queued on its own goes together with its parent, and its turn is then skipped.
        std::vector<Ref<GameObject>> objects;
        for (GameObject* o : destroyQueue_) objects.emplace_back(o);
        destroyQueue_.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.get(); o && !o->dead_) DestroyNow(*o);
    }
}

// Works in two passes over the whole subtree, first OnDisable and then OnDestroy, and frees the
// memory at the very end. A callback can therefore still reach parents, children and sibling
// components.
void Engine::DestroyNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) o->destroyQueued_ = true;
    for (GameObject* o : subtree) {
        StopSequencesOfObject(*o);
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            CancelInvokes(c);
            if (c.enableCalled_) CallDisable(c);
        }
    }
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.awoken_) c.OnDestroy();
            // OnDestroy may have started something on the dying object.
            StopSequencesOf(c);
            CancelInvokes(c);
            if (c.slot_ >= 0) {
                // The entry is emptied, not erased, because a frame loop may be walking
                // components_ by index; Compact closes the gaps later.
                components_[static_cast<size_t>(c.slot_)] = nullptr;
                c.slot_ = -1;
                compactComponents_ = true;
            }
            if (c.startQueued_) c.startQueued_ = false;
            if (auto* animator = dynamic_cast<Animator*>(&c)) std::erase(animators_, animator);
        }
        o->dead_ = true;
    }
    // Raw pointers to the dying objects and components must leave these queues before the owning
    // list below lets go of them.
    std::erase_if(startQueue_, [](Component* c) { return c->gameObject().dead_; });
    if (Transform* parent = root.transform_.parent_) {
        std::erase(parent->children_, &root.transform_);
        root.transform_.parent_ = nullptr;
    }
    Scene& scene = *root.scene_;
    std::erase_if(scene.pendingAwake_, [](GameObject* o) { return o->dead_; });
    std::erase_if(buildAwake_, [](GameObject* o) { return o->dead_; });
    // This frees the objects, so neither root nor the subtree pointers may be used afterwards.
    std::erase_if(scene.objects_, [](const std::unique_ptr<GameObject>& o) { return o->dead_; });
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject& o = c.gameObject();
    if (o.dead_) return;
    StopSequencesOf(c);
    CancelInvokes(c);
    if (c.enableCalled_) CallDisable(c);
    if (c.awoken_) c.OnDestroy();
    // Repeated because OnDestroy may have started a sequence or a delayed call on this component.
    StopSequencesOf(c);
    CancelInvokes(c);
    if (c.slot_ >= 0) {
        components_[static_cast<size_t>(c.slot_)] = nullptr;
        compactComponents_ = true;
    }
    if (c.startQueued_) {
        c.startQueued_ = false;
        std::erase(startQueue_, &c);
    }
    if (auto* animator = dynamic_cast<Animator*>(&c)) std::erase(animators_, animator);
    // Frees the component, so c is no longer valid; the object itself lives on.
    std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

// Moves later entries forward, so it must not run while a loop walks components_. With A, an empty
// slot and B, B goes from slot 2 to slot 1.
void Engine::Compact() {
    if (!compactComponents_) return;
    compactComponents_ = false;
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = static_cast<int64_t>(i);
}

// The whole tree moves, even when a child was passed, because a subtree has to stay within one
// scene.
void Engine::MakePersistent(GameObject& o) {
    GameObject* root = &o;
    while (root->transform_.parent_) root = &root->transform_.parent_->gameObject();
    root->dontDestroyOnLoad_ = true;
    MoveSubtree(*root, *persistent_);
}

void Engine::MoveSubtree(GameObject& root, Scene& to) {
    if (root.scene_ == &to) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* member : subtree) {
        Scene& from = *member->scene_;
        auto it = std::find_if(from.objects_.begin(), from.objects_.end(),
                               [&](const std::unique_ptr<GameObject>& p) { return p.get() == member; });
        if (it == from.objects_.end()) continue;
        // Only the owning pointer changes hands: the objects stay at their addresses, references
        // to them hold, and no callback runs.
        to.objects_.push_back(std::move(*it));
        from.objects_.erase(it);
        member->scene_ = &to;
    }
}

// --- timed sequences and delayed calls -------------------------------------------------------------

SequenceHandle Engine::StartSequence(Component& owner, Sequence sequence) {
    // From release() on the engine owns the coroutine frame and must destroy it, also when the
    // start is refused.
    Sequence::Handle handle = sequence.release();
    if (!handle) return {};
    const GameObject& object = owner.gameObject();
    if (tearingDown_ || !object.activeInHierarchy_ || object.destroyQueued_ || owner.destroyQueued_) {
        if (!tearingDown_)
            Log::Warning("A sequence cannot start on the inactive object \"" + object.name() + "\"");
        handle.destroy();
        return {};
    }
    const uint64_t id = nextSequenceId_++;
    sequences_.push_back({handle, &owner, &object, id});
    // The sequence runs at once up to its first wait, inside the caller's call. It may even finish
    // here, and the returned id then matches nothing that is left to stop.
    Resume(sequences_.size() - 1);
    return {id};
}

void Engine::Resume(size_t index) {
    Sequence::Handle handle = sequences_[index].handle;
    // A coroutine must not be destroyed while it runs. Stop calls made meanwhile see this flag and
    // just set cancelled; the frame is destroyed below, once resume() has returned.
    sequences_[index].running = true;
    handle.resume();
    // Resuming may have started further sequences (and moved the records).
    SequenceRecord& record = sequences_[index];
    record.running = false;
    if (handle.done() || record.cancelled) {
        handle.destroy();
        record.handle = {};
    }
}

void Engine::ResumeSequences() {
    // Sequences started during this loop have already run their first part and wait for the next
    // frame.
    const size_t count = sequences_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!sequences_[i].handle || sequences_[i].cancelled) continue;
        const detail::WaitState& wait = sequences_[i].handle.promise().wait;
        // Keeps a wait from ending in the frame it belongs to: with afterFrame at 10, frame 11 is
        // the first that may resume it, even for a wait of zero seconds.
        if (wait.afterFrame >= time_.frameCount) continue;
        bool ready = true;
        switch (wait.kind) {
            case detail::WaitKind::GameTime:
                ready = time_.time >= wait.until - kWaitTolerance;
                break;
            case detail::WaitKind::Condition:
                ready = !wait.condition || wait.condition();
                break;
            case detail::WaitKind::Frame:
            case detail::WaitKind::None:
                break;
        }
        // The handle is checked again because a condition is game code and may have stopped
        // sequences.
        if (ready && sequences_[i].handle && !sequences_[i].cancelled) Resume(i);
    }
    // Finished records are removed here, not where they end, so that indices held by a Resume
    // further up the stack stay right.
    std::erase_if(sequences_, [](const SequenceRecord& r) { return !r.handle; });
}

void Engine::StopSequence(uint64_t id) {
    for (auto& record : sequences_) {
        if (record.id != id || !record.handle) continue;
        if (record.running) {
            record.cancelled = true;
        } else {
            record.handle.destroy();
            record.handle = {};
        }
    }
}

void Engine::StopSequencesOf(const Component& owner) {
    for (size_t i = 0; i < sequences_.size(); ++i) {
        SequenceRecord& record = sequences_[i];
        if (record.owner != &owner || !record.handle) continue;
        if (record.running) {
            record.cancelled = true;
        } else {
            // The record is emptied before the frame is destroyed: destructors of the coroutine's
            // locals run in destroy() and may come back to this list.
            Sequence::Handle h = record.handle;
            record.handle = {};
            h.destroy();
        }
    }
}

void Engine::StopSequencesOfObject(const GameObject& owner) {
    for (size_t i = 0; i < sequences_.size(); ++i) {
        SequenceRecord& record = sequences_[i];
        // Matches on the object, so sequences started by any of its components are stopped.
        if (record.ownerObject != &owner || !record.handle) continue;
        if (record.running) {
            record.cancelled = true;
        } else {
            Sequence::Handle h = record.handle;
            record.handle = {};
            h.destroy();
        }
    }
}

void Engine::Invoke(Component& owner, std::function<void()> call, float delay) {
    if (tearingDown_) return;
    // Not tied to the owner being enabled or its object active; the call is dropped only when
    // cancelled. With delay 0, a call made in Update runs later in the same frame.
    delayedCalls_.push_back({time_.time + delay, &owner, std::move(call)});
}

void Engine::CancelInvokes(const Component& owner) {
    // Only marked, as RunDelayedCalls may be walking the list; it removes the entries at its end.
    for (auto& call : delayedCalls_)
        if (call.owner == &owner) call.cancelled = true;
}

void Engine::RunDelayedCalls() {
    const size_t count = delayedCalls_.size();
    for (size_t i = 0; i < count; ++i) {
        if (delayedCalls_[i].cancelled || time_.time < delayedCalls_[i].at - kWaitTolerance) continue;
        // Marked as done and moved out before the call: the function may add delayed calls, which
        // can move the list's storage, or cancel its owner's calls. Calls added now wait for the
        // next frame at the earliest.
        delayedCalls_[i].cancelled = true;
        auto call = std::move(delayedCalls_[i].call);
        call();
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& c) { return c.cancelled; });
}

// --- the frame -------------------------------------------------------------------------------------

void Engine::FixedStep() {
    time_.inFixedUpdate = true;
    const float frameDelta = time_.deltaTime;
    // FixedUpdate code reads deltaTime like any other, so it holds the fixed step here and gets
    // the frame's value back afterwards.
    time_.deltaTime = time_.fixedDeltaTime;
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->enableCalled_ && c->started_) c->FixedUpdate();
    }
    // Physics steps after the components, so forces and speeds set in FixedUpdate count in this
    // same step.
    if (physics_) physics_->Step(time_.fixedDeltaTime);
    time_.deltaTime = frameDelta;
    time_.inFixedUpdate = false;
}

void Engine::SampleInput() {
    // First the touches of the last frame age, then the new events are applied. A tap that begins
    // and ends within one poll shows as Began in this frame, Ended in the next and is gone in the
    // third, so game code sees both phases.
    InputState& in = input_;
    for (size_t i = 0; i < in.touches.size();) {
        const TouchPhase p = in.touches[i].phase;
        if (p == TouchPhase::Ended || p == TouchPhase::Canceled) {
            in.touches.erase(in.touches.begin() + static_cast<std::ptrdiff_t>(i));
            // endPending runs parallel to touches; both lists must grow and shrink together.
            in.endPending.erase(in.endPending.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        in.touches[i].deltaPosition = {};
        in.touches[i].phase = in.endPending[i] ? TouchPhase::Ended : TouchPhase::Stationary;
        in.endPending[i] = false;
        ++i;
    }
    // A press counts for one frame, while keyHeld lasts until the key goes up.
    in.keyDown[0] = in.keyDown[1] = false;
    inputEvents_.clear();
    if (replay_ && replayStarted_) {
        // The platform's input is read and set aside: the run plays what it recorded.
        platformEvents_.clear();
        if (config_.platform.input) config_.platform.input->Poll(platformEvents_);
        inputEvents_ = replay_->frames[replayCursor_].events;
        // Touches on a screen of another size fall where they fell on the recorded one.
        const ReplayStart& recorded = replay_->start;
        if (recorded.screenWidth != device_.screenWidth || recorded.screenHeight != device_.screenHeight) {
            // Recorded at a width of 1000 and played at 2000, sx is 2 and a touch at x 300 falls
            // at 600.
            const float sx =
                static_cast<float>(device_.screenWidth) / static_cast<float>(recorded.screenWidth);
            const float sy =
                static_cast<float>(device_.screenHeight) / static_cast<float>(recorded.screenHeight);
            for (InputEvent& e : inputEvents_) e.position = {e.position.x * sx, e.position.y * sy};
        }
    } else if (config_.platform.input) {
        config_.platform.input->Poll(inputEvents_);
    }
    // Goes into the frame that RunFrame opened earlier, so both must stay in this order.
    if (recordingOn_) recording_.frames.back().events = inputEvents_;
    // Ended touches are passed over, so a finger that lifts and lands again within one poll starts
    // a new touch.
    auto find = [&](int finger) -> int {
        for (size_t i = 0; i < in.touches.size(); ++i)
            if (in.touches[i].fingerId == finger && in.touches[i].phase != TouchPhase::Ended)
                return static_cast<int>(i);
        return -1;
    };
    for (const InputEvent& e : inputEvents_) {
        switch (e.kind) {
            case InputEvent::Kind::TouchBegin: {
                const int i = find(e.finger);
                if (i >= 0) {
                    in.touches[static_cast<size_t>(i)].position = e.position;
                } else {
                    in.touches.push_back({e.finger, e.position, {}, TouchPhase::Began});
                    in.endPending.push_back(false);
                }
                break;
            }
            case InputEvent::Kind::TouchMove: {
                const int i = find(e.finger);
                if (i < 0) break;
                Touch& t = in.touches[static_cast<size_t>(i)];
                // Several moves in one poll add up: from 10 to 14 and then 20 gives 4 + 6 = 10. A
                // touch that began in this frame stays Began.
                t.deltaPosition = t.deltaPosition + (e.position - t.position);
                t.position = e.position;
                if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
                break;
            }
            case InputEvent::Kind::TouchEnd: {
                const int i = find(e.finger);
                if (i < 0) break;
                Touch& t = in.touches[static_cast<size_t>(i)];
                t.position = e.position;
                if (t.phase == TouchPhase::Began)
                    in.endPending[static_cast<size_t>(i)] = true;
                else
                    t.phase = TouchPhase::Ended;
                break;
            }
            case InputEvent::Kind::KeyDown: {
                const int k = static_cast<int>(e.key);
                in.keyDown[k] = true;
                in.keyHeld[k] = true;
                break;
            }
            case InputEvent::Kind::KeyUp:
                in.keyHeld[static_cast<int>(e.key)] = false;
                break;
            case InputEvent::Kind::Acceleration:
                in.acceleration = e.acceleration;
                in.accelerationStandIn = e.standIn;
                if (!e.standIn) {
                    in.sensorAcceleration = e.acceleration;
                    in.sensorRead = true;
                }
                break;
        }
    }
}

void Engine::AdvanceAnimators() {
    const size_t count = animators_.size();
    // The size is checked again as well, since destroying an animator erases it from this list
    // directly and shortens it.
    for (size_t i = 0; i < count && i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a->enableCalled_) a->Advance(time_.deltaTime);
    }
}

void Engine::Frame(float realDeltaSeconds) {
    if (replay_ && replayStarted_) {
        if (replayPaused_) {
            // The watcher's controls still take presses and the picture stays; the run waits.
            platformEvents_.clear();
            if (config_.platform.input) config_.platform.input->Poll(platformEvents_);
            if (config_.platform.renderer) config_.platform.renderer->DrawFrame(*this);
            return;
        }
        // At speed 3 two frames run undrawn and the third, below, is drawn. The replay is tested
        // in each round, because any of these frames may end it.
        for (int i = 1; i < replaySpeed_ && replay_ && replayStarted_; ++i) RunFrame(realDeltaSeconds, false);
        if (!replay_) return;  // the run ended in a frame of the faster play
    }
    RunFrame(realDeltaSeconds, true);
}

// Looks at the platform's own events, which playback sets aside, so whoever watches a replay can
// use keys without touching the recorded run.
bool Engine::watcherKeyDown(KeyCode key) const {
    return std::any_of(platformEvents_.begin(), platformEvents_.end(), [key](const InputEvent& e) {
        return e.kind == InputEvent::Kind::KeyDown && e.key == key;
    });
}

void Engine::RunFrame(float realDeltaSeconds, bool draw) {
    if (replay_ && replayStarted_) {
        const ReplayFrame& recorded = replay_->frames[replayCursor_];
        // The recorded frame time replaces the real one, so the steps and sums of the run come out
        // as they did then.
        realDeltaSeconds = recorded.delta;
        PlayReplayActions(recorded);
    }
    if (recordingOn_) {
        // A run left running for hours is not kept: a replay is for a level played through.
        if (recording_.frames.size() >= kMaxRecordedFrames) {
            // Past the limit of 216,000 frames the whole recording is thrown away, not cut short.
            recordingOn_ = recorded_ = false;
            recording_ = {};
        } else {
            // Opens this frame's record with the actions made since the last frame; SampleInput
            // adds the events.
            recording_.frames.push_back({realDeltaSeconds, {}, std::move(pendingActions_)});
        }
    }
    pendingActions_.clear();
    // While this is set, clicks and actions are not recorded: they follow from the recorded input
    // and would otherwise happen twice on playback.
    inFrame_ = true;
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = realDeltaSeconds;
    t.realTime += realDeltaSeconds;
    // Capped first, then scaled: 0.5 s with a maximum of 0.1 and a scale of 0.5 gives 0.05. Real
    // time takes the full 0.5.
    t.deltaTime = std::min(realDeltaSeconds, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    // Repeated before each kind of update, so a component has had its Start before its first
    // FixedUpdate or Update.
    RunStarts();
    int steps = 0;
    // With steps of 0.02 and game time at 0.05, steps run up to 0.02 and 0.04; the remaining 0.01
    // carries over to the next frame. The tiny allowance keeps rounding from delaying a step that
    // is due.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9) {
        if (steps == kMaxPhysicsStepsPerFrame) {
            t.fixedTime = t.time;  // too far behind: drop the debt rather than spiral
            break;
        }
        FixedStep();
        t.fixedTime += t.fixedDeltaTime;
        ++steps;
        RunStarts();
    }

    // Comes after the physics steps, so FixedUpdate works with the input of the frame before.
    SampleInput();

    RunStarts();
    // Components woken during the loop are added behind this count and get their first Update in
    // the next frame. Destroyed ones leave a null entry.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->enableCalled_ && c->started_) c->Update();
    }

    // Sequences, delayed calls and animations run before LateUpdate, which can therefore react to
    // what they moved.
    ResumeSequences();
    RunDelayedCalls();
    AdvanceAnimators();

    const size_t lateCount = components_.size();
    for (size_t i = 0; i < lateCount; ++i) {
        Component* c = components_[i];
        if (c && c->enableCalled_ && c->started_) c->LateUpdate();
    }
    // Audio gets real time, so it goes on while the game's time scale is 0.
    audio_->Update(realDeltaSeconds);
    if (draw && config_.platform.renderer) config_.platform.renderer->DrawFrame(*this);

    // Objects are freed once the loops over components are done, and only then can the gaps be
    // closed.
    ProcessDestroyQueue();
    Compact();
    inFrame_ = false;
    if (std::exchange(stopRecordingAfterFrame_, false)) recordingOn_ = false;
    // Must come before AdvanceLoads: a replay that starts with a scene loaded there sets the
    // cursor to 0, and counting up afterwards would skip its first frame.
    if (replay_ && replayStarted_ && ++replayCursor_ >= replay_->frames.size()) StopReplay();
    AdvanceLoads();
    saver_->Tick(t.realTime);
}

// --- replays ----------------------------------------------------------------------------------------

void Engine::RecordScenes(std::function<bool(int)> which, std::function<void(Replay&)> describe) {
    recordWhich_ = std::move(which);
    describeRecording_ = std::move(describe);
}

void Engine::NoteAction(ReplayAction action) {
    // Actions between frames wait here and are stored with the next frame, ahead of which playback
    // repeats them.
    if (recordingOn_ && !inFrame_) pendingActions_.push_back(std::move(action));
}

void Engine::NotePath(const ReplayPathPoint& point) {
    // As many points as frames at most: a path cannot outgrow its run.
    if (recordingOn_ && recording_.path.size() < kMaxRecordedFrames) recording_.path.push_back(point);
}

void Engine::NoteClick(const GameObject& o) {
    // A press the game makes itself during a frame (the back key pressing the pause button) follows
    // from the input recorded; only presses from outside the frame are the player's.
    if (recordingOn_ && !inFrame_) pendingActions_.push_back({ReplayAction::Kind::Click, o.name()});
}

void Engine::PlayReplay(std::shared_ptr<const Replay> replay,
                        std::function<void(const std::string&)> onEvent) {
    // Only sets the replay up. It begins when the scene it was recorded in starts, so that scene
    // still has to be loaded.
    recordingOn_ = false;
    replay_ = std::move(replay);
    replayEvent_ = std::move(onEvent);
    replayStarted_ = false;
    replayCursor_ = 0;
    // An empty replay is dropped, because RunFrame reads the frame at the cursor without checking
    // the size.
    if (replay_ && replay_->frames.empty()) replay_.reset();
}

void Engine::StopReplay() {
    replay_.reset();
    replayEvent_ = nullptr;
    replayStarted_ = false;
}

bool Engine::ClickAllowed(const GameObject&, bool forWatcher) const {
    // During playback, presses from outside the frame are refused unless they belong to the
    // watcher's controls; those made by the game or the replay pass.
    return !(replay_ && replayStarted_) || inFrame_ || applyingReplay_ || forWatcher;
}

void Engine::PlayReplayActions(const ReplayFrame& frame) {
    applyingReplay_ = true;
    // Clears the flag however the loop is left, an exception included.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{applyingReplay_};
    for (const ReplayAction& a : frame.actions) {
        if (a.kind == ReplayAction::Kind::Event) {
            if (replayEvent_) replayEvent_(a.target);
            continue;
        }
        GameObject* o = GameObject::Find(a.target);
        if (auto* button = o ? o->GetComponent<Button>() : nullptr) {
            button->Click();
        } else {
            Log::Warning("Replay: no button \"" + a.target + "\" to press in frame " +
                         std::to_string(replayCursor_));
        }
    }
}

// Called by Activate before anything in the new scene wakes, so that random numbers drawn in Awake
// are already covered. It either puts back a recorded start or, if the scene is wanted, takes down
// a new one.
void Engine::StartOfScene(int index) {
    if (replay_ && replayStarted_) StopReplay();  // another scene: the recorded run is over
    replayScene_ = false;
    replayPaused_ = false;
    replaySpeed_ = 1;
    if (replay_ && replay_->scene == index) {
        const ReplayStart& s = replay_->start;
        std::istringstream state(s.random);
        state >> random_;
        effectsSeeds_ = s.effectsSeeds;
        // The fields set here mirror those saved further down; a new piece of state that affects
        // the run must be added in both places.
        time_.time = s.time;
        time_.realTime = s.realTime;
        time_.fixedTime = s.fixedTime;
        time_.frameCount = s.frameCount;
        time_.timeScale = s.timeScale;
        time_.fixedDeltaTime = s.fixedDeltaTime;
        time_.maximumDeltaTime = s.maximumDeltaTime;
        input_.acceleration = s.acceleration;
        input_.accelerationStandIn = s.accelerationStandIn;
        input_.sensorAcceleration = s.sensorAcceleration;
        input_.sensorRead = s.sensorRead;
        input_.keyHeld[0] = s.keyHeld[0];
        input_.keyHeld[1] = s.keyHeld[1];
        input_.keyDown[0] = input_.keyDown[1] = false;
        input_.touches = s.touches;
        // One entry for each restored touch, as SampleInput relies on equal lengths.
        input_.endPending.assign(s.touches.size(), false);
        replayStarted_ = replayScene_ = true;
        replayCursor_ = 0;
        return;
    }
    recordingOn_ = false;
    if (!recordWhich_ || !recordWhich_(index)) return;
    Replay r;
    r.gameVersion = GameVersion();
    r.scene = index;
    r.seed = config_.seed;
    ReplayStart& s = r.start;
    // The generator's state is kept as text, the form in which playback reads it back.
    std::ostringstream state;
    state << random_;
    s.random = state.str();
    s.effectsSeeds = effectsSeeds_;
    s.time = time_.time;
    s.realTime = time_.realTime;
    s.fixedTime = time_.fixedTime;
    s.frameCount = time_.frameCount;
    s.timeScale = time_.timeScale;
    s.fixedDeltaTime = time_.fixedDeltaTime;
    s.maximumDeltaTime = time_.maximumDeltaTime;
    s.acceleration = input_.acceleration;
    s.accelerationStandIn = input_.accelerationStandIn;
    s.sensorAcceleration = input_.sensorAcceleration;
    s.sensorRead = input_.sensorRead;
    s.keyHeld[0] = input_.keyHeld[0];
    s.keyHeld[1] = input_.keyHeld[1];
    s.touches = input_.touches;
    s.screenWidth = device_.screenWidth;
    s.screenHeight = device_.screenHeight;
    s.screenDensity = device_.screenDensity;
    s.tiltSensor = config_.platform.tiltSensor;
    s.touchScreen = config_.platform.touchScreen;
    if (describeRecording_) describeRecording_(r);
    // Room for 9,000 frames, 150 seconds at 60 a second, so that a usual run does not keep moving
    // its list.
    r.frames.reserve(60 * 150);
    recording_ = std::move(r);
    recorded_ = recordingOn_ = true;
    stopRecordingAfterFrame_ = false;
    pendingActions_.clear();
}

void Engine::StopRecording() {
    // Actions still pending belong to a frame that has not run. In that case recording goes on
    // through one more frame, so that they are not lost.
    if (inFrame_ || pendingActions_.empty())
        recordingOn_ = false;
    else
        stopRecordingAfterFrame_ = true;
}

void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Walks a copy, since OnApplicationQuit may wake components and so change the list. Objects
    // stay alive here; the destructor takes them down.
    for (Component* c : std::vector<Component*>(components_))
        if (c) c->OnApplicationQuit();
    settings_->Save();
}

// --- scenes ----------------------------------------------------------------------------------------

void Engine::RequestLoad(int index) {
    // The load is only queued and carried out after the frame, so the caller's scene is still
    // there when this returns.
    if (!sceneManager_.Has(index)) {
        Log::Error("Scene " + std::to_string(index) + " cannot be loaded: no such scene");
        return;
    }
    // A second request in the same frame replaces the first.
    std::erase_if(loads_, [](const PendingLoad& l) { return !l.operation; });
    PendingLoad load;
    load.index = index;
    loads_.push_back(std::move(load));
}

std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    if (!sceneManager_.Has(index)) {
        Log::Error("Scene " + std::to_string(index) + " cannot be loaded: no such scene");
        // For an unknown scene the caller still gets an operation, but no load stands behind it to
        // move it forward.
        return op;
    }
    PendingLoad load;
    load.index = index;
    load.operation = op;
    loads_.push_back(std::move(load));
    return op;
}

void Engine::LoadFirstScene(int index) {
    RequestLoad(index);
    // Loads at once, without waiting for a frame to end.
    AdvanceLoads();
}

std::unique_ptr<Scene> Engine::BuildScene(int index, SceneBuild& build) {
    auto scene = std::make_unique<Scene>(index, sceneManager_.NameOf(index));
    // This prepares the build; the objects come with the steps that AdvanceLoads runs.
    build = sceneManager_.builders_.at(index).builder(*scene);
    return scene;
}

void Engine::AdvanceLoads() {
    if (loads_.empty()) return;
    std::vector<PendingLoad> loads;
    // Loads requested by the builds or activations below go into the emptied list and wait for the
    // next call.
    loads.swap(loads_);
    std::vector<PendingLoad> keep;
    for (PendingLoad& load : loads) {
        if (!load.scene) load.scene = BuildScene(load.index, load.build);
        if (!load.built) {
            // Sends objects made during the build into this scene, through CreationScene.
            building_ = load.scene.get();
            if (!load.operation) {
                while (load.build.Step()) {
                }
                load.built = true;
            } else {
                // One step a frame keeps the game running meanwhile. Progress fills the first 0.9,
                // so a half-finished build shows 0.45; the rest comes with activation.
                load.built = !load.build.Step();
                load.operation->progress_ =
                    load.built ? 0.9f : std::clamp(load.build.progress(), 0.0f, 1.0f) * 0.9f;
            }
            building_ = nullptr;
            if (load.operation) {
                keep.push_back(std::move(load));  // activated in a later frame
                continue;
            }
        }
        // A finished scene waits here, at 0.9, for as long as the game withholds its permission.
        if (load.operation && !load.operation->allowSceneActivation) {
            keep.push_back(std::move(load));
            continue;
        }
        Activate(load);
    }
    for (auto& l : keep) loads_.push_back(std::move(l));
}

void Engine::Activate(PendingLoad& load) {
    // The old scene is taken down completely before the new one wakes, so the two do not meet.
    // Objects in the persistent scene are not touched.
    std::unique_ptr<Scene> old = std::move(active_);
    for (GameObject* root : old->GetRootGameObjects())
        if (!root->dead_) DestroyNow(*root);
    old.reset();
    Compact();

    active_ = std::move(load.scene);
    // Set before waking, so that objects created by an Awake wake directly instead of joining a
    // pending list already emptied.
    active_->loaded_ = true;
    StartOfScene(active_->buildIndex());
    time_.levelStart = time_.time;
    // A scene starts at normal speed, whatever the last one left (a pause, the camera's start freeze
    // cut short by a load); its own start-up may set another scale.
    time_.timeScale = 1;
    // Traced before the scene wakes up, so that what its start-up does follows the line of the load.
    if (auto* observer = trace::observer()) observer->OnSceneLoaded(active_->buildIndex());
    std::vector<GameObject*> pending;
    pending.swap(active_->pendingAwake_);
    // References, because one object's Awake may lead to another's end before its turn.
    std::vector<Ref<GameObject>> refs(pending.begin(), pending.end());
    for (auto& ref : refs)
        if (GameObject* o = ref.get(); o && !o->dead_) Awaken(*o);

    // A callback removed by an earlier one is not called.
    auto callbacks = sceneManager_.loadedCallbacks_;
    // Walks a copy, so callbacks may add or remove entries; those added now hear the next load.
    for (auto& [id, callback] : callbacks) {
        const auto& live = sceneManager_.loadedCallbacks_;
        const auto wanted = id;  // (clang before 16 cannot capture a structured binding)
        if (std::any_of(live.begin(), live.end(), [&](const auto& entry) { return entry.first == wanted; }))
            callback(*active_);
    }
    // Reported as done only after the scene has woken and the callbacks have run, so code waiting
    // on it finds the scene ready.
    if (load.operation) {
        load.operation->progress_ = 1.0f;
        load.operation->done_ = true;
    }
    settings_->Save();
}

}  // namespace engine
