/*
 * Keeps a camera on a group of targets: each late update it glides towards the centre of their
 * bounds plus an offset, and eases its field of view to suit their spread. While isStarting is set
 * an opening move runs instead, with its own smoothing time and a turn to the playing pitch, but
 * no zoom. Both moves share the same velocity, so the handover does not reset the camera's speed.
 */
#include "walrus/MultiCamera.h"

#include <algorithm>
#include <cmath>

#include "core/SharedWaits.h"
#include "engine/Rendering.h"
#include "engine/Time.h"

namespace icefloe {

using engine::Bounds;
using engine::Time;
using engine::Vector3;

void MultiCamera::Start() {
    cam = GetComponent<engine::Camera>();
    // A level started paused (or slowed) keeps its time scale.
    if (Time::timeScale() == 1.0f) StartSequence(FreezeTime());
    StartSequence(CheckCamStarting());
}

void MultiCamera::LateUpdate() {
    if (isStarting) {
        DelayCamera();
        return;
    }
    if (targets.empty()) return;
    MoveCamera();
    ZoomCamera();
}

Bounds MultiCamera::TargetBounds() const {
    auto counts = [](const engine::Ref<engine::GameObject>& t) { return t && t->activeInHierarchy(); };
    // Entry 0 (the walrus) is framed even while it is hidden; without any target the camera holds.
    Vector3 start = transform().position() - offset;
    if (!targets.empty() && targets.front()) {
        start = targets.front()->transform().position();
    } else if (auto it = std::find_if(targets.begin(), targets.end(), counts); it != targets.end()) {
        start = (*it)->transform().position();
    }
    // The box starts with no size at a target's own position, as starting from the world origin
    // would stretch the framing out to it.
    Bounds box(start, Vector3::zero());
    for (const auto& target : targets)
        if (counts(target)) box.Encapsulate(target->transform().position());
    return box;
}

Vector3 MultiCamera::GetCenterPoint() const {
    if (targets.size() == 1 && targets.front()) return targets.front()->transform().position();
    return TargetBounds().center;
}

float MultiCamera::GetGreatestDistance() const {
    const Vector3 size = TargetBounds().size();
    return std::max(size.x + 4.0f, size.z + 4.0f);
}

void MultiCamera::MoveCamera() {
    const Vector3 wanted = GetCenterPoint() + offset;
    transform().SetPosition(
        Vector3::SmoothDamp(transform().position(), wanted, velocity, smoothTime, Time::deltaTime()));
}

void MultiCamera::ZoomCamera() {
    if (!cam) return;
    // Targets 21 apart on their wider axis measure 25 with the margin of 4, so t is 0.5, halfway
    // from maxZoom to minZoom; from 50 up it stays 1.
    const float t = engine::mathf::Clamp01(GetGreatestDistance() / 50.0f);
    const float wanted = maxZoom + (minZoom - maxZoom) * t;
    // The step is the frame time's share of the gap, capped at 1 so that a long frame cannot
    // overshoot.
    cam->fieldOfView += (wanted - cam->fieldOfView) * std::min(Time::deltaTime(), 1.0f);
}

void MultiCamera::DelayCamera() {
    const float dt = Time::deltaTime();
    if (!targets.empty()) {
        const Vector3 wanted = GetCenterPoint() + offset;
        transform().SetPosition(
            Vector3::SmoothDamp(transform().position(), wanted, velocity, OpeningSmoothTime, dt));
    }
    const Vector3 euler = transform().eulerAngles();
    const float pitch = engine::mathf::SmoothDampAngle(euler.x, PlayingAngle, vel, OpeningSmoothTime, dt);
    transform().SetEulerAngles({pitch, euler.y, euler.z});
}

engine::Sequence MultiCamera::FreezeTime() {
    Time::SetTimeScale(0.0f);
    // Timed on the real clock, because game time stands still at scale 0 and would never reach the
    // end.
    const float end = Time::realtimeSinceStartup() + 1.0f;
    co_await engine::WaitUntil{[end] { return Time::realtimeSinceStartup() > end; }};
    Time::SetTimeScale(1.0f);
}

engine::Sequence MultiCamera::CheckCamStarting() {
    isStarting = true;
    co_await SharedWaits::longTime;
    isStarting = false;
}

}  // namespace icefloe
