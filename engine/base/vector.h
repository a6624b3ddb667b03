#pragma once
// Vector: three extended reals. All engine geometry above the platform is computed in
// `long double`; it becomes float only when handed to the platform.
#include <cmath>

namespace zovrik {

using Real = long double;

struct Vector {
    Real x = 0, y = 0, z = 0;

    friend Vector operator+(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector operator-(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector operator-(const Vector& a) { return {-a.x, -a.y, -a.z}; }
    friend Vector operator*(Real s, const Vector& a) { return {s * a.x, s * a.y, s * a.z}; }
    friend Vector operator*(const Vector& a, Real s) { return {s * a.x, s * a.y, s * a.z}; }
    friend Vector operator/(const Vector& a, Real s) { return {a.x / s, a.y / s, a.z / s}; }
    Vector& operator+=(const Vector& b) {
        x += b.x, y += b.y, z += b.z;
        return *this;
    }
    Vector& operator-=(const Vector& b) {
        x -= b.x, y -= b.y, z -= b.z;
        return *this;
    }
    friend bool operator==(const Vector&, const Vector&) = default;
};

inline Real dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vector cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The sum of squares is rounded to double and its root taken in double precision, so
// lengths agree bit for bit wherever they are computed.
inline Real length(const Vector& a) { return std::sqrt(static_cast<double>(dot(a, a))); }

// Divides by the length with no guard: callers check for a zero length first.
inline void normalize(Vector& a) {
    Real l = length(a);
    a.x /= l, a.y /= l, a.z /= l;
}

}  // namespace zovrik
