#include "engine/core/view_state.h"

#include "engine/base/matrix3.h"
#include "engine/core/window3d.h"

namespace zovrik {

Vector CameraState::position() const { return target + matrixOf(rotation) * offset; }

ViewState::~ViewState() {
    // The view is torn down while the host's Qt application is destroyed (see view_setup).
    // Whatever is left at process exit (the engine's own application is never destroyed) is
    // left to the system: Qt's own globals may already be gone, so deleting could crash.
    (void)viewport.release();
    (void)device.release();
    (void)root.release();
    (void)window.release();
}

ViewState& viewState() {
    static ViewState state;
    return state;
}

}  // namespace zovrik
