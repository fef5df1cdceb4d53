/*
 * Carries out the longer vector, quaternion, matrix and smoothing calculations, with no state kept
 * here between calls: the smoothing functions hand their running speed back through the caller's
 * `velocity`. Angles come in and go out as degrees and become radians just around the
 * trigonometric calls. Vectors are treated as columns, so in a product of quaternions or matrices
 * the right-hand factor acts first. Euler(), eulerAngles() and TRS() share one rotation convention
 * and have to change together. Zero-length directions and singular matrices give a fixed fallback
 * result.
 */
#include "engine/Math.h"

namespace engine {

namespace mathf {

// The difference is first brought into [0, 360), then the upper half is moved down by a full turn.
// From 350 to 10 it is -340, then 20; from 10 to 350 it is 340, then -20. An exact half turn comes
// out as +180 whichever way it was asked.
float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // The floor keeps the division below finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e^-x. With smoothTime 0.5 and deltaTime 0.1, omega is 4, x is 0.4 and this
    // gives about 0.670.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. The target is then moved to match the shortened
    // distance, which is why the real one is kept in originalTarget for the overshoot test. With
    // the default infinite maxSpeed nothing is cut.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    // Uses the old velocity through temp, so temp has to be computed first. From 0 towards 10 at
    // rest, with the numbers above, temp is -4, the new velocity about 10.7 and the output about
    // 0.62.
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // The output has just been set to the target, so the velocity becomes zero and the next
        // call starts from rest.
        velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    // Re-expresses the target as the nearest equivalent angle: from 350 to 10 it becomes 370. The
    // result is not wrapped, so it can pass 360 or fall below 0.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace mathf

float Vector3::Angle(const Vector3& a, const Vector3& b) {
    const float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    // A zero-length vector has no direction; the angle is then reported as 0 instead of dividing
    // by zero.
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    const float c = mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * mathf::Rad2Deg;
}

// Follows the same steps as mathf::SmoothDamp, but on whole vectors, so that the speed limit and
// the overshoot test do not depend on how the path lies to the axes.
Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrLen = change.sqrMagnitude();
    // Shortens the offset without turning it: (6, 8, 0) with a maxChange of 5 becomes (3, 4, 0).
    // Clamping each axis separately would bend the path.
    if (sqrLen > maxChange * maxChange) change = change / std::sqrt(sqrLen) * maxChange;
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vector3 output = clampedTarget + (change + temp) * exp;
    // Never overshoot the target.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : Vector3{};
    }
    return output;
}

// Expects a unit quaternion and does not normalise it. For 90 degrees about y, q is (0, 0.707, 0)
// and w is 0.707: forward (0, 0, 1) gives t = (1.414, 0, 0) and ends as (1, 0, 0).
Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    const Vector3 q{x, y, z};
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    // normalized() returns exactly zero for a very short axis, so this comparison is reliable; no
    // axis means no turn.
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion holds the sine and cosine of half the angle, because it is applied on both
    // sides of the vector it turns.
    const float half = degrees * mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    // Read from right to left: z acts first, then x, then y. eulerAngles() undoes precisely this
    // order.
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    const float d = Vector3::Dot(a, b);
    // Directions that already agree need no turn.
    if (d >= 1.0f - 1e-7f) return identity();
    if (d <= -1.0f + 1e-7f) {
        // Opposite directions: half a turn about any axis perpendicular to `from`.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        // `from` lies along x here, so its cross product with right vanishes and up supplies the
        // axis instead.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and the scalar part is 1 + cos(angle), which is in
    // the same ratio as the half-angle sine and cosine, so normalising is enough. From right to up
    // this is (0, 0, 1, 1), giving (0, 0, 0.707, 0.707). For opposite directions all four parts
    // approach zero, hence the separate case above.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    // `up` is parallel to the view direction or zero, so the side axis is taken from the world's
    // forward axis; if the view lies along that as well, the world's right axis is used.
    if (r.sqrMagnitude() == 0.0f) r = Vector3::Cross(Vector3::forward(), f).normalized();
    if (r.sqrMagnitude() == 0.0f) r = Vector3::right();
    // f and r are perpendicular unit vectors, so u is one too. It replaces the caller's `up`,
    // which may have been tilted.
    const Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times one quaternion component, chosen large enough to keep the
    // division accurate. Looking along +x gives trace 1 and s = 2.83, so y and w are both 0.707: a
    // quarter turn about y.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion with practically no length holds no rotation, so it becomes the identity.
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; the result stays
    // within 0 to 180 degrees.
    const float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    // acos is very sensitive near 1, so rounding would show up as a small angle. Turns below about
    // 0.16 degrees therefore read as 0.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * mathf::Rad2Deg;
}

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative value such as -1e-9 rounds to exactly 360, which has to become
    // 0 to stay in [0, 360).
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    // R = Ry * Rx * Rz; see Euler().
    const Quaternion q = normalized();
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float m12 = 2 * (q.y * q.z - q.w * q.x);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // In this rotation order m12 is -sin(x); the clamp keeps asin from returning NaN after
    // rounding.
    const float sinX = mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinX) > 0.99999f) {
        // Looking straight up or down: put the whole turn into y.
        const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        const float m20 = 2 * (q.x * q.z - q.w * q.y);
        // Here y and z turn about the same line and cannot be told apart, so z is set to 0.
        // Euler(90, 30, 10) reads back as about (90, 20, 0), which is the same rotation.
        ex = std::asin(sinX);
        ey = std::atan2(-m20, m00);
        ez = 0;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    return {Wrap360(ex * mathf::Rad2Deg), Wrap360(ey * mathf::Rad2Deg), Wrap360(ez * mathf::Rad2Deg)};
}

Matrix4x4 Matrix4x4::identity() {
    Matrix4x4 r;
    // These four indices are the diagonal of the row-major array; the rest are already zero.
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

// Builds translation * rotation * scale in one step: a point is scaled, then turned, then moved.
// Each scale factor multiplies a whole column, and the translation fills the last column.
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& rot, const Vector3& s) {
    // The formulas below hold for unit quaternions; any other length would leak into the matrix as
    // extra scale.
    const Quaternion q = rot.normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r(0, 1) = 2 * (xy - wz) * s.y;
    r(0, 2) = 2 * (xz + wy) * s.z;
    r(1, 0) = 2 * (xy + wz) * s.x;
    r(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r(1, 2) = 2 * (yz - wx) * s.z;
    r(2, 0) = 2 * (xz - wy) * s.x;
    r(2, 1) = 2 * (yz + wx) * s.y;
    r(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    r(3, 3) = 1.0f;
    return r;
}

// Applying the product to a point applies `o` first and then this matrix, so parent * child takes
// child space to parent space.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += (*this)(i, k) * o(k, j);
            r(i, j) = s;
        }
    return r;
}

// Exact comparison without tolerance: matrices that differ by rounding are unequal, and a NaN
// entry makes a matrix unequal even to itself.
bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i]) return false;
    return true;
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion (double precision for the intermediate sums).
    double a[16], inv[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    // inv collects the signed cofactors already transposed, so dividing by the determinant is all
    // that remains.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The determinant reuses the cofactors: the first row of the matrix times the first column of
    // inv.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // r still holds its initial zeros. The test is exact, so a nearly singular matrix is still
    // divided and can give very large entries.
    if (det == 0.0) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r(i, j) = (*this)(j, i);
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Matrix4x4& a = *this;
    Vector3 r{a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
              a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
              a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
    const float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    // With w = 2, (4, 6, 8) becomes (2, 3, 4). Affine matrices give w = 1 and skip the division; w
    // = 0 is returned undivided.
    return w != 0.0f && w != 1.0f ? r / w : r;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out the translation column, as directions have no position, but scale still changes the
// length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

void Bounds::Encapsulate(const Vector3& p) {
    // Both corners are worked out before anything is stored, since min() and max() read center and
    // extents. A box of extents 1 about the origin that takes in (3, 0, 0) gets center (1, 0, 0)
    // and extents (2, 1, 1).
    const Vector3 lo{std::min(min().x, p.x), std::min(min().y, p.y), std::min(min().z, p.z)};
    const Vector3 hi{std::max(max().x, p.x), std::max(max().y, p.y), std::max(max().z, p.z)};
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace engine
