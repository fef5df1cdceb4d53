/*
 * Stores the joint settings and reports a change to the physics world while the joint is in it,
 * which drops the constraint and makes it again. The setters do not compare with the old value, so
 * setting the same value again also re-makes the joint.
 */
#include "engine/physics/Joint.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/physics/PhysicsParts.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Joint::~Joint() {
    if (state_ && Engine::HasCurrent()) detail::PhysicsParts::Current().Remove(*this);
}

void Joint::OnEnable() {
    detail::PhysicsParts::Current().Add(*this);
}

void Joint::OnDisable() {
    detail::PhysicsParts::Current().Remove(*this);
}

void Joint::Changed() {
    if (state_) detail::PhysicsParts::Current().JointChanged(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    // Kept apart from the reference, so that a body destroyed later can be told from none ever
    // connected.
    hasConnectedBody_ = body != nullptr;
    Changed();
}

void Joint::SetAnchor(const Vector3& value) {
    anchor_ = value;
    Changed();
}

void Joint::SetAxis(const Vector3& value) {
    axis_ = value;
    Changed();
}

void Joint::SetEnableCollision(bool value) {
    enableCollision_ = value;
    Changed();
}

void HingeJoint::SetLimits(bool use, float minDegrees, float maxDegrees) {
    useLimits_ = use;
    // The angles may come in either order: 30 and -10 are kept as -10 to 30.
    minAngle_ = std::min(minDegrees, maxDegrees);
    maxAngle_ = std::max(minDegrees, maxDegrees);
    Changed();
}

void SpringJoint::SetSpring(float spring, float damper) {
    // Negative and NaN values become 0.
    spring_ = spring > 0.0f ? spring : 0.0f;
    damper_ = damper > 0.0f ? damper : 0.0f;
    Changed();
}

}  // namespace engine
