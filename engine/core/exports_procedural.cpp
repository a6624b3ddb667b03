// Exports that make procedural mesh objects.
#include "engine/core/export_guard.h"
#include "engine/core/mesh_objects.h"
#include "engine/core/zovrik3d.h"

// Each export forwards to its maker in the engine and returns the new object's index. Any
// exception the maker throws is caught here and handed to exportFailed with -1, so none leaves the
// exported function.
ZOVRIK_API int _MakeObjectPlane(ZReal width, ZReal depth, int repeatsU, int repeatsV,
                                const char* texture) try {
    return zovrik::makePlaneObject(width, depth, repeatsU, repeatsV, texture);
} catch (...) {
    return zovrik::exportFailed(-1);
}

ZOVRIK_API int _MakeObjectSphere(ZReal radius, int divisions, const char* texture) try {
    // The sphere maker's own refusals, for divisions out of range or a full object list, also come
    // back as -1.
    return zovrik::makeSphereObject(radius, divisions, texture);
} catch (...) {
    return zovrik::exportFailed(-1);
}

ZOVRIK_API int _SampleModel(void) try {
    return zovrik::makeSampleObject();
} catch (...) {
    return zovrik::exportFailed(-1);
}
