#pragma once
// Vectors and rotations for building the sample figure, in the engine's model axes:
// x forward, y to the figure's left, z up. Rotations are quaternions w, x, y, z.
#include <cmath>
#include <numbers>

namespace sample_figure {

struct Vec {
    double x = 0, y = 0, z = 0;
};

inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec a) { return std::sqrt(dot(a, a)); }
inline Vec normalized(Vec a) { return (1.0 / length(a)) * a; }
// The figure's other side: the mirror plane is y = 0.
inline Vec mirrored(Vec a) { return {a.x, -a.y, a.z}; }

inline double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

struct Rot {
    double w = 1, x = 0, y = 0, z = 0;
};

inline Rot operator*(Rot p, Rot q) {
    return {p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z,
            p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
            p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w};
}
inline Rot conj(Rot q) { return {q.w, -q.x, -q.y, -q.z}; }
inline Rot mirrored(Rot q) { return {q.w, -q.x, q.y, -q.z}; }

// A turn by degrees about a unit axis, right-handed.
inline Rot about(Vec axis, double degrees) {
    const double h = radians(degrees) / 2;
    const double s = std::sin(h);
    return {std::cos(h), s * axis.x, s * axis.y, s * axis.z};
}
inline Rot aboutX(double degrees) { return about({1, 0, 0}, degrees); }
inline Rot aboutY(double degrees) { return about({0, 1, 0}, degrees); }
inline Rot aboutZ(double degrees) { return about({0, 0, 1}, degrees); }

inline Vec rotate(Rot q, Vec v) {
    const Rot r = q * Rot{0, v.x, v.y, v.z} * conj(q);
    return {r.x, r.y, r.z};
}

// The shortest turn that takes direction a onto direction b (both unit, not opposite).
inline Rot fromTo(Vec a, Vec b) {
    const Vec c = cross(a, b);
    const double w = 1 + dot(a, b);
    const double n = std::sqrt(w * w + dot(c, c));
    return {w / n, c.x / n, c.y / n, c.z / n};
}

}  // namespace sample_figure
