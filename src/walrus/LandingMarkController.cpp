#include "walrus/LandingMarkController.h"

#include <algorithm>
#include <cmath>

#include "core/Names.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "walrus/LowPolyWater.h"

namespace icefloe {

using engine::Vector3;

namespace {

// Physics steps a ray covers: the flight is a polyline through every fifth place the body will pass.
constexpr int StepsPerRay = 5;
// How far the mark floats over what it lies on, so that it is not lost in it.
constexpr float Lift = 0.04f;
// A body moving faster than this where a ray meets it is another rock on its way, not ground.
constexpr float StillSpeed = 3.0f;

}  // namespace

void LandingMarkController::Start() {
    if (engine::GameObject* m = mark.get())
        for (engine::MeshRenderer* r : m->GetComponentsInChildren<engine::MeshRenderer>(true))
            parts_.emplace_back(r);
    if (const auto* sphere = GetComponent<engine::SphereCollider>()) {
        const Vector3 scale = transform().lossyScale();
        radius_ = sphere->radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    }
    if (const auto* sea = engine::FindObjectOfType<LowPolyWater>()) {
        hasSea_ = true;
        seaLevel_ = sea->transform().position().y;
        waveTop_ = std::abs(sea->waveHeight * sea->transform().lossyScale().y);
    }
}

bool LandingMarkController::FindLanding(Vector3 position, Vector3 velocity, Vector3& point, Vector3& normal,
                                        float& time) const {
    const auto* body = GetComponent<engine::Rigidbody>();
    const float dt = engine::Time::fixedDeltaTime();
    if (!(dt > 0.0f)) return false;
    const Vector3 gravity = body && !body->useGravity() ? Vector3::zero() : engine::Physics::gravity();
    // As the engine damps a body: each step its velocity is divided by (1 + drag * step).
    const float damping = body ? 1.0f / (1.0f + body->drag() * dt) : 1.0f;
    const int rays = static_cast<int>(std::ceil(lookAhead / (dt * StepsPerRay)));
    // Touching down already: its underside on the ground (or a little into it) or in the water.
    {
        engine::RaycastHit hit;
        if (engine::Physics::RaycastAsStepped(position, Vector3::down(), hit, radius_ + 0.1f, groundMask,
                                              engine::QueryTriggerInteraction::Ignore) &&
            (!hasSea_ || hit.point.y >= seaLevel_)) {
            point = hit.point;
            normal = hit.normal;
            time = 0.0f;
            return true;
        }
        if (hasSea_ && position.y - radius_ < seaLevel_ && position.y > seaLevel_ - radius_) {
            point = {position.x, seaLevel_ + waveTop_, position.z};
            normal = Vector3::up();
            time = 0.0f;
            return true;
        }
    }
    // The rock's underside is what meets the ground, straight under its centre on level ground.
    Vector3 p = position - Vector3{0, radius_, 0}, v = velocity;
    for (int k = 0; k < rays; ++k) {
        const Vector3 from = p;
        for (int s = 0; s < StepsPerRay; ++s) {
            v = (v + gravity * dt) * damping;
            p = p + v * dt;
        }
        const Vector3 along = p - from;
        const float length = along.magnitude();
        if (length < 1e-5f) continue;
        const Vector3 d = along / length;
        const float start = dt * StepsPerRay * static_cast<float>(k);
        auto at = [&](float distance) { return start + dt * StepsPerRay * (distance / length); };
        // Where this stretch goes under the sea's surface, if it does.
        float sea = -1.0f;
        if (hasSea_ && from.y >= seaLevel_ && p.y < seaLevel_)
            sea = length * (from.y - seaLevel_) / (from.y - p.y);
        engine::RaycastHit hit;
        float reached = 0.0f;
        bool found = false;
        for (int tries = 0; tries < 4; ++tries) {
            const Vector3 origin = from + d * reached;
            if (!engine::Physics::RaycastAsStepped(origin, d, hit, length - reached, groundMask,
                                                   engine::QueryTriggerInteraction::Ignore))
                break;
            hit.distance += reached;
            // The rock itself, and another one in the air, are passed through: the ray goes on from
            // inside them.
            if (hit.rigidbody &&
                (hit.rigidbody == body || hit.rigidbody->velocity().magnitude() > StillSpeed)) {
                reached = hit.distance + 0.05f;
                continue;
            }
            found = true;
            break;
        }
        if (sea >= 0.0f && (!found || hit.distance > sea)) {
            point = from + d * sea;
            point.y = seaLevel_ + waveTop_;
            normal = Vector3::up();
            time = at(sea);
            return true;
        }
        if (found) {
            point = hit.point;
            normal = hit.normal;
            time = at(hit.distance);
            return true;
        }
    }
    return false;
}

void LandingMarkController::LateUpdate() {
    if (landed) return;
    const auto* body = GetComponent<engine::Rigidbody>();
    Vector3 point, normal;
    float time = 0.0f;
    if (!body || !FindLanding(transform().position(), body->velocity(), point, normal, time)) {
        Hide();
        return;
    }
    fallTime_ = std::max(fallTime_, time);
    progress = fallTime_ > 0.0f ? std::clamp(1.0f - time / fallTime_, 0.0f, 1.0f) : 1.0f;
    timeToLand = time;
    landing = point;
    shown = true;
    engine::GameObject* m = mark.get();
    if (!m) return;
    m->SetActive(true);
    m->transform().SetPosition(point + normal * Lift);
    m->transform().SetRotation(engine::Quaternion::FromToRotation(Vector3::up(), normal));
    const float across = size * (smallest + (1.0f - smallest) * progress);
    m->transform().SetLocalScale({across, 1.0f, across});
    const float opacity = faintest + (darkest - faintest) * progress;
    for (const auto& part : parts_)
        if (engine::MeshRenderer* r = part.get()) r->color.a = opacity;
}

void LandingMarkController::Hide() {
    shown = false;
    if (engine::GameObject* m = mark.get()) m->SetActive(false);
}

void LandingMarkController::OnCollisionEnter(const engine::Collision&) {
    landed = true;
    Hide();
}

void LandingMarkController::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag(tags::Sea) || other.gameObject().CompareTag(tags::Seafloor)) {
        landed = true;
        Hide();
    }
}

}  // namespace icefloe
