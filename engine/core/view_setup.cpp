/*
 * Builds and tears down the engine's view and the Qt application behind it, all through the shared
 * viewState. setUpView collects drivers, makes the render context and camera frame, calls
 * buildDeviceAndViewport and adds the lights. resizeView drops device and viewport and rebuilds
 * them through the same function with the front, back and zoom it stored. tearDownView releases
 * the pieces; setUpView's failures, closeView and the exit routine all go through it.
 */
#include "engine/core/view_setup.h"

#include <cmath>
#include <cstdlib>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include "engine/core/engine_state.h"
#include "engine/core/frame_drawing.h"
#include "engine/core/view_state.h"
#include "engine/core/window3d.h"

namespace zovrik {

namespace {

// Runs while the Qt application is destroyed, so every Qt object of the view goes while Qt
// still works.
void releaseViewAtApplicationExit() {
    // Teardown comes first and the window last, so the platform objects that draw into the window
    // are gone before it is.
    tearDownView();
    viewState().window.reset();
}

// Set while processEngineEvents runs processEvents, so an event handler that calls back into it
// does not start a nested event loop.
bool processingEvents = false;

}  // namespace

bool ensureGuiApplication() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QGuiApplication*>(app)) return false;
    } else {
        // Without a display Qt would abort the whole process; fail instead.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
            !std::getenv("QT_QPA_PLATFORM"))
            return false;
        // Qt keeps references to argc and argv for the application's whole life, so they are
        // statics rather than locals.
        static int argc = 1;
        static char name[] = "zovrik3d";
        static char* argv[] = {name, nullptr};
        // Lives for the rest of the process: hosts may call the engine until they exit.
        new QGuiApplication(argc, argv);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        viewState().ownsApplication = true;
    }
    // The exit routine is registered once, however often this is called.
    static bool registered = false;
    if (!registered) {
        qAddPostRoutine(releaseViewAtApplicationExit);
        registered = true;
    }
    return true;
}

void processEngineEvents() {
    if (!viewState().ownsApplication || processingEvents || !QCoreApplication::instance()) return;
    processingEvents = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    processingEvents = false;
}

// Example: front 1 and zoom 2 give 1 × 24 / 2 = 12.
Real viewField(Real front, Real zoom) { return front * 24 / zoom; }

bool buildDeviceAndViewport(int width, int height, Real front, Real back, Real wholeZoom) {
    ViewState& v = viewState();
    if (!v.root || !v.cameraFrame || v.drivers.current() < 0) return false;
    QWindow* window = v.window.get();

    // The platform offers one driver (the OpenGL 3.3 core context); creating the device again
    // with the same arguments would fail the same way.
    v.device = platform::Device::create(*v.root, window, width, height);
    if (!v.device) {
        v.drivers.markFailed(v.drivers.current());
        return false;
    }

    v.viewport = platform::Viewport::create(*v.device, v.cameraFrame, 0, 0, v.device->width(),
                                            v.device->height());
    // The steps short-circuit: the first one that fails skips the rest, and both objects are then
    // dropped, so the caller never keeps half a view.
    const bool built =
        v.viewport && v.viewport->setBack(static_cast<float>(back)) &&
        v.viewport->setField(static_cast<float>(viewField(front, wholeZoom))) &&
        v.viewport->setFront(static_cast<float>(front)) &&
        v.device->setQuality({platform::Quality::Shading::Gouraud, true,
                              platform::Quality::Fill::Solid});
    if (!built) {
        v.viewport.reset();
        v.device.reset();
        return false;
    }
    // Stored only after a successful build, so resizeView rebuilds with the values of the last
    // working build.
    v.front = front;
    v.back = back;
    v.zoom = wholeZoom;

    // Depth 16, for example, gives 32 device shades, 64 texture colours and 32 texture shades;
    // depths other than 1, 16, 24 and 32 keep the platform's defaults.
    switch (v.screenDepth) {
    case 1:
        v.device->setShades(4);
        v.root->setDefaultTextureShades(4);
        break;
    case 16:
        v.device->setShades(32);
        v.root->setDefaultTextureColors(64);
        v.root->setDefaultTextureShades(32);
        break;
    case 24:
    case 32:
        v.device->setShades(256);
        v.root->setDefaultTextureColors(64);
        v.root->setDefaultTextureShades(256);
        break;
    default:
        break;  // the platform's defaults
    }
    return true;
}

bool setUpView(int width, int height, Real front, Real back, Real zoom) {
    ViewState& v = viewState();
    platform::Frame& scene = engineState().scene();

    v.drivers.clear();
    for (const auto& driver : platform::enumerateOpenGLDrivers())
        if (!v.drivers.offer(driver, v.screenDepth)) break;
    if (v.drivers.current() < 0) {
        tearDownView();
        return false;
    }

    v.root = platform::RenderContext::create();
    v.cameraFrame = platform::Frame::create(&scene);
    v.cameraFrame->setPosition(&scene, {0, 0, 0});
    // A zoom of 2.7 builds with 2, so the field is front × 12.
    if (!v.root || !buildDeviceAndViewport(width, height, front, back, std::trunc(zoom))) {
        tearDownView();
        return false;
    }

    v.lightFrame = platform::Frame::create(&scene);
    v.directionalLight = platform::Light::create(platform::Light::Kind::Directional, 1, 1, 1);
    v.lightFrame->addLight(v.directionalLight);
    // The directional light points along -x with +y up, relative to the scene, white at full
    // intensity.
    v.lightFrame->setOrientation(&scene, {-1, 0, 0}, {0, 1, 0});
    v.ambientLight = platform::Light::create(platform::Light::Kind::Ambient, 0.5f, 0.5f, 0.5f);
    scene.addLight(v.ambientLight);

    v.drawingEnabled = 1;
    return true;
}

void resizeView(int width, int height) {
    ViewState& v = viewState();
    // A zero size, as from a minimised window, or a view without device and viewport is left
    // alone; after a failed rebuild both stay empty, so later resizes also stop here.
    if (width == 0 || height == 0 || v.drivers.current() < 0 || !v.device || !v.viewport) return;
    if (v.device->width() == width && v.device->height() == height) return;
    // The viewport goes first, as it was made from the device.
    v.viewport.reset();
    v.device.reset();
    if (buildDeviceAndViewport(width, height, v.front, v.back, std::trunc(v.zoom)))
        drawRealTimeFrame();
}

void tearDownView() {
    ViewState& v = viewState();
    v.drawingEnabled = 0;
    if (v.lightFrame) v.lightFrame->detach();
    v.lightFrame.reset();
    v.directionalLight.reset();
    // The scene frame keeps the ambient light: it has no way to drop a light, and the scene
    // is never drawn again once the view is gone.
    if (v.ambientLight) v.ambientLight->setColorRGB(0, 0, 0);
    v.ambientLight.reset();
    if (v.cameraFrame) v.cameraFrame->detach();
    v.cameraFrame.reset();
    v.viewport.reset();
    v.device.reset();
    v.root.reset();
}

void closeView() {
    // The closed flag is set before teardown, so the engine already counts as closed while its
    // view is being released.
    engineState().windowClosed = 1;
    tearDownView();
    if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

}  // namespace zovrik
