// Exports on motions: the motion list and its keys, MOV and P3D files, and the motion at a
// time. Each finds the object by index; an index that names no human model does nothing and
// returns 0.
#include <algorithm>

#include "engine/base/safe_save.h"
#include "engine/core/engine_state.h"
#include "engine/core/export_guard.h"
#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "engine/human/p3d_format.h"
#include "engine/platform/message_box.h"

using namespace zovrik;

namespace {

// The named motion of a human object when it has keys and parts, else null.
THumanMoveElement* motionAt(int object, const char* name) {
    TZidezeza3Z* h = humanAt(object);
    if (!h || !name) return nullptr;
    THumanMoveElement* motion = h->motions.find(name);
    // An empty motion counts as missing, so every export built on motionAt treats it like an
    // unknown name and gives 0 or does nothing.
    return motion && !motion->empty() ? motion : nullptr;
}

// The named motion when key (and part, when given) lie within it, else null.
THumanMoveElement* motionKeyAt(int object, const char* name, int key, int part = 0) {
    THumanMoveElement* motion = motionAt(object, name);
    // With the default part 0, the part test passes for any non-empty motion, so callers that pass
    // no part have only key checked.
    if (!motion || !motion->hasKey(key) || part < 0 || part >= motion->partCount()) return nullptr;
    return motion;
}

void writeRotation(const Rotation& q, Real* out) {
    // Writes q in w,x,y,z order into four consecutive slots of out.
    out[0] = q.w, out[1] = q.x, out[2] = q.y, out[3] = q.z;
}

}  // namespace

// ---- The motion list ------------------------------------------------------------------------

ZOVRIK_API void _AddHumanMoveListNew(int object, int keys, ZReal period) try {
    // keys and period go to addNew unchecked; period is narrowed from long double to double.
    if (TZidezeza3Z* h = humanAt(object)) h->motions.addNew(keys, static_cast<double>(period));
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API int _GetHumanMoveListName(int object, int n, char* buffer) try {
    TZidezeza3Z* h = humanAt(object);
    return h ? h->motions.nameAt(n, buffer) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _ChangeHumanMoveListName(int object, const char* oldName, const char* newName) try {
    TZidezeza3Z* h = humanAt(object);
    // Gives 0 when no model is found or either name is null; otherwise it gives rename's result.
    return h && oldName && newName ? h->motions.rename(oldName, newName) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _DeleteHumanMoveListName(int object, const char* name) try {
    TZidezeza3Z* h = humanAt(object);
    return h && name ? h->motions.remove(name) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _GetHumanMoveListCycle(int object, const char* name) try {
    const THumanMoveElement* motion = motionAt(object, name);
    // Gives the key count, so an unknown or empty motion reads as 0 keys.
    return motion ? motion->keyCount() : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API ZReal _GetHumanMoveListPeriod(int object, const char* name) try {
    const THumanMoveElement* motion = motionAt(object, name);
    // 0 stands for an unknown or empty motion as well as for a zero period.
    return motion ? static_cast<ZReal>(motion->period()) : 0.0L;
} catch (...) {
    return zovrik::exportFailed(ZReal{0});
}

ZOVRIK_API void _setHumanMoveListPeriod(int object, const char* name, ZReal period) try {
    if (THumanMoveElement* motion = motionAt(object, name))
        motion->setPeriod(static_cast<double>(period));
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API int _GetHumanMoveListWaveFlg(int object, const char* name) try {
    const THumanMoveElement* motion = motionAt(object, name);
    // Any nonzero repeat value reads back as 1.
    return motion && motion->repeat() != 0 ? 1 : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API void _SetHumanMoveListWaveFlg(int object, const char* name, signed char flag) try {
    // The flag goes to setRepeat as given; _GetHumanMoveListWaveFlg later reports any nonzero
    // value as 1.
    if (THumanMoveElement* motion = motionAt(object, name)) motion->setRepeat(flag);
} catch (...) {
    zovrik::exportFailed();
}

// ---- Keys ---------------------------------------------------------------------------------------

ZOVRIK_API int _getPauseVectorHML(int object, const char* name, int key, int n, ZReal* rotations,
                                  ZReal* root3) try {
    const THumanMoveElement* motion = motionKeyAt(object, name, key);
    if (!motion) return 0;
    const THumanPause& pose = motion->key(key);
    // At most min(n, part count) rotations are written, four reals each; for example, n 10 with 15
    // parts writes 40 values, and a negative n writes none.
    if (rotations)
        for (int i = 0; i < std::min(n, pose.count()); ++i) writeRotation(pose[i], rotations + 4 * i);
    if (root3) {
        // The root is the key's root offset; root3 takes x, y, z.
        const Vector& root = motion->root(key);
        root3[0] = root.x, root3[1] = root.y, root3[2] = root.z;
    }
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _SetPauseVectorHML(int object, const char* name, int key, int n,
                                  const ZReal* rotations, ZReal x, ZReal y, ZReal z) try {
    THumanMoveElement* motion = motionKeyAt(object, name, key);
    if (!motion) return 0;
    // Rotations up to the clamped n come from the buffer and the remaining parts become identity;
    // for example, n 3 on a 5-part key resets parts 3 and 4. A null buffer resets every part.
    THumanPause& pose = motion->editKey(key);
    const int given = rotations ? std::clamp(n, 0, pose.count()) : 0;
    for (int i = 0; i < given; ++i) {
        const ZReal* q = rotations + 4 * i;
        pose[i] = {q[0], q[1], q[2], q[3]};
    }
    for (int i = given; i < pose.count(); ++i) pose[i] = Rotation::identity();
    // The root is always replaced, even when no rotations were given.
    motion->editRoot(key) = {x, y, z};
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _rotPartABSHumanMoveList(int object, const char* name, int part, int key, ZReal w,
                                        ZReal x, ZReal y, ZReal z) try {
    THumanMoveElement* motion = motionKeyAt(object, name, key, part);
    if (!motion) return 0;
    // The chain comes from the model's parents; a parent the model or the key does not have
    // ends it.
    const THumanModel& model = humanAt(object)->model;
    THumanPause& pose = motion->editKey(key);
    // limit keeps every parent index inside both the model and the key, so neither is indexed past
    // its end.
    const int limit = std::min(model.partCount(), pose.count());
    auto parentOf = [&](int i) {
        // Parents come from the model; for example, with a 20-part model and a 15-part key, a
        // parent of 16 becomes -1.
        const int p = i < model.partCount() ? model.parentOf(i) : -1;
        return p < limit ? p : -1;
    };
    // turnPartInModelAxes gets the key's part count, the turn, access to each stored rotation and
    // the parent lookup, and its result is returned.
    return turnPartInModelAxes(pose.count(), part, {w, x, y, z},
                               [&](int i) -> Rotation& { return pose[i]; }, parentOf);
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _InitPartABSHumanMoveList(int object, const char* name, int part, int key) try {
    THumanMoveElement* motion = motionKeyAt(object, name, key, part);
    if (!motion) return 0;
    // Resets one part of one key to the identity rotation; the other parts and the root stay as
    // they are.
    motion->editKey(key)[part] = Rotation::identity();
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _setSameLRHumanMoveList(int object, const char* name, int part, int key) try {
    THumanMoveElement* motion = motionKeyAt(object, name, key, part);
    if (!motion) return 0;
    const THumanModel& model = humanAt(object)->model;
    // Half a cycle later; with one key that is the same key.
    const int K = motion->keyCount();
    // K is at least 1 here because the motion passed motionKeyAt; with 8 keys, key 2 maps to key 6
    // and key 6 to (6+4)%8 = 2.
    const int target = (key + K / 2) % K;
    // A part with no mirror, or whose mirror lies beyond this motion's parts, is written onto
    // itself.
    int partner = part < model.partCount() ? model.mirrorOf(part) : -1;
    if (partner >= motion->partCount()) partner = -1;
    // The mirror is taken from the source key before anything is written, so with one key the part
    // is overwritten by its own mirror.
    const Rotation mirror = mirrored(motion->key(key)[part]);
    motion->editKey(target)[partner >= 0 ? partner : part] = mirror;
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _movVectorHumanMoveList(int object, const char* name, int key, ZReal dx, ZReal dy,
                                       ZReal dz) try {
    THumanMoveElement* motion = motionKeyAt(object, name, key);
    if (!motion) return 0;
    // Shifts the key's root by the offset; _InitVectorHumanMoveList sets it back to the origin.
    motion->editRoot(key) += Vector{dx, dy, dz};
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API int _InitVectorHumanMoveList(int object, const char* name, int key) try {
    THumanMoveElement* motion = motionKeyAt(object, name, key);
    if (!motion) return 0;
    motion->editRoot(key) = Vector{};
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}

// ---- MOV and P3D files ------------------------------------------------------------------------

ZOVRIK_API int _LoadMOV(int object, const char* file) try {
    TZidezeza3Z* h = humanAt(object);
    // Gives LoadMOV's result unchanged, or 0 when the model or file name is missing.
    return h && file ? h->motions.LoadMOV(file) : 0;
} catch (...) {
    return zovrik::exportFailed(0);
}

ZOVRIK_API void _SaveMOV(int object, const char* file) try {
    TZidezeza3Z* h = humanAt(object);
    // An empty list writes no file at all.
    if (!h || !file || !h->motions.head()) return;
    // The MOV is written only if SafeSave opened its file; a false commit shows the cannot-write
    // message, and the caller gets no result either way.
    SafeSave save(file);
    if (save.file()) h->motions.WriteMOV(save.file());
    if (!save.commit()) showCannotWrite(file);
} catch (...) {
    zovrik::exportFailed();
}

ZOVRIK_API void _SaveP3D(int object, const char* file) try {
    TZidezeza3Z* h = humanAt(object);
    if (!h || !file) return;
    // Unlike _SaveMOV, the P3D is written even when the motion list is empty.
    SafeSave save(file);
    if (save.file()) WriteP3D(*h, save.file());
    if (!save.commit()) showCannotWrite(file);
} catch (...) {
    zovrik::exportFailed();
}

// ---- The motion at a time ------------------------------------------------------------------------

ZOVRIK_API int _GetPauseVectorHMLatTime(int object, ZReal seconds, const char* name, int n,
                                        ZReal* rotations, ZReal* root3) try {
    // Works on the object element instead of the model alone, because it uses the element's
    // player, speed and playTime.
    TObjectElement* element = engineState().objects.find(object, kHumanObject);
    if (!element || !name) return 0;
    const THumanMoveElement* motion = element->human.motions.find(name);
    if (!motion) return 0;
    // Stepping through the times of one motion prepares it once: the player keeps what it
    // prepared while the motion's revision stays the same.
    THumanMoveSmooth& player = element->player;
    // The player is prepared again only when it holds nothing or holds an older revision of this
    // motion; a failed prepare gives 0.
    if ((player.empty() || player.preparedRevision() != motion->revision()) &&
        !player.prepare(*motion))
        return 0;
    // The time is scaled by the element's speed, so speed 0.5 at 4 seconds evaluates 2 seconds;
    // the result is kept as playTime.
    element->playTime = element->speed * seconds;

    // The working pose keeps the motion's part count from call to call, so stepping allocates
    // nothing.
    static THumanPause working;
    Vector root;
    // A failed evaluation gives 0 before either output buffer is touched.
    if (!player.EvaluateMotion(element->playTime, working, root)) return 0;
    if (root3) root3[0] = root.x, root3[1] = root.y, root3[2] = root.z;
    if (rotations) {
        // Slots past the motion's parts, up to n, get identity; for example, n 20 with 15 parts
        // writes 15 evaluated and 5 identity rotations, and max keeps a negative n from writing
        // anything.
        const int copied = std::min(n, working.count());
        for (int i = 0; i < copied; ++i) writeRotation(working[i], rotations + 4 * i);
        for (int i = std::max(copied, 0); i < n; ++i) writeRotation(Rotation::identity(), rotations + 4 * i);
    }
    return 1;
} catch (...) {
    return zovrik::exportFailed(0);
}
