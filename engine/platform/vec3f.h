#pragma once
// Small single-precision value types of the retained-mode layer. The layer's world is
// left-handed with y up; these types carry no handedness themselves, the frames and wraps that
// use them build their x axis as y × z with the plain cross-product formula.
#include <cmath>

namespace zovrik::platform {

// A position or direction: three floats.
struct Vec3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const Vec3f&, const Vec3f&) = default;
};

inline Vec3f operator+(Vec3f a, Vec3f b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3f operator-(Vec3f a, Vec3f b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3f operator-(Vec3f a) { return {-a.x, -a.y, -a.z}; }
inline Vec3f operator*(Vec3f a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3f operator*(float s, Vec3f a) { return a * s; }

inline float dot(Vec3f a, Vec3f b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// (ay bz - az by, az bx - ax bz, ax by - ay bx); with y up and z forward, y × z is +x.
inline Vec3f cross(Vec3f a, Vec3f b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float length(Vec3f a) { return std::sqrt(dot(a, a)); }

inline bool isFinite(Vec3f a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// Right-angled unit axes from a direction (becomes z) and an up vector (made orthogonal to the
// direction, becomes y), with x = y × z. False, leaving the outputs alone, when the direction
// has no length, up has none left once made orthogonal, or a value or length is not finite.
inline bool orthonormalAxes(Vec3f direction, Vec3f up, Vec3f& x, Vec3f& y, Vec3f& z) {
    if (!isFinite(direction) || !isFinite(up)) return false;
    const float dirLength = length(direction);
    const float upLength = length(up);
    // Lengths so large that their squares overflow count as unusable too.
    if (!(dirLength > 0.0f) || !(upLength > 0.0f) || !std::isfinite(dirLength) ||
        !std::isfinite(upLength))
        return false;
    const Vec3f newZ = direction * (1.0f / dirLength);
    const Vec3f side = up - newZ * dot(up, newZ);
    const float sideLength = length(side);
    // Relative to up's own length: float rounding leaves about 1e-7 of it when up is parallel.
    if (!(sideLength > 1e-5f * upLength)) return false;
    const Vec3f newY = side * (1.0f / sideLength);
    z = newZ;
    y = newY;
    x = cross(newY, newZ);
    return true;
}

// A texture coordinate pair.
struct Vec2f {
    float u = 0.0f;
    float v = 0.0f;

    friend bool operator==(const Vec2f&, const Vec2f&) = default;
};

// A colour with components in 0..1.
struct ColorRGB {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    friend bool operator==(const ColorRGB&, const ColorRGB&) = default;
};

// Axis-aligned bounds: the smallest and the largest coordinate on each axis.
struct Box {
    Vec3f min;
    Vec3f max;

    friend bool operator==(const Box&, const Box&) = default;
};

}  // namespace zovrik::platform
