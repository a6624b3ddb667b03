// Exports that set the view up and change its look.
#include <cmath>
#include <memory>

#include <QGuiApplication>
#include <QScreen>

#include "engine/base/fpu_control.h"
#include "engine/core/engine_state.h"
#include "engine/core/export_guard.h"
#include "engine/core/frame_drawing.h"
#include "engine/core/view_setup.h"
#include "engine/core/view_state.h"
#include "engine/core/window3d.h"
#include "engine/core/zovrik3d.h"

namespace {

// The result code of a platform call that could not be made (no view, or it is gone).
constexpr int kPlatformFailure = -1;

// One view per load: a running or closed engine cannot be set up again.
bool mayBeSetUp() { return zovrik::engineState().initialised == 0; }

}  // namespace

using zovrik::engineState;
using zovrik::viewState;

ZOVRIK_API intptr_t _Init3DWindow(intptr_t owner, void* instance, const char* title, int x, int y,
                                  int width, int height, ZReal front, ZReal back, ZReal zoom) try {
    (void)owner;     // the window is top-level
    (void)instance;  // icons come with the application, not from an instance
    zovrik::resetFloatingPointUnit();
    // A window needs a title: it names the window to the user and to the window manager.
    if (!mayBeSetUp() || !title || !zovrik::ensureGuiApplication()) return 0;

    zovrik::ViewState& v = viewState();
    v.window = std::make_unique<zovrik::Window3D>(QString::fromLocal8Bit(title));
    v.window->setGeometry(x, y, width, height);
    v.window->create();
    if (!v.window->handle() || !v.window->supportsOpenGL()) {
        v.window.reset();
        return 0;
    }
    v.screenDepth = v.window->screen() ? v.window->screen()->depth() : 0;
    const QSize client = v.window->clientPixelSize();
    if (!zovrik::setUpView(client.width(), client.height(), front, back, zoom)) {
        v.window.reset();
        return 0;
    }
    v.window->show();
    v.window->requestUpdate();
    engineState().initialised = 1;
    return static_cast<intptr_t>(v.window->winId());
} catch (...) {
    return zovrik::exportFailed(intptr_t{0});
}

ZOVRIK_API int _InitOffscreen(int width, int height, ZReal front, ZReal back, ZReal zoom) try {
    zovrik::resetFloatingPointUnit();
    if (!mayBeSetUp() || width <= 0 || height <= 0 || !zovrik::ensureGuiApplication()) return 0;
    zovrik::ViewState& v = viewState();
    const QScreen* screen = QGuiApplication::primaryScreen();
    v.screenDepth = screen ? screen->depth() : 32;
    if (!zovrik::setUpView(width, height, front, back, zoom)) return 0;
    engineState().initialised = 1;
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _CaptureView(unsigned char* rgb, int capacity, int* width, int* height) try {
    zovrik::ViewState& v = viewState();
    if (!v.device) return 0;
    if (width) *width = v.device->width();
    if (height) *height = v.device->height();
    // Straight into the caller's buffer: no frame-sized copy on the way.
    if (!rgb || capacity < 0) return 0;
    return v.device->capture(rgb, static_cast<size_t>(capacity)) ? 1 : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _SetBack(int red, int green, int blue) try {
    engineState().scene().setSceneBackgroundRGB(static_cast<float>(red) / 255.0f,
                                                 static_cast<float>(green) / 255.0f,
                                                 static_cast<float>(blue) / 255.0f);
    return 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API void _SetZoom(ZReal zoom) try {
    zovrik::ViewState& v = viewState();
    if (!engineState().running()) return;
    const zovrik::Real field = zovrik::viewField(v.front, zoom);
    // A zoom that gives no usable field (0, negative, not finite) changes nothing.
    if (!(std::isfinite(field) && field > 0)) return;
    if (v.viewport && !v.viewport->setField(static_cast<float>(field))) return;
    v.zoom = zoom;
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API int _SetLight(ZReal intensity) try {
    zovrik::ViewState& v = viewState();
    if (!v.directionalLight) return kPlatformFailure;
    const auto i = static_cast<float>(intensity);
    v.directionalLight->setColorRGB(i, i, i);
    return 0;
} catch (...) {
    return zovrik::exportFailed(-1);
}

ZOVRIK_API int _SetLightEnvironment(ZReal intensity) try {
    zovrik::ViewState& v = viewState();
    if (!v.ambientLight) return kPlatformFailure;
    const auto i = static_cast<float>(intensity);
    v.ambientLight->setColorRGB(i, i, i);
    return 0;
} catch (...) {
    return zovrik::exportFailed(-1);
}

ZOVRIK_API int _SetLightVector(ZReal x, ZReal y, ZReal z) try {
    viewState().lightVector = {x, y, z};
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _Render3D(void) try {
    zovrik::resetFloatingPointUnit();
    zovrik::processEngineEvents();
    return zovrik::drawRealTimeFrame();
} catch (...) {
    return zovrik::exportFailed(zovrik::engineState().lifeState());
}

ZOVRIK_API int _Render3DatTime(ZReal seconds) try {
    zovrik::resetFloatingPointUnit();
    zovrik::processEngineEvents();
    return zovrik::drawFrame(zovrik::millisecondsOf(seconds), zovrik::viewState().suppliedClockLast);
} catch (...) {
    return zovrik::exportFailed(zovrik::engineState().lifeState());
}

ZOVRIK_API int _Ceck3D(void) try {
    // A host without a Qt application has no event loop: the window's events arrive here.
    zovrik::processEngineEvents();
    return zovrik::engineState().lifeState();
} catch (...) {
    return zovrik::exportFailed(zovrik::engineState().lifeState());
}
