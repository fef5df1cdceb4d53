#include "walrus/TiltCalibration.h"

#include <cmath>

#include "engine/Input.h"

namespace icefloe {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

Matrix4x4 CalibrationMatrixFor(const Vector3& reference) {
    // The shortest arc from NeutralReading = (0, 0, -1): about their cross product (ry, -rx, 0), by the
    // angle between them, taken with atan2 so that it stays exact close to a half turn.
    Quaternion turn = Quaternion::identity();
    const float across = std::hypot(reference.x, reference.y);
    if (reference.magnitude() < NoReading) {
        // A device without an accelerometer reads nothing: its readings pass unchanged.
    } else if (across > 0.0f) {
        const float half = 0.5f * std::atan2(across, -reference.z);
        const float s = std::sin(half) / across;
        turn = {reference.y * s, -reference.x * s, 0.0f, std::cos(half)};
    } else if (reference.z > 0.0f) {
        // Screen down: every half turn about a level axis is a shortest arc; take the one about x.
        turn = Quaternion::AngleAxis(180.0f, Vector3::right());
    }
    return Matrix4x4::TRS(Vector3::zero(), turn, Vector3::one()).inverse();
}

Vector3 CalibrationReading() {
    return engine::Input::sensorAcceleration();
}

Vector3 CalibratedInput(const Matrix4x4& calibrationMatrix) {
    const Vector3 reading = engine::Input::acceleration();
    if (!engine::Input::accelerationIsStandIn()) return CalibratedTilt(calibrationMatrix, reading);
    return calibrationMatrix == Matrix4x4::zero() ? Vector3::zero() : reading;
}

}  // namespace icefloe
