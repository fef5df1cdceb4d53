// Animation state machines: states by name playing clips of keyframes, bool parameters with
// transitions, a playback speed, and clip events that call methods of the object's components.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale, ColorAlpha };

struct Keyframe {
    float time = 0;
    Vector3 value;  // ColorAlpha uses x
};

// One animated property of the animator's object or of a child found by path ("" for the object itself).
struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<Keyframe> keys;  // by time; linear between keys, held before the first and after the last
    Vector3 Evaluate(float time) const;
};

struct AnimationEvent {
    float time = 0;
    std::string method;  // sent to every component of the animator's object
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::string parameter;
    bool value = true;
};

struct AnimatorController {
    std::map<std::string, std::shared_ptr<const AnimationClip>> states;
    std::string defaultState;
    std::vector<AnimatorTransition> transitions;
    std::map<std::string, bool> bools;  // parameters and their starting values
};

class Animator : public Component {
  public:
    std::shared_ptr<const AnimatorController> controller;

    // Plays the state from its start.
    void Play(const std::string& state);
    void SetBool(const std::string& parameter, bool value);
    bool GetBool(const std::string& parameter) const;
    float speed = 1.0f;
    const std::string& currentState() const { return state_; }
    float stateTime() const { return time_; }

    void Awake() override;
    // Advances the playing state; the engine runs it after the timed sequences of each frame.
    void Advance(float deltaTime);

  private:
    void Sample();
    void CheckTransitions();
    std::map<std::string, bool> bools_;
    std::string state_;
    const AnimationClip* clip_ = nullptr;
    float time_ = 0;
};

}  // namespace engine
