// Exports that write a human figure in other programs' formats: glTF 2.0 and BVH. An index
// that names no human model does nothing and returns 0; every other failure shows a message.
#include <string>

#include "engine/core/export_guard.h"
#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "engine/human/bvh_export.h"
#include "engine/human/gltf_export.h"
#include "engine/platform/message_box.h"

using namespace zovrik;

ZOVRIK_API int _SaveGLTF(int object, const char* path) try {
    const TZidezeza3Z* h = humanAt(object);
    if (!h || !path) return 0;
    std::string problem, failedFile;
    switch (WriteGLTF(*h, path, problem, failedFile)) {
    case GltfResult::kWritten:
        return 1;
    case GltfResult::kNothingToExport:
        showMessage("エラー", problem);
        return 0;
    case GltfResult::kCannotWrite:
        showCannotWrite(failedFile.c_str());
        return 0;
    }
    return 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _SaveBVH(int object, const char* motionName, int framesPerSecond,
                        const char* path) try {
    const TZidezeza3Z* h = humanAt(object);
    if (!h || !motionName || !path) return 0;
    std::string problem;
    switch (WriteBVH(*h, motionName, framesPerSecond, path, problem)) {
    case BvhResult::kWritten:
        return 1;
    case BvhResult::kNothingToExport:
        showMessage("エラー", problem);
        return 0;
    case BvhResult::kCannotWrite:
        showCannotWrite(path);
        return 0;
    }
    return 0;
} catch (...) {
    return zovrik::exportFailed(0);
}
