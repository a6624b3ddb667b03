#include "engine/core/frame_objects.h"

#include "engine/platform/platform_handover.h"

namespace zovrik {

Vector placementPosition(const TObjectElement& object, const Vector& cameraPosition) {
    if (object.placementScale == 1.0L) return object.position;
    return cameraPosition + object.placementScale * (object.position - cameraPosition);
}

void placeMeshObject(TObjectElement& object, const Vector& cameraPosition, platform::Frame& scene) {
    if (!object.frame) return;
    placeFrame(*object.frame, &scene, placementPosition(object, cameraPosition), object.orientation);
}

platform::Frame* humanRootFrame(TObjectElement& object) { return object.human.model.rootFrame(); }

void advanceHumanObject(TObjectElement& object, uint32_t elapsedMs, const Vector& cameraPosition,
                        platform::Frame& scene) {
    if (object.moving) {
        object.playTime += static_cast<Real>(elapsedMs) * object.speed * 0.001L;
        // The pose at the play time becomes the current pose and is shown with its root; a
        // player without a motion leaves the figure as it was.
        Vector root;
        if (object.player.EvaluateMotion(object.playTime, object.currentPose, root))
            object.human.model.ShowPoseWithRoot(object.currentPose, root);
    }
    if (platform::Frame* root = humanRootFrame(object))
        placeFrame(*root, &scene, placementPosition(object, cameraPosition), object.orientation);
}

}  // namespace zovrik
