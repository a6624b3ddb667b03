// Exports that make procedural mesh objects.
#include "engine/core/zovrik3d.h"
#include "engine/geometry/procedural_objects.h"

// Passes every argument unchanged to makePlaneObject and returns its int result as it comes.
ZOVRIK_API int _MakeObjectPlane(ZReal width, ZReal depth, int repeatsU, int repeatsV,
                                const char* texture) {
    return zovrik::makePlaneObject(width, depth, repeatsU, repeatsV, texture);
}

// Forwards radius, divisions and texture to makeSphereObject in the same way, returning its result
// unchanged.
ZOVRIK_API int _MakeObjectSphere(ZReal radius, int divisions, const char* texture) {
    return zovrik::makeSphereObject(radius, divisions, texture);
}
