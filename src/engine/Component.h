// Components: the game's behaviour, attached to scene objects and called by the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Sequence.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    // A disabled component gets no updates; its sequences keep running.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Runs the sequence at once up to its first wait; it belongs to this component from then on.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);

    // Calls `call` once after `delay` seconds of game time, unless this component is destroyed first.
    void Invoke(std::function<void()> call, float delay);
    void CancelInvokes();

    // Engine callbacks, in the order of a component's life. Game code overrides the ones it needs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // Physics: once when an overlap with a trigger begins, once when a contact begins.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // A named call from an animation event; return true if the name is one of this component's methods.
    virtual bool OnMessage(std::string_view /*method*/) { return false; }

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    int64_t slot_ = -1;  // index in the engine's update list
};

}  // namespace engine
