// Exports on poses: the standard pose and the display states 3 to 5, editing the standard
// pose, the named pose list and HPS files. Each finds the object by index; an index that
// names no human model does nothing and returns 0.
#include <vector>

#include "engine/core/zovrik3d.h"
#include "engine/human/human_loads.h"
#include "engine/core/safe_save.h"

using namespace zovrik;

// Each edit here returns nothing, so a caller cannot tell an unknown object index from a change
// that was made.
ZOVRIK_API void _InitPause(int object) {
    if (TZidezeza3Z* h = humanAt(object)) h->model.ShowInitialPose();
}

ZOVRIK_API void _StandardPause(int object) {
    if (TZidezeza3Z* h = humanAt(object)) h->model.ShowStandardPose();
}

ZOVRIK_API void _OriginalPause(int object, int count, const ZReal* rotations, ZReal, ZReal, ZReal) {
    // The root position is accepted and not used: the figure stays where it stands.
    if (TZidezeza3Z* h = humanAt(object)) h->model.ShowPose(count, rotations, nullptr);
}

// Unlike _OriginalPause, the root position is passed on: root is built before the lookup and lives
// until ShowPose returns, so its address stays valid for the call.
ZOVRIK_API void _PauseVector(int object, int count, const ZReal* rotations, ZReal x, ZReal y,
                             ZReal z) {
    const Vector root{x, y, z};
    if (TZidezeza3Z* h = humanAt(object)) h->model.ShowPose(count, rotations, &root);
}

// The quaternion arrives w first, matching the order the Rotation braces take it in.
ZOVRIK_API void _rotPartABS(int object, int part, ZReal w, ZReal x, ZReal y, ZReal z) {
    if (TZidezeza3Z* h = humanAt(object)) h->model.RotatePartInModelAxes(part, {w, x, y, z});
}

ZOVRIK_API void _tranMarkABS(int object, int part, ZReal dx, ZReal dy, ZReal dz) {
    if (TZidezeza3Z* h = humanAt(object)) h->model.MoveJoint(part, {dx, dy, dz});
}

ZOVRIK_API void _setSameLR(int object, int part) {
    if (TZidezeza3Z* h = humanAt(object)) h->model.MakeSameLR(part);
}

ZOVRIK_API void _addNewHumanPauseList(int object) {
    if (TZidezeza3Z* h = humanAt(object)) h->poses.addNew();
}

// Returns what nameAt returns, having written the n-th name into buffer; an object that is not a
// human model returns 0 and leaves buffer untouched.
ZOVRIK_API int _GetHumanPauseListName(int object, int n, char* buffer) {
    TZidezeza3Z* h = humanAt(object);
    return h ? h->poses.nameAt(n, buffer) : 0;
}

// A null name returns 0 before the list is searched; otherwise getPose fills rotations and root3,
// and its result is returned.
ZOVRIK_API int _getHumanPause(int object, const char* name, int n, ZReal* rotations, ZReal* root3) {
    TZidezeza3Z* h = humanAt(object);
    return h && name ? h->poses.getPose(name, n, rotations, root3) : 0;
}

ZOVRIK_API int _SetHumanPause(int object, const char* name, int n, const ZReal* rotations, ZReal x,
                              ZReal y, ZReal z) {
    TZidezeza3Z* h = humanAt(object);
    return h && name ? h->poses.setPose(name, n, rotations, {x, y, z}) : 0;
}

// Both names must be non-null; what an unknown or already used name gives is up to rename.
ZOVRIK_API int _ChangeHumanPauseListName(int object, const char* oldName, const char* newName) {
    TZidezeza3Z* h = humanAt(object);
    return h && oldName && newName ? h->poses.rename(oldName, newName) : 0;
}

ZOVRIK_API int _DeleteHumanPauseListName(int object, const char* name) {
    TZidezeza3Z* h = humanAt(object);
    return h && name ? h->poses.remove(name) : 0;
}

ZOVRIK_API int _rotPartABSHumanPauseList(int object, const char* name, int part, ZReal w, ZReal x,
                                         ZReal y, ZReal z) {
    TZidezeza3Z* h = humanAt(object);
    if (!h || !name) return 0;
    const THumanModel& m = h->model;
    // The pose list holds no skeleton, so every part's parent is copied from the model into a
    // table indexed by part, with partCount entries, for the rotation in model axes.
    std::vector<int> parents(static_cast<size_t>(m.partCount()));
    for (int i = 0; i < m.partCount(); ++i) parents[static_cast<size_t>(i)] = m.parentOf(i);
    return h->poses.rotatePartInModelAxes(name, part, {w, x, y, z}, parents.data(), m.partCount());
}

ZOVRIK_API int _LoadHPS(int object, const char* file) {
    TZidezeza3Z* h = humanAt(object);
    return h && file ? h->poses.LoadHPS(file) : 0;
}

// Nothing is written for an object that is not a human model or for a null file name.
ZOVRIK_API void _SaveHPS(int object, const char* file) {
    TZidezeza3Z* h = humanAt(object);
    // An empty list writes no file at all.
    if (!h || !file || !h->poses.head()) return;
    // WriteHPS runs only on a file that opened; commit decides whether the new file is kept, and a
    // false result shows the cannot-write message naming the file.
    SafeSave save(file);
    if (save.file()) h->poses.WriteHPS(save.file());
    if (!save.commit()) showCannotWrite(file);
}
