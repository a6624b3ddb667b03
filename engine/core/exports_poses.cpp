// Exports on poses: the standard pose and the display states 3 to 5, editing the standard
// pose, the named pose list and HPS files. Each finds the object by index; an index that
// names no human model does nothing and returns 0.
#include <vector>

#include "engine/base/safe_save.h"
#include "engine/core/export_guard.h"
#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/message_box.h"

using namespace zovrik;

ZOVRIK_API void _InitPause(int object) try {
    // Shows the model's initial pose, which is a display state separate from the standard pose
    // shown by _StandardPause.
    if (TZidezeza3Z* h = humanAt(object)) h->model.ShowInitialPose();
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _StandardPause(int object) try {
    if (TZidezeza3Z* h = humanAt(object)) h->model.ShowStandardPose();
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _OriginalPause(int object, int count, const ZReal* rotations, ZReal, ZReal, ZReal) try {
    // The root position is accepted and not used: the figure stays where it stands.
    if (TZidezeza3Z* h = humanAt(object)) h->model.ShowPose(count, rotations, nullptr);
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _PauseVector(int object, int count, const ZReal* rotations, ZReal x, ZReal y,
                             ZReal z) try {
    const Vector root{x, y, z};
    // Unlike _OriginalPause, the root is built before the lookup so that its address can be passed
    // to ShowPose.
    if (TZidezeza3Z* h = humanAt(object)) h->model.ShowPose(count, rotations, &root);
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _rotPartABS(int object, int part, ZReal w, ZReal x, ZReal y, ZReal z) try {
    // The turn is handed to the model together with the part, which is not checked here.
    if (TZidezeza3Z* h = humanAt(object)) h->model.RotatePartInModelAxes(part, {w, x, y, z});
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _tranMarkABS(int object, int part, ZReal dx, ZReal dy, ZReal dz) try {
    // dx, dy, dz go to MoveJoint as one offset vector for the given part.
    if (TZidezeza3Z* h = humanAt(object)) h->model.MoveJoint(part, {dx, dy, dz});
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _setSameLR(int object, int part) try {
    // MakeSameLR works on the model's displayed pose, unlike _setSameLRHumanMoveList, which works
    // on a motion key.
    if (TZidezeza3Z* h = humanAt(object)) h->model.MakeSameLR(part);
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _addNewHumanPauseList(int object) try {
    // addNew takes no name from the caller; the new pose's name can then be read with
    // _GetHumanPauseListName.
    if (TZidezeza3Z* h = humanAt(object)) h->poses.addNew();
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API int _GetHumanPauseListName(int object, int n, char* buffer) try {
    TZidezeza3Z* h = humanAt(object);
    // Gives nameAt's result, or 0 when no model is found.
    return h ? h->poses.nameAt(n, buffer) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _getHumanPause(int object, const char* name, int n, ZReal* rotations, ZReal* root3) try {
    TZidezeza3Z* h = humanAt(object);
    // getPose fills at most what its n rule allows from the named pose, and the root when root3 is
    // given; a null name or a missing model gives 0.
    return h && name ? h->poses.getPose(name, n, rotations, root3) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _SetHumanPause(int object, const char* name, int n, const ZReal* rotations, ZReal x,
                              ZReal y, ZReal z) try {
    TZidezeza3Z* h = humanAt(object);
    // x, y, z become the named pose's root, and n rotations come from the buffer under setPose's
    // rules.
    return h && name ? h->poses.setPose(name, n, rotations, {x, y, z}) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _ChangeHumanPauseListName(int object, const char* oldName, const char* newName) try {
    TZidezeza3Z* h = humanAt(object);
    // Gives 0 when no model is found or either name is null; otherwise it gives rename's result.
    return h && oldName && newName ? h->poses.rename(oldName, newName) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _DeleteHumanPauseListName(int object, const char* name) try {
    TZidezeza3Z* h = humanAt(object);
    return h && name ? h->poses.remove(name) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _rotPartABSHumanPauseList(int object, const char* name, int part, ZReal w, ZReal x,
                                         ZReal y, ZReal z) try {
    TZidezeza3Z* h = humanAt(object);
    if (!h || !name) return 0;
    const THumanModel& m = h->model;
    // Builds a parent table with one entry per model part, because rotatePartInModelAxes takes
    // parents as a plain array plus its length; for example, a 15-part model gives 15 entries.
    std::vector<int> parents(static_cast<size_t>(m.partCount()));
    for (int i = 0; i < m.partCount(); ++i) parents[static_cast<size_t>(i)] = m.parentOf(i);
    return h->poses.rotatePartInModelAxes(name, part, {w, x, y, z}, parents.data(), m.partCount());
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _LoadHPS(int object, const char* file) try {
    TZidezeza3Z* h = humanAt(object);
    // Gives LoadHPS's result unchanged, or 0 when the model or file name is missing.
    return h && file ? h->poses.LoadHPS(file) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API void _SaveHPS(int object, const char* file) try {
    TZidezeza3Z* h = humanAt(object);
    // An empty list writes no file at all.
    if (!h || !file || !h->poses.head()) return;
    // The HPS is written only if SafeSave opened its file; a false commit shows the cannot-write
    // message, and the caller gets no result either way.
    SafeSave save(file);
    if (save.file()) h->poses.WriteHPS(save.file());
    if (!save.commit()) showCannotWrite(file);
} catch (...) {
    zovrik::exportFailed();
}
