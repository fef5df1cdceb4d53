// The running engine's own plumbing: what the engine's types (objects, components, transforms, scenes,
// time, input, randomness, the device's statics) ask of it. Only the engine includes this header; the
// game sees engine/Engine.h, engine/Scene.h and the types' own headers.
#pragma once

#include "engine/Engine.h"

namespace engine {

// Gives the engine's types a way to private members of Engine: Engine names this class as a
// friend, and the statics here forward to the engine that is current at the moment of the call. It
// keeps no state and caches no engine, so one must be current whenever a static is called.
// Sequences and callbacks are moved through to the engine, while time, randomness and device state
// come back as references into it, so a write through them changes the engine itself.
class EngineInternals {
  public:
    using TimeState = Engine::TimeState;
    using InputState = Engine::InputState;
    using DeviceState = Engine::DeviceState;

    // Made by dereferencing the engine's owning pointer, so a scene must be active;
    // PersistentScene hands out the pointer itself, which can be null.
    static Scene& ActiveScene() { return Current().activeScene(); }
    static Scene* PersistentScene() { return Current().persistentScene(); }
    static void ComponentAdded(Component& c) { Current().ComponentAdded(c); }
    static void NoteClick(const GameObject& o) { Current().NoteClick(o); }
    static bool ClickAllowed(const GameObject& o, bool forWatcher) {
        return Current().ClickAllowed(o, forWatcher);
    }
    static void ObjectActivated(GameObject& o) { Current().ObjectActivated(o); }
    static void ObjectDeactivated(GameObject& o) { Current().ObjectDeactivated(o); }
    static void ComponentEnabledChanged(Component& c) { Current().ComponentEnabledChanged(c); }
    static void QueueDestroy(GameObject& o, float delay) { Current().QueueDestroy(o, delay); }
    static void QueueDestroy(Component& c) { Current().QueueDestroy(c); }
    static void MakePersistent(GameObject& o) { Current().MakePersistent(o); }
    static void MoveSubtree(GameObject& root, Scene& to) { Current().MoveSubtree(root, to); }
    static SequenceHandle StartSequence(Component& owner, Sequence sequence) {
        return Current().StartSequence(owner, std::move(sequence));
    }
    static void StopSequence(uint64_t id) { Current().StopSequence(id); }
    static void Invoke(Component& owner, std::function<void()> call, float delay) {
        Current().Invoke(owner, std::move(call), delay);
    }
    static void CancelInvokes(const Component& owner) { Current().CancelInvokes(owner); }
    static void RequestLoad(int index) { Current().RequestLoad(index); }
    static std::shared_ptr<AsyncOperation> RequestLoadAsync(int index) {
        return Current().RequestLoadAsync(index);
    }
    static TimeState& Time() { return Current().time(); }
    // Const, unlike Time() and Device(): callers can read the sampled input but not alter it.
    static const InputState& Input() { return Current().input(); }
    static std::mt19937_64& Random() { return Current().random(); }
    static uint64_t NextEffectsSeed() { return Current().NextEffectsSeed(); }
    // Engine has no accessor for this state, so the field is reached directly.
    static DeviceState& Device() { return Current().device_; }

  private:
    static Engine& Current() { return Engine::Current(); }
};

}  // namespace engine
