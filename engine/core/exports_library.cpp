// Exports about the library itself: its version, its banner and where its messages go.
#include <cstring>
#include <type_traits>

#include "engine/core/export_guard.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/message_box.h"

namespace {
static_assert(std::is_same_v<ZMessageHandler, zovrik::MessageHandler>);

constexpr char kBanner[] = "zovrik3d.dll\nzovrik3d figure engine, interface version 9";
}

ZOVRIK_API int _Ver(void) try {
    return 9;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _GetCopyRight(char* buffer, int size) try {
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
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API void _SetMessageHandler(ZMessageHandler handler, void* context) try {
    zovrik::setMessageHandler(handler, context);
} catch (...) {
    zovrik::exportFailed();
}
