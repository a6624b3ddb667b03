#include "engine/core/mouse_navigation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/matrix3.h"
#include "engine/core/engine_state.h"
#include "engine/core/frame_drawing.h"
#include "engine/core/view_state.h"
#include "engine/core/zovrik3d.h"

namespace zovrik {

namespace {

// Left button, modes 1 and 2: the camera turns about its own y and z axes.
void turnInPlace(CameraState& camera, Real angleY, Real angleZ) {
    const Real sy = std::sin(angleY), sz = std::sin(angleZ);
    // The sines are at most sin(π/4), so the root is of a non-negative number but for rounding.
    const Rotation q{std::sqrt(std::max<Real>(0, 1 - sy * sy - sz * sz)), 0, sy, sz};
    camera.orbit = camera.orbit * q;
}

// Left button, modes 3 and 4: the camera swings about the world origin.
void orbit(CameraState& camera, Real angleY, Real angleZ) {
    const Vector v{0, 2 * std::sin(angleY), 2 * std::sin(angleZ)};
    const Vector w = matrixOf(camera.rotation) * (matrixOf(camera.orbit) * -v);
    const Rotation r = rotationFromVector(w);
    const Vector p = camera.position();
    camera.offset = matrixOf(conjugate(camera.rotation)) * (matrixOf(r) * p - camera.target);
    camera.orbit = camera.orbit * rotationFromVector(-v);
}

// Right button, modes 1 and 3: the camera slides in its own plane.
void pan(CameraState& camera, Real slopeX, Real slopeY, Real step) {
    const Vector v{0, slopeX * 0.5L * step, -slopeY * 0.5L * step};
    camera.offset += matrixOf(camera.orbit) * v;
}

// Right button, modes 2 and 4: forward along the view, and a roll about it.
void forwardAndRoll(CameraState& camera, Real slopeY, Real angleX, Real step) {
    const Vector v{slopeY * 0.5L * step, 0, 0};
    camera.offset += matrixOf(camera.orbit) * v;
    const Real s = std::sin(angleX);
    camera.orbit = camera.orbit * Rotation{std::sqrt(1 - s * s), s, 0, 0};
}

// The button's step is done: anchor at the position, and a frame when asked for.
void finishButton(Anchor& anchor, int x, int y) {
    anchor = {x, y};
    if (viewState().navigation.drawOnMove != 0) drawRealTimeFrame();
}

}  // namespace

Real viewSlope(Real pixels, Real deviceHeight, Real zoom) {
    return pixels / deviceHeight * 24 / zoom;
}

Real viewAngle(Real pixels, Real deviceHeight, Real zoom) {
    return std::atan(viewSlope(pixels, deviceHeight, zoom)) * 0.5L;
}

void pressMouseButton(MouseButton button, int x, int y) {
    NavigationState& n = viewState().navigation;
    (button == MouseButton::Left ? n.left : n.right) = {x, y};
}

void moveMouse(bool leftDown, bool rightDown, int x, int y) {
    if (!engineState().running()) return;
    ViewState& v = viewState();
    NavigationState& n = v.navigation;
    CameraState& camera = v.camera;

    if (leftDown) {
        // Without a device there is no height to measure drags by.
        const Real height = v.device ? v.device->height() : 0;
        if (height > 0) {
            const Real dX = x - n.left.x, dY = n.left.y - y;
            const Real aX = viewAngle(dX, height, v.zoom), aY = viewAngle(dY, height, v.zoom);
            if (n.mode == 1 || n.mode == 2) turnInPlace(camera, aY, aX);
            if (n.mode == 3 || n.mode == 4) orbit(camera, aY, aX);
        }
        finishButton(n.left, x, y);
    } else {
        n.left = {};
    }

    if (rightDown) {
        const Real height = v.device ? v.device->height() : 0;
        if (height > 0) {
            const Real eX = x - n.right.x, eY = n.right.y - y;
            if (n.mode == 1 || n.mode == 3)
                pan(camera, viewSlope(eX, height, v.zoom), viewSlope(eY, height, v.zoom), n.step);
            if (n.mode == 2 || n.mode == 4)
                forwardAndRoll(camera, viewSlope(eY, height, v.zoom),
                               viewAngle(eX, height, v.zoom), n.step);
        }
        finishButton(n.right, x, y);
    } else {
        n.right = {};
    }
}

}  // namespace zovrik
