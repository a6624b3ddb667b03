#pragma once
// Matrix3: a 3x3 matrix of extended reals, row by row, acting on column vectors.
#include "engine/base/rotation.h"
#include "engine/base/vector.h"

namespace zovrik {

struct Matrix3 {
    Real m11 = 1, m12 = 0, m13 = 0;
    Real m21 = 0, m22 = 1, m23 = 0;
    Real m31 = 0, m32 = 0, m33 = 1;

    friend Vector operator*(const Matrix3& m, const Vector& v) {
        return {m.m11 * v.x + m.m12 * v.y + m.m13 * v.z,
                m.m21 * v.x + m.m22 * v.y + m.m23 * v.z,
                m.m31 * v.x + m.m32 * v.y + m.m33 * v.z};
    }
};

// The rotation's matrix. The diagonal uses all four squares (not 1 - 2(...)), so a rotation
// that is not quite unit length yields a uniformly scaled matrix.
inline Matrix3 matrixOf(const Rotation& q) {
    const Real w = q.w, x = q.x, y = q.y, z = q.z;
    Matrix3 m;
    m.m11 = w * w + x * x - y * y - z * z;
    m.m12 = 2 * (x * y - w * z);
    m.m13 = 2 * (x * z + w * y);
    m.m21 = 2 * (x * y + w * z);
    m.m22 = w * w - x * x + y * y - z * z;
    m.m23 = 2 * (y * z - w * x);
    m.m31 = 2 * (x * z - w * y);
    m.m32 = 2 * (y * z + w * x);
    m.m33 = w * w - x * x - y * y + z * z;
    return m;
}

// The rotation q applied to v.
inline Vector rotate(const Rotation& q, const Vector& v) { return matrixOf(q) * v; }

}  // namespace zovrik
