// Joints hold the rigid body on their object to another body (or to its place in the world when no
// body is connected), as the two were placed when the joint first came into the world. Builders set
// the fields below before the scene starts; changing them later re-makes the joint from the bodies'
// poses of that moment.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Rigidbody;

namespace detail {
struct JointState;
class PhysicsWorld;
}  // namespace detail

class Joint : public Component {
  public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);
    // The point the joint turns about, in this object's own coordinates.
    const Vector3& anchor() const { return anchor_; }
    void SetAnchor(const Vector3& value);
    // The hinge axis, in this object's own coordinates.
    const Vector3& axis() const { return axis_; }
    void SetAxis(const Vector3& value);
    // Whether the two joined bodies still collide with each other (off: they pass through).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool value);

    void OnEnable() override;
    void OnDisable() override;

  protected:
    void Changed();

  private:
    friend class detail::PhysicsWorld;
    detail::JointState* state_ = nullptr;  // while the joint is in the world
    Ref<Rigidbody> connectedBody_;
    bool hasConnectedBody_ = false;  // a connected body that is destroyed breaks the joint
    Vector3 anchor_;
    Vector3 axis_ = Vector3::right();
    bool enableCollision_ = false;
};

// Holds the two bodies rigidly together.
class FixedJoint final : public Joint {};

// Lets the bodies turn about the axis only, optionally between two angles (degrees, from the pose
// the joint started in).
class HingeJoint final : public Joint {
  public:
    bool useLimits() const { return useLimits_; }
    float minAngle() const { return minAngle_; }
    float maxAngle() const { return maxAngle_; }
    void SetLimits(bool use, float minDegrees = 0.0f, float maxDegrees = 0.0f);

  private:
    bool useLimits_ = false;
    float minAngle_ = 0;
    float maxAngle_ = 0;
};

// Pulls the anchor back to where it started on the other body with a spring, in every direction;
// the bodies turn freely. `spring` is the force per unit of stretch, `damper` the force per unit of
// stretching speed. A spring stiffer than one physics step can follow (mass / (16 step^2), about
// 156 per unit of mass at 50 steps a second) acts as that stiffest one.
class SpringJoint final : public Joint {
  public:
    float spring() const { return spring_; }
    float damper() const { return damper_; }
    void SetSpring(float spring, float damper);

  private:
    float spring_ = 10.0f;
    float damper_ = 0.2f;
};

}  // namespace engine
