#include "backend/gl/VirtualTilt.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {
// Closer than this to the pose asked for (a hundredth of the full tilt), the device is there (and,
// let go, level again).
constexpr float kArrived = 0.01f;
// The steepest tilt: short of a device on its edge, where the steering would stop growing.
constexpr float kSteepestDegrees = 80.0f;
}  // namespace

void VirtualTilt::SetKey(Direction direction, bool held) {
    keys_[direction] = held;
}

void VirtualTilt::SetStick(float x, float y) {
    auto clean = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; };
    stick_ = {clean(x), clean(y)};
}

void VirtualTilt::ReleaseAll() {
    for (bool& k : keys_) k = false;
    stick_ = {};
}

void VirtualTilt::SetSensitivity(float sensitivity) {
    sensitivity_ = engine::SteeringSensitivity::Clamp(sensitivity);
}

void VirtualTilt::Advance(float seconds) {
    if (!(seconds > 0)) return;
    engine::Vector2 wanted{static_cast<float>(keys_[Right]) - static_cast<float>(keys_[Left]),
                           static_cast<float>(keys_[Up]) - static_cast<float>(keys_[Down])};
    wanted = wanted + stick_;
    // Two keys at once tilt diagonally, no further than one.
    if (const float m = wanted.magnitude(); m > 1.0f) wanted = wanted / m;
    // The same share of the way each instant, whatever the frame rate: quick, without a jolt.
    const float share = 1.0f - std::exp(-seconds / FollowSeconds);
    auto follow = [share](float from, float to) {
        const float next = from + (to - from) * share;
        return std::fabs(to - next) < kArrived ? to : next;
    };
    tilt_ = {follow(tilt_.x, wanted.x), follow(tilt_.y, wanted.y)};
}

bool VirtualTilt::active() const {
    return tilt_.x != 0 || tilt_.y != 0 || stick_.x != 0 || stick_.y != 0 ||
           std::any_of(std::begin(keys_), std::end(keys_), [](bool k) { return k; });
}

engine::Vector3 VirtualTilt::Reading() const {
    // One turn of the device, towards the direction asked for, by up to the full tilt; gravity keeps
    // a length of one.
    const float amount = std::min(1.0f, tilt_.magnitude());
    if (amount <= 0.0f) return {0, 0, -1};
    const float degrees = std::min(amount * MaxDegrees * sensitivity_, kSteepestDegrees);
    const float angle = degrees * engine::mathf::Deg2Rad;
    const engine::Vector2 towards = tilt_ / tilt_.magnitude();
    return {towards.x * std::sin(angle), towards.y * std::sin(angle), -std::cos(angle)};
}

}  // namespace desktop
