// Exports that load objects from files and save them.
#include "engine/core/export_guard.h"
#include "engine/core/human_objects.h"
#include "engine/core/mesh_objects.h"
#include "engine/core/object_loading.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/x_file_writer.h"

ZOVRIK_API int _LoadObject(const char* file) try {
    // loadObjectByType chooses the loader from the file; an exception gives -1, the failure value
    // shared by every loader export here.
    return zovrik::loadObjectByType(file);
} catch (...) {
    return zovrik::exportFailed(-1);
}

ZOVRIK_API int _LoadObjectRok(const char* file, unsigned char optimise, unsigned char removeFaces,
                              unsigned char smoothing, double angle) try {
    // A null file gives -1 without reaching the loader.
    if (!file) return -1;
    // Same as _LoadObjectRokAxis with axis 1; each byte flag becomes a bool, where any nonzero
    // value means true.
    return zovrik::loadRokMeshObject(file, optimise != 0, removeFaces != 0, smoothing != 0, angle, 1);
} catch (...) {
    return zovrik::exportFailed(-1);
}

ZOVRIK_API int _LoadObjectRokAxis(const char* file, unsigned char optimise, unsigned char removeFaces,
                                  unsigned char smoothing, double angle, int axis) try {
    if (!file) return -1;
    return zovrik::loadRokMeshObject(file, optimise != 0, removeFaces != 0, smoothing != 0, angle,
                                     axis);
} catch (...) {
    return zovrik::exportFailed(-1);
}

ZOVRIK_API int _LoadObjectGroupsRok(const char* file, unsigned char optimise,
                                    unsigned char removeFaces, unsigned char smoothing,
                                    double angle) try {
    // Unlike the two ROK mesh loaders, this one makes a human object whose groups come from the
    // ROK file.
    return zovrik::loadRokGroupsHumanObject(file, optimise != 0, removeFaces != 0, smoothing != 0,
                                            angle);
} catch (...) {
    return zovrik::exportFailed(-1);
}

ZOVRIK_API int _LoadHML(const char* file) try {
    return zovrik::loadHmlHumanObject(file);
} catch (...) {
    return zovrik::exportFailed(-1);
}

ZOVRIK_API int _SaveX(int object, const char* file) try {
    // Only a mesh object can be written as an X file; meshObject gives null for any other index.
    zovrik::TObjectElement* e = zovrik::meshObject(object);
    if (!e) return 0;
    if (!file) return 1;
    // Inverted on purpose: 0 reports success here, 1 a failed save.
    return zovrik::platform::saveXFile(*e->visual, file) ? 0 : 1;
} catch (...) {
    // An exception gives 1, the failed-save value under this export's inverted results.
    return zovrik::exportFailed(1);
}
