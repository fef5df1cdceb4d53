// The tilt calibration both walrus controllers share: the pose the device is held in at calibration
// becomes "level", and every later reading is turned back by that pose.
#pragma once

#include "engine/Math.h"

namespace icefloe {

// The device lying flat, screen up, reads this; a reference reading equal to it needs no turning.
inline constexpr engine::Vector3 NeutralReading{0, 0, -1};

// Readings shorter than this (in units of standard gravity) come from a device without an accelerometer.
inline constexpr float NoReading = 1e-6f;

// The inverse of the shortest-arc rotation from NeutralReading onto `reference`, as a 4x4 matrix.
// The two references without a unique shortest arc get a defined turn: a zero reading (no
// accelerometer, any reading shorter than NoReading) gives the identity, a reading pointing exactly
// away from NeutralReading (flat, screen down) a half turn about x.
engine::Matrix4x4 CalibrationMatrixFor(const engine::Vector3& reference);

// `reading` turned by the upper-left 3x3 block of `calibrationMatrix`.
inline engine::Vector3 CalibratedTilt(const engine::Matrix4x4& calibrationMatrix,
                                      const engine::Vector3& reading) {
    return calibrationMatrix.MultiplyVector(reading);
}

// The reading a calibration takes as its reference: the motion sensor's, never the keys' or a stick's
// stand-in tilt (held across a calibration, that tilt would read as level and, let go, steer).
engine::Vector3 CalibrationReading();

// The calibrated tilt of what steers this frame: the sensor's reading turned by the calibration; the
// stand-in tilt of keys or a stick, already a tilt away from level, as it is once the walrus has
// calibrated (before that, like any reading, nothing).
engine::Vector3 CalibratedInput(const engine::Matrix4x4& calibrationMatrix);

}  // namespace icefloe
