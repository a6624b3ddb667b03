// Exports about the object list as a whole.
#include "engine/core/engine_state.h"
#include "engine/core/export_guard.h"
#include "engine/core/zovrik3d.h"

ZOVRIK_API void _DelObject(int object) try {
    zovrik::engineState().objects.remove(object);
} catch (...) {
    zovrik::exportFailed();
}
