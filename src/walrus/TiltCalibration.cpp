#include "walrus/TiltCalibration.h"

namespace icefloe {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

Matrix4x4 CalibrationMatrixFor(const Vector3& reference) {
    Quaternion turn = Quaternion::identity();
    // A device without an accelerometer reads nothing: keep the readings as they are.
    if (reference.magnitude() > 1e-5f) {
        const float alignment = Vector3::Dot(NeutralReading, reference.normalized());
        if (alignment <= -1.0f + 1e-6f)
            turn = Quaternion::AngleAxis(180.0f, Vector3::right());  // screen down: any half turn would do
        else
            turn = Quaternion::FromToRotation(NeutralReading, reference);
    }
    return Matrix4x4::TRS(Vector3::zero(), turn, Vector3::one()).inverse();
}

}  // namespace icefloe
