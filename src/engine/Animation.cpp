/*
 * Plays keyframe clips as the states of a small state machine. Each Advance first lets
 * CheckTransitions switch state, then moves the time on, sends the clip events passed on the way
 * and finally has Sample write the curves to their targets. Play is the one way into a state, and
 * an event's receiver may call it in the middle of an Advance, which then stops at once.
 */
#include "engine/Animation.h"

#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/UI.h"

namespace engine {

namespace {
// Marks a state that has not been advanced yet, so that its first Advance also fires events at
// time 0.
constexpr float kNotStarted = -std::numeric_limits<float>::infinity();
}

// Needs keys in ascending time. Past the early returns, `time` lies between two keys: with values
// 0 at 1 s and 10 at 3 s, 1.5 s gives t = 0.25 and the value 2.5.
Vector3 AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time > keys[i].time) continue;
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        const float span = b.time - a.time;
        const float t = span > 0 ? (time - a.time) / span : 1.0f;
        return a.value + (b.value - a.value) * t;
    }
    return keys.back().value;
}

void Animator::Awake() {
    if (!controller) return;
    // Copied before Play, so each animator changes its own parameters and leaves the shared
    // controller as it was.
    bools_ = controller->bools;
    if (!controller->defaultState.empty()) Play(controller->defaultState);
}

void Animator::Play(const std::string& state) {
    const AnimationClip* clip = nullptr;
    if (controller) {
        auto it = controller->states.find(state);
        if (it != controller->states.end()) clip = it->second.get();
    }
    // An unknown state leaves the current one playing.
    if (!clip) {
        Log::Warning("Animator on \"" + gameObject().name() + "\" has no state " + state);
        return;
    }
    state_ = state;
    // A plain pointer: the controller owns the clip and must keep it for as long as it plays.
    clip_ = clip;
    time_ = kNotStarted;
}

void Animator::SetBool(const std::string& parameter, bool value) {
    bools_[parameter] = value;
}

bool Animator::GetBool(const std::string& parameter) const {
    auto it = bools_.find(parameter);
    return it != bools_.end() && it->second;
}

// The first matching transition in list order wins, at most one per Advance. A parameter that was
// never set counts as false.
void Animator::CheckTransitions() {
    if (!controller) return;
    for (const auto& t : controller->transitions) {
        if (!t.from.empty() && t.from != state_) continue;
        // Keeps an any-state transition whose condition still holds from restarting its own target
        // every frame.
        if (t.to == state_) continue;
        auto it = bools_.find(t.parameter);
        const bool v = it != bools_.end() && it->second;
        if (v == t.value) {
            Play(t.to);
            return;
        }
    }
}

void Animator::Advance(float deltaTime) {
    CheckTransitions();
    if (!clip_) return;
    const AnimationClip* clip = clip_;
    const float before = time_;
    const float start = before == kNotStarted ? 0.0f : before;
    float now = start + deltaTime * speed;
    // With no time passing the pose is left alone, except on a state's first Advance, which still
    // has to apply the opening pose.
    if (before != kNotStarted && deltaTime * speed == 0.0f) return;
    // Events between the previous time (exclusive, inclusive at the very start) and now.
    auto fire = [&](float from, float to, bool includeFrom) {
        for (const auto& e : clip->events) {
            const bool after = includeFrom ? e.time >= from : e.time > from;
            if (after && e.time <= to) {
                gameObject().SendMessage(e.method);
                // Returning here keeps the start mark that Play has just put in time_; going on
                // would overwrite it with the old clip's time.
                if (clip_ != clip) return false;  // the event changed the state
            }
        }
        return true;
    };
    // The wrap is fired in two parts so that events on both sides of it are sent: with length 1,
    // going from 0.9 by 0.3 covers 0.9 to 1, then 0 to 0.2 with 0 included.
    if (clip->loop && clip->length > 0 && now >= clip->length) {
        if (!fire(start, clip->length, before == kNotStarted)) return;
        now = std::fmod(now, clip->length);
        if (!fire(0.0f, now, true)) return;
    } else {
        // A finished clip holds its last pose; from then on start equals now, so its final events
        // are not sent again.
        if (!clip->loop && now > clip->length) now = clip->length;
        if (!fire(start, now, before == kNotStarted)) return;
    }
    time_ = now;
    Sample();
}

void Animator::Sample() {
    if (!clip_) return;
    for (const auto& curve : clip_->curves) {
        Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
        if (!target) continue;
        const Vector3 v = curve.Evaluate(time_);
        switch (curve.property) {
            case AnimatedProperty::LocalPosition:
                target->SetLocalPosition(v);
                break;
            case AnimatedProperty::LocalEulerAngles:
                target->SetLocalEulerAngles(v);
                break;
            case AnimatedProperty::LocalScale:
                target->SetLocalScale(v);
                break;
            case AnimatedProperty::ColorAlpha:
                if (auto* g = target->gameObject().GetComponent<Graphic>()) g->color.a = v.x;
                break;
        }
    }
}

}  // namespace engine
