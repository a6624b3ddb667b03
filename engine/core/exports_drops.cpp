// The export that hands over the names of files dropped on the 3D window.
#include "engine/core/dropped_files.h"
#include "engine/core/export_guard.h"
#include "engine/core/zovrik3d.h"

ZOVRIK_API int _GetDropFileName(char* buffer, int size) try {
    return zovrik::takeDroppedFileNames(buffer, size);
} catch (...) {
    return zovrik::exportFailed(0);
}
