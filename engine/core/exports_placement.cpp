// Exports that place objects and scale or measure a mesh object.
#include <algorithm>
#include <cmath>

#include "engine/core/engine_state.h"
#include "engine/core/export_guard.h"
#include "engine/core/mesh_objects.h"
#include "engine/core/zovrik3d.h"

namespace {

using zovrik::Real;
using zovrik::Rotation;
using zovrik::TObjectElement;

// A quarter turn about +z: _SetObjectPA turns every object by it first, about its own z axis.
const Rotation kQuarterTurn{std::sqrt(0.5L), 0, 0, std::sqrt(0.5L)};

int place(int object, Real px, Real py, Real pz, const Rotation& q, Real scale) {
    // Finds an object of any kind by index alone; an unknown index gives 0 and changes nothing.
    TObjectElement* e = zovrik::engineState().objects.find(object);
    if (!e) return 0;
    e->position = {px, py, pz};
    e->orientation = q;
    e->placementScale = scale;
    return 1;
}

}  // namespace

ZOVRIK_API int _SetObjectPA(int object, ZReal px, ZReal py, ZReal pz, ZReal w, ZReal x, ZReal y,
                            ZReal z) try {
    // The quarter turn is multiplied on the right of the given rotation, and each call resets the
    // placement scale to 1.
    return place(object, px, py, pz, Rotation{w, x, y, z} * kQuarterTurn, 1.0L);
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _SetObjectPAScale(int object, ZReal px, ZReal py, ZReal pz, ZReal w, ZReal x,
                                 ZReal y, ZReal z, ZReal scale) try {
    // Unlike _SetObjectPA, no quarter turn is added and the scale is stored as given.
    return place(object, px, py, pz, Rotation{w, x, y, z}, scale);
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API void _Scale(int object, ZReal factor) try {
    if (TObjectElement* e = zovrik::meshObject(object)) {
        // The factor is narrowed to float and applied equally on all three axes of the visual.
        const float f = static_cast<float>(factor);
        e->visual->scale(f, f, f);
    }
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API ZReal _GetDimension(int object) try {
    TObjectElement* e = zovrik::meshObject(object);
    // Gives 0 for any index that is not a mesh object.
    if (!e) return 0;
    const zovrik::platform::Box box = e->visual->getBox();
    const Real dx = static_cast<Real>(box.max.x) - static_cast<Real>(box.min.x);
    const Real dy = static_cast<Real>(box.max.y) - static_cast<Real>(box.min.y);
    const Real dz = static_cast<Real>(box.max.z) - static_cast<Real>(box.min.z);
    // Gives the largest extent of the box; for example, a box 2 by 5 by 3 gives 5. The float
    // corners are widened to Real before subtracting.
    return std::max({dx, dy, dz});
} catch (...) {
    return zovrik::exportFailed(ZReal{0});
}
