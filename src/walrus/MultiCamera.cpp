/*
 * Each frame either runs the opening glide or follows the targets; isStarting, raised and cleared
 * by the CheckCamStarting sequence, chooses which. Following moves first and zooms second, because
 * the safe view is measured from where the camera now stands. Both the glide and the following
 * pass the same velocity to SmoothDamp, so the camera's speed carries over between them. The
 * framing code accepts an empty list and entries that are empty or inactive.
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

// With no target to frame, the box is the single point position - offset; adding offset back in
// MoveCamera gives the camera's own position.
Bounds MultiCamera::TargetBounds() const {
    auto counts = [](const engine::Ref<engine::GameObject>& t) { return t && t->activeInHierarchy(); };
    // Entry 0 (the walrus) is framed even while it is hidden; without any target the camera holds.
    Vector3 start = transform().position() - offset;
    if (!targets.empty() && targets.front()) {
        start = targets.front()->transform().position();
    } else if (auto it = std::find_if(targets.begin(), targets.end(), counts); it != targets.end()) {
        start = (*it)->transform().position();
    }
    // The box grows from a real target's point, since starting at the world origin would stretch
    // it to include the origin.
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
    // Height is ignored. The added 4 units keep the spread above zero: a lone target gives 4, so
    // ZoomCamera aims for 10 + 30 * 4 / 50 = 12.4 degrees with the default zooms.
    return std::max(size.x + 4.0f, size.z + 4.0f);
}

void MultiCamera::MoveCamera() {
    const Vector3 wanted = GetCenterPoint() + offset;
    transform().SetPosition(
        Vector3::SmoothDamp(transform().position(), wanted, velocity, smoothTime, Time::deltaTime()));
}

void MultiCamera::ZoomCamera() {
    if (!cam) return;
    const float dt = Time::deltaTime();
    const float t = engine::mathf::Clamp01(GetGreatestDistance() / 50.0f);
    const float wanted = maxZoom + (minZoom - maxZoom) * t;
    const float before = cam->fieldOfView;
    // Covers a share dt of the gap, 2% in a 0.02 s frame; the cap at 1 stops a very long frame
    // from overshooting.
    float fov = before + (wanted - before) * std::min(dt, 1.0f);
    if (keepSafeArea) {
        // Never narrower than the safe area allows; wider quickly where it asks for more.
        const float safe = SafeFieldOfView();
        // With before 20, safe 30 and dt 0.02, the view opens to 23 degrees; with safe 21 it stops
        // at 21.
        if (fov < safe) fov = std::min(safe, std::max(fov, before + SafeWideningSpeed * dt));
    }
    cam->fieldOfView = fov;
}

float MultiCamera::SafeFieldOfView() const {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const float aspect = w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 16.0f / 9.0f;
    // The picture's half height counts as 1, so a top margin of 0.16 leaves 0.68 above the centre.
    // The floor of 0.05 keeps the divisions below away from zero.
    const float up = std::max(0.05f, 1.0f - 2.0f * safeTop);
    const float down = std::max(0.05f, 1.0f - 2.0f * safeBottom);
    const float side = std::max(0.05f, 1.0f - 2.0f * safeSides) * aspect;
    float slope = 0.0f;  // tangent of half the field of view
    for (size_t i = 0; i < targets.size(); ++i) {
        const engine::Ref<engine::GameObject>& target = targets[i];
        // Entry 0 counts even while inactive, as in TargetBounds.
        if (!target || (i > 0 && !target->activeInHierarchy())) continue;
        // Where the target is seen from the camera: x to the right, y up, z along the view.
        const Vector3 q = transform().InverseTransformPoint(target->transform().position());
        if (q.z <= targetExtent) continue;  // beside or behind the camera: no view frames it
        // A point at height y and depth z needs a half-view tangent of y / z to reach the screen's
        // edge, and more to stay inside a margin. With y 2, z 20, x 0 and the defaults, the top
        // asks for 3.2 / (0.68 * 20) = 0.235, about 26.5 degrees in full.
        slope = std::max({slope, (q.y + targetExtent) / (up * q.z), (targetExtent - q.y) / (down * q.z),
                          (std::fabs(q.x) + targetExtent) / (side * q.z)});
    }
    if (slope <= 0.0f) return 0.0f;
    return std::min(widestSafeView, 2.0f * std::atan(slope) * engine::mathf::Rad2Deg);
}

void MultiCamera::DelayCamera() {
    const float dt = Time::deltaTime();
    if (!targets.empty()) {
        const Vector3 wanted = GetCenterPoint() + offset;
        transform().SetPosition(
            Vector3::SmoothDamp(transform().position(), wanted, velocity, OpeningSmoothTime, dt));
    }
    // Only the pitch is damped; yaw and roll are written back unchanged. This runs even without
    // targets.
    const Vector3 euler = transform().eulerAngles();
    const float pitch = engine::mathf::SmoothDampAngle(euler.x, PlayingAngle, vel, OpeningSmoothTime, dt);
    transform().SetEulerAngles({pitch, euler.y, euler.z});
}

engine::Sequence MultiCamera::FreezeTime() {
    Time::SetTimeScale(0.0f);
    // Measured in real time, because game time stands still at scale 0 and would never reach the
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
