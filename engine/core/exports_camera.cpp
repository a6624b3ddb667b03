// Exports that move the camera and set how the mouse moves it in the 3D window.
#include "engine/core/export_guard.h"
#include "engine/core/view_state.h"
#include "engine/core/zovrik3d.h"

using zovrik::viewState;

// Stores the orbit target and the camera rotation, given in w,x,y,z order, and returns 1 unless an
// exception escapes.
ZOVRIK_API int _SetCamera(ZReal tx, ZReal ty, ZReal tz, ZReal w, ZReal x, ZReal y, ZReal z) try {
    viewState().camera.target = {tx, ty, tz};
    viewState().camera.rotation = {w, x, y, z};
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API void _SetMouseMode(int mode, ZReal step) try {
    zovrik::ViewState& v = viewState();
    // Modes 8 and up make the light follow the camera, and 9 to 12 also set navigation modes 1 to
    // 4; for example, 10 gives mode 2 with the light following. Mode 8, modes 5 to 7, modes above
    // 12 and negative modes change only this flag.
    v.navigation.lightFollowsCamera = mode >= 8 ? 1 : 0;
    // Mode 0 turns mouse navigation off and resets the orbit offset and rotation, so
    // _GetCameraOffsetPA then gives 0.
    if (mode == 0) {
        v.navigation.mode = 0;
        v.camera.offset = {};
        v.camera.orbit = zovrik::Rotation::identity();
        v.navigation.step = 0;
    } else if (mode >= 1 && mode <= 4) {
        v.navigation.mode = mode;
        v.navigation.step = step;
    } else if (mode >= 9 && mode <= 12) {
        v.navigation.mode = mode - 8;
        v.navigation.step = step;
    }
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _UpdateByMouse(int draw) try {
    viewState().navigation.drawOnMove = draw;
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API int _GetCameraOffsetPA(ZReal* offset3, ZReal* rotation4) try {
    const zovrik::ViewState& v = viewState();
    // Gives 0 while navigation is off or either buffer is null; otherwise offset3 takes 3 values
    // and rotation4 takes w,x,y,z.
    if (v.navigation.mode == 0 || !offset3 || !rotation4) return 0;
    offset3[0] = v.camera.offset.x;
    offset3[1] = v.camera.offset.y;
    offset3[2] = v.camera.offset.z;
    rotation4[0] = v.camera.orbit.w;
    rotation4[1] = v.camera.orbit.x;
    rotation4[2] = v.camera.orbit.y;
    rotation4[3] = v.camera.orbit.z;
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}
