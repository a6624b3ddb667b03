/*
 * Turns clock readings into drawn frames. drawFrame advances human motions by the milliseconds
 * since that clock's last reading and places every object, the camera frame and the light frame in
 * the scene. It then draws through the viewport and the device. drawRealTimeFrame feeds it the
 * steady clock's tick count with the real-time last reading. A supplied time goes through
 * millisecondsOf and keeps its own last reading, so the two clocks never mix. lightRotation turns
 * the stored light vector into the light frame's rotation.
 */
#include "engine/core/frame_drawing.h"

#include <chrono>
#include <cmath>

#include "engine/base/fpu_control.h"
#include "engine/core/engine_state.h"
#include "engine/core/frame_objects.h"
#include "engine/core/view_setup.h"
#include "engine/core/view_state.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/platform_handover.h"

namespace zovrik {

uint32_t tickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // Keeping only the low 32 bits makes the count wrap about every 49.7 days. Elapsed times stay
    // correct across a wrap because drawFrame subtracts them as unsigned numbers.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

uint32_t millisecondsOf(Real seconds) {
    // Non-negative times round half up: 0.0017 s gives trunc(1.7 + 0.5) = 2 ms.
    const Real ms = std::trunc(seconds * 1000 + 0.5L);
    if (!std::isfinite(ms)) return 0;
    // Reduce first, so times beyond 64 bits still wrap instead of overflowing the conversion.
    const Real wrapped = std::fmod(ms, 4294967296.0L);
    // fmod keeps the sign, so a negative time wraps from the top: -1 ms becomes 4294967295.
    return static_cast<uint32_t>(static_cast<int64_t>(wrapped));
}

Rotation lightRotation(Vector& l) {
    if (length(l) > 0.001L)
        normalize(l);
    else
        l = {1, 0, 0};
    // Near (-1, 0, 0) the half-angle formula below would divide by almost zero, so a fixed half
    // turn is returned instead.
    if (l.x < -0.9999999L) return {0, 0, 1, 0};
    const Real half = std::sqrt((l.x + 1) * 0.5L);
    const Real twice = std::sqrt((l.x + 1) * 2);
    return {half, 0, -l.z / twice, l.y / twice};
}

int drawFrame(uint32_t now, uint32_t& lastReading) {
    EngineState& engine = engineState();
    if (!engine.running()) return 0;
    ViewState& v = viewState();
    platform::Frame& scene = engine.scene();

    const Vector p = v.camera.position();
    // The unsigned subtraction survives a wrap: a last reading of 4294967290 and now = 5 give an
    // elapsed time of 11.
    const uint32_t elapsed = now - lastReading;
    engine.objects.forEach([&](TObjectElement& object) {
        if (object.kind == kMeshObject)
            placeMeshObject(object, p, scene);
        else if (object.kind == kHumanObject)
            advanceHumanObject(object, elapsed, p, scene);
    });
    lastReading = now;

    if (v.cameraFrame) placeFrame(*v.cameraFrame, &scene, p, v.camera.orientation());

    Rotation r = lightRotation(v.lightVector);
    // When the light follows the camera, the camera's orbit is applied on top of the light's own
    // rotation.
    if (v.navigation.lightFollowsCamera == 1) r = v.camera.orbit * r;
    if (v.lightFrame) placeFrame(*v.lightFrame, &scene, {}, r);

    // Drawing stops at the first failure; the frame's result does not change.
    if (v.drawingEnabled == 1 && v.device && v.viewport) {
        (void)(scene.move(1.0f) && v.viewport->clear() && v.viewport->render(scene) &&
               v.device->update());
    }
    return engine.lifeState();
}

int drawRealTimeFrame() { return drawFrame(tickCount(), viewState().realClockLast); }

}  // namespace zovrik
