// Exports about the library and about objects as a whole.
#include <cstring>

#include "engine/core/engine_state.h"
#include "engine/core/view_setup.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/message_box.h"

namespace {
constexpr char kBanner[] = "zovrik3d.dll\nzovrik3d figure engine, interface version 9";
}

ZOVRIK_API int _Ver(void) { return 9; }

ZOVRIK_API int _GetCopyRight(char* buffer, int size) {
    if (!buffer || size < 1) return 0;
    // Copy while fewer than size-1 bytes were copied. Filling size-1 bytes counts as not
    // fitting (no terminator is written), so success needs size >= banner length + 2.
    int copied = 0;
    while (copied < size - 1 && kBanner[copied] != '\0') {
        buffer[copied] = kBanner[copied];
        ++copied;
    }
    if (copied == size - 1) return 0;
    buffer[copied] = '\0';
    return 1;
}

ZOVRIK_API int _Ceck3D(void) {
    // A host without a Qt application has no event loop: the window's events arrive here.
    zovrik::processEngineEvents();
    return zovrik::engineState().lifeState();
}

ZOVRIK_API void _DelObject(int object) { zovrik::engineState().objects.remove(object); }

ZOVRIK_API void _SetMessageHandler(ZMessageHandler handler, void* context) {
    zovrik::setMessageHandler(handler, context);
}
