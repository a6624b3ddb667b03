// Exports on the human model's structure, display, HML files and marks. Each finds the
// object by index; an index that names no human model does nothing and returns 0.
#include <cstring>

#include "engine/base/safe_save.h"
#include "engine/core/export_guard.h"
#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/message_box.h"

using namespace zovrik;

ZOVRIK_API void _NewHML(int object) try {
    if (TZidezeza3Z* h = humanAt(object)) h->NewHML();
} catch (...) {
    zovrik::exportFailed();
}

// The arrays go to ModHML as given, and it decides how count, parents, mirrors and names are read;
// a missing model gives 0.
ZOVRIK_API int _ModHML(int object, int count, const int* parents, const int* mirrors,
                       const char* names) try {
    TZidezeza3Z* h = humanAt(object);
    return h ? h->ModHML(count, parents, mirrors, names) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _GetHML(int object, int* count, int* parents, int* mirrors, char* names,
                       int capacity) try {
    TZidezeza3Z* h = humanAt(object);
    // capacity is passed along with names so that DescribeSkeleton knows the size of the names
    // buffer.
    return h ? h->model.DescribeSkeleton(count, parents, mirrors, names, capacity) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _GetHMLStatus(int object, char* rokName64, unsigned char* optimise,
                             unsigned char* smoothing, unsigned char* removeFaces, double* angle,
                             ZReal* origin3, int* partCount, double* scale) try {
    TZidezeza3Z* h = humanAt(object);
    // Gives 0 only when no human model has that index; every output pointer is optional, and a
    // null one is skipped.
    if (!h) return 0;
    const THumanModel& m = h->model;
    // Copies the ROK name together with its terminating zero.
    if (rokName64) std::memcpy(rokName64, m.rokName(), std::strlen(m.rokName()) + 1);
    if (optimise) *optimise = m.optimise();
    if (smoothing) *smoothing = m.smoothing();
    if (removeFaces) *removeFaces = m.removeFaces();
    if (angle) *angle = m.smoothingAngle();
    // The comma expressions keep all three coordinate writes under the one if.
    if (origin3) origin3[0] = m.origin().x, origin3[1] = m.origin().y, origin3[2] = m.origin().z;
    if (partCount) *partCount = m.partCount();
    if (scale) *scale = m.scale();
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _GetnGroup(int object) try {
    TZidezeza3Z* h = humanAt(object);
    return h ? h->model.groupCount() : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _CheckGroup(int object, int group) try {
    TZidezeza3Z* h = humanAt(object);
    return h ? h->model.CheckGroup(group) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _GetPart(int object, int part, int* groups4, int* side, ZReal* joint3,
                        ZReal* rotation4, int* parent) try {
    TZidezeza3Z* h = humanAt(object);
    // part must lie in 0 to partCount-1; outside that range nothing is written and 0 is returned.
    if (!h || part < 0 || part >= h->model.partCount()) return 0;
    const THumanPart& p = h->model.part(part);
    // Copies the whole groups array in one block, so groups4 must hold sizeof p.groups bytes.
    if (groups4) std::memcpy(groups4, p.groups, sizeof p.groups);
    if (side) *side = p.side;
    if (joint3) joint3[0] = p.joint.x, joint3[1] = p.joint.y, joint3[2] = p.joint.z;
    // standard is the part's stored rotation, written w,x,y,z; the comma chain keeps all four
    // writes under the if.
    if (rotation4)
        rotation4[0] = p.standard.w, rotation4[1] = p.standard.x, rotation4[2] = p.standard.y,
        rotation4[3] = p.standard.z;
    if (parent) *parent = p.parent;
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API void _ModifyPartsGroup(int object, int part, const int* groups4) try {
    // part and groups4 go to SetPartGroups as given, without being checked here.
    if (TZidezeza3Z* h = humanAt(object)) h->model.SetPartGroups(part, groups4);
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _SetMHLScale(int object, ZReal scale) try {
    // The long double scale is narrowed to double before the model stores it.
    if (TZidezeza3Z* h = humanAt(object)) h->model.setScale(static_cast<double>(scale));
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _DspOnlyGroups(int object, int group) try {
    if (TZidezeza3Z* h = humanAt(object)) h->model.ShowOnlyGroup(group);
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _DspOnlyParts(int object, int part) try {
    if (TZidezeza3Z* h = humanAt(object)) h->model.ShowOnlyPart(part);
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _RokPause(int object) try {
    // Hands display back from a single group or part to the whole ROK model.
    if (TZidezeza3Z* h = humanAt(object)) h->model.ShowWholeRok();
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API int _SaveHML(int object, const char* file) try {
    TZidezeza3Z* h = humanAt(object);
    // A model with no parts writes no file and gives 0.
    if (!h || !file || h->model.partCount() < 1) return 0;
    // The HML is written only if SafeSave opened its file, and commit() decides the outcome; a
    // false commit shows the cannot-write message for the target name and gives 0.
    SafeSave save(file);
    if (save.file()) h->model.WriteHML(save.file());
    if (!save.commit()) {
        showCannotWrite(file);
        return 0;
    }
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API void _EnableMark(int object, int part) try {
    if (TZidezeza3Z* h = humanAt(object)) h->model.EnableMark(part);
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _EnableMarkP(int object, ZReal x, ZReal y, ZReal z) try {
    // Places the mark at a point given as x, y, z instead of on a part.
    if (TZidezeza3Z* h = humanAt(object)) h->model.EnableMarkAt({x, y, z});
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _DisableMark(int object) try {
    if (TZidezeza3Z* h = humanAt(object)) h->model.DisableMark();
} catch (...) {
    zovrik::exportFailed();
}
