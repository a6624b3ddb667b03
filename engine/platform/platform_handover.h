#pragma once
// The engine's world is right-handed with z up and local x forward; the platform's is
// left-handed with y up. Everything crosses over with y and z swapped.
#include "engine/base/matrix3.h"
#include "engine/platform/frame.h"
#include "engine/platform/vec3f.h"

namespace zovrik {

// An engine position or direction as a platform triple: (x, z, y).
inline platform::Vec3f toPlatform(const Vector& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.z), static_cast<float>(v.y)};
}

// The platform's direction and up vectors of an engine rotation: the rotated local x axis
// (m11, m31, m21) and the rotated local z axis (m13, m33, m23), y and z swapped.
struct PlatformOrientation {
    platform::Vec3f direction;
    platform::Vec3f up;
};

inline PlatformOrientation toPlatform(const Rotation& q) {
    Matrix3 m = matrixOf(q);
    return {{static_cast<float>(m.m11), static_cast<float>(m.m31), static_cast<float>(m.m21)},
            {static_cast<float>(m.m13), static_cast<float>(m.m33), static_cast<float>(m.m23)}};
}

// Places a frame at engine position p with engine rotation q, relative to reference.
inline bool placeFrame(platform::Frame& frame, const platform::Frame* reference, const Vector& p,
                       const Rotation& q) {
    PlatformOrientation o = toPlatform(q);
    bool placed = frame.setPosition(reference, toPlatform(p));
    return frame.setOrientation(reference, o.direction, o.up) && placed;
}

}  // namespace zovrik
