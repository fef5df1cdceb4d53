// The device's motion sensor as a page sees it, in the game's terms.
//
// A page's "devicemotion" event gives accelerationIncludingGravity: the push that holds the device
// up, in metres per second squared, on the device's own axes (x to the right and y to the top of the
// screen in the device's natural orientation, z out of the screen): flat on a table, screen up, it
// reads (0, 0, 9.81). The game's accelerometer reads gravity's pull in units of standard gravity on
// the axes of the screen as the player sees it: flat, screen up, (0, 0, -1); tilted right, x grows;
// tilted away from the player, y grows. When the browser turns the picture (screen.orientation.angle:
// 90 with the device's top turned to the left, the landscape the game asks for), the axes turn with it.
#pragma once

#include <cmath>

#include "engine/Math.h"

namespace web {

inline constexpr double kStandardGravity = 9.80665;

// Nothing (a browser without the sensor, or a reading with missing values) gives no reading.
inline bool MotionReading(double x, double y, double z, double screenAngleDegrees, engine::Vector3& out) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    if (!std::isfinite(screenAngleDegrees)) screenAngleDegrees = 0;
    const double a = screenAngleDegrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double gx = -x / kStandardGravity, gy = -y / kStandardGravity, gz = -z / kStandardGravity;
    out = {static_cast<float>(gx * c - gy * s), static_cast<float>(gx * s + gy * c), static_cast<float>(gz)};
    return true;
}

}  // namespace web
