// The command exports: a human object's commands are its motions and its poses by name,
// numbered motions first. Choosing a command starts a motion or shows a pose; the playing
// motion can be stopped and its speed set.
#include "engine/core/engine_state.h"
#include "engine/core/export_guard.h"
#include "engine/core/zovrik3d.h"

using namespace zovrik;

namespace {
TObjectElement* humanObjectAt(int object) {
    return engineState().objects.find(object, kHumanObject);
}
}  // namespace

ZOVRIK_API int _GetCommadName(int object, int n, char* buffer) try {
    TObjectElement* element = humanObjectAt(object);
    if (!element || !buffer || n < 0) return 0;
    const TZidezeza3Z& h = element->human;
    if (h.motions.nameAt(n, buffer)) return 1;
    return h.poses.nameAt(n - h.motions.size(), buffer);
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _SetCommadName(int object, const char* name) try {
    TObjectElement* element = humanObjectAt(object);
    if (!element || !name) return 0;
    TZidezeza3Z& h = element->human;
    // A motion shadows a pose of the same name.
    if (h.motions.find(name)) {
        element->player.PrepareMotion(name, h.motions);
        element->playTime = 0;
        element->moving = 1;
        return 1;
    }
    Vector root;
    if (!h.poses.CopyNamedPose(name, element->currentPose, root)) return 0;
    h.model.ShowPoseWithRoot(element->currentPose, root);
    element->playTime = 0;
    element->moving = 0;
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API void _StopMove(int object) try {
    // Play time and the pose shown stay as they are.
    if (TObjectElement* element = humanObjectAt(object)) element->moving = 0;
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _SetSpeed(int object, ZReal speed) try {
    // Any value: 0 holds the play time, a negative one plays backwards.
    if (TObjectElement* element = humanObjectAt(object)) element->speed = speed;
} catch (...) {
    zovrik::exportFailed();
}
