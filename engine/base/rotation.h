#pragma once
// Rotation: a quaternion (w, x, y, z) of extended reals; identity (1, 0, 0, 0). Rotations
// are stored as given and products are not renormalised; callers that need a unit rotation
// call normalize().
#include <cmath>

#include "engine/base/vector.h"

namespace zovrik {

struct Rotation {
    Real w = 1, x = 0, y = 0, z = 0;

    static constexpr Rotation identity() { return {1, 0, 0, 0}; }

    // a * b applies b first, then a: matrixOf(a * b) == matrixOf(a) * matrixOf(b).
    friend Rotation operator*(const Rotation& a, const Rotation& b) {
        return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
    }
    friend bool operator==(const Rotation&, const Rotation&) = default;
};

// The inverse of a unit rotation.
inline Rotation conjugate(const Rotation& q) { return {q.w, -q.x, -q.y, -q.z}; }

// Makes w non-negative (a rotation and its negation turn alike), then scales to unit length;
// the sum of squares is rounded to double and rooted in double precision. No zero guard.
inline void normalize(Rotation& q) {
    if (!(q.w >= 0)) q = {-q.w, -q.x, -q.y, -q.z};
    Real l = std::sqrt(static_cast<double>(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z));
    q.w /= l, q.x /= l, q.y /= l, q.z /= l;
}

// A turn about the axis v by |v| radians (right-hand rule); the zero vector gives the identity.
inline Rotation rotationFromVector(const Vector& v) {
    Real angle = length(v);
    Real half = angle * 0.5L;
    Rotation r;
    r.w = std::cos(static_cast<double>(half));
    if (angle == 0) {
        r.x = r.y = r.z = 0;
    } else {
        Real s = std::sin(static_cast<double>(half));
        r.x = s * v.x / angle;
        r.y = s * v.y / angle;
        r.z = s * v.z / angle;
    }
    return r;
}

}  // namespace zovrik
