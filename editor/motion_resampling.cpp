/*
 * Resamples a clipboard motion to a new frame count. Repeat, Extract and Coarsen copy whole old
 * frames into new buffers through pickFrames. Interpolate instead builds a temporary motion in the
 * engine from the old keys, reads poses back at the new frames' times, then deletes it. The button
 * captions and the choice of operation depend on whether the frame count grows. The buffer is
 * replaced only after the new frames are complete.
 */
#include "editor/motion_resampling.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "editor/engine_binding.h"
#include "editor/move_edit_form.h"
#include "editor/ui_text.h"

namespace velquist {
namespace {

// The ratio uses integer division: 6 to 24 frames gives 4, 7 to 3 gives 2, and any count of 0 or
// less gives 0.
int ratio(int from, int to) {
    if (from <= 0 || to <= 0) return 0;
    return std::max(from, to) / std::min(from, to);
}

// Accepts only a motion buffer whose root and quaternion arrays exactly match its frame and part
// counts, so indexing any frame below frames stays in range.
bool holdsMotion(const ClipboardBuffer& motion) {
    return motion.kind == ClipboardBuffer::Motion && motion.frames > 0 && motion.parts > 0 &&
           motion.roots.size() == size_t(3) * size_t(motion.frames) &&
           motion.quaternions.size() == size_t(4) * size_t(motion.frames) * size_t(motion.parts);
}

// The buffer's frames rebuilt from old frame source(i) for each new frame i.
template <typename Source>
void pickFrames(ClipboardBuffer& motion, int frames, Source source) {
    // The part count is widened to 64 bits so that 4 * parts * i is computed without int overflow.
    const std::int64_t parts = motion.parts;
    std::vector<ZReal> roots(size_t(3) * size_t(frames));
    std::vector<ZReal> quaternions(size_t(4 * parts) * size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const int from = source(i);
        // source(i) must lie in 0..frames-1 of the old buffer. Rows are read from the old arrays
        // before those arrays are replaced below.
        std::copy_n(motion.root(from), 3, roots.begin() + 3 * i);
        std::copy_n(motion.frame(from), 4 * parts, quaternions.begin() + 4 * parts * i);
    }
    motion.roots = std::move(roots);
    motion.quaternions = std::move(quaternions);
    motion.frames = frames;
}

// A name for the temporary motion that no motion of the list has.
QByteArray temporaryName(const EngineApi& api) {
    QList<QByteArray> names;
    char buffer[64] = {};
    // Names are collected until the engine refuses an index. The loop below then tries
    // "interpolation-0", "interpolation-1" and so on, and returns the first name not already in
    // the list.
    for (int i = 0; api.GetHumanMoveListName(0, i, buffer); ++i) names.append(QByteArray(buffer));
    for (int i = 0;; ++i) {
        const QByteArray name = "interpolation-" + QByteArray::number(i);
        if (!names.contains(name)) return name;
    }
}

}  // namespace

// Equal counts fall into the shrinking branch, so they give Extract or Coarsen.
Resampling resamplingFor(int from, int to, bool firstButton) {
    if (to > from) return firstButton ? Resampling::Repeat : Resampling::Interpolate;
    return firstButton ? Resampling::Extract : Resampling::Coarsen;
}

QString firstButtonCaption(int from, int to) {
    const int k = ratio(from, to);
    return to < from ? uiText("パターンの1/%1を取出す").arg(k)
                     : uiText("同じパターンを%1回繰り返す").arg(k);
}

QString secondButtonCaption(int from, int to) {
    const int k = ratio(from, to);
    return to < from ? uiText("一回のパターンを1/%1粗く分解する").arg(k)
                     : uiText("一回のパターンを%1倍細かく補間し分割する").arg(k);
}

bool resampleMotion(ClipboardBuffer& motion, int frames, Resampling operation) {
    // Interpolate is refused here because it needs the engine; interpolateMotion handles it.
    if (!holdsMotion(motion) || frames <= 0 || operation == Resampling::Interpolate) return false;
    const int d = motion.frames;
    if (frames == d) return true;
    switch (operation) {
    case Resampling::Repeat:
        // Source i is i mod d. Going from d = 4 to 6 frames reads 0,1,2,3,0,1.
        pickFrames(motion, frames, [d](int i) { return i % d; });
        // The period scales with the frame count: 1.0 over 4 frames grown to 6 becomes 1.5.
        motion.period = motion.period * frames / d;
        break;
    case Resampling::Extract:
        // Growing by extraction has nothing to extract: the frames past the end repeat.
        pickFrames(motion, frames, [d](int i) { return i % d; });
        motion.period = motion.period * frames / d;
        break;
    case Resampling::Coarsen:
        // Source i is floor(i * d / frames). Going from d = 8 to 3 frames picks old frames 0, 2
        // and 5, and the period stays as it was.
        pickFrames(motion, frames,
                   [d, frames](int i) { return int(std::int64_t(i) * d / frames); });
        break;
    case Resampling::Interpolate: return false;
    }
    return true;
}

bool interpolateMotion(const EngineApi& api, ClipboardBuffer& motion, int frames, int n) {
    if (!holdsMotion(motion) || frames < 2 || n <= 0) return false;
    const int d = motion.frames;
    if (frames == d) return true;
    const bool repeat = motion.repeat;
    // Where frame i lies in units of old keys: i * d / frames for a repeating motion (the cycle
    // closes back on key 0), i * (d - 1) / (frames - 1) for one that runs from its first key to
    // its last.
    const std::int64_t num = repeat ? d : d - 1;
    const std::int64_t den = repeat ? frames : frames - 1;

    std::vector<ZReal> keyPose(size_t(4) * size_t(n));
    // The copy keeps the buffer's other fields, such as period and repeat. Only parts, frames and
    // the two arrays are rebuilt.
    ClipboardBuffer result = motion;
    result.parts = n;
    result.frames = frames;
    result.roots.assign(size_t(3) * size_t(frames), 0);
    result.quaternions.assign(size_t(4) * size_t(n) * size_t(frames), 0);

    const QByteArray name = temporaryName(api);
    bool needEngine = false;
    // The engine is used only if some frame falls between keys. If every frame falls on a key, no
    // temporary motion is created.
    for (int i = 0; i < frames; ++i)
        if ((i * num) % den != 0) needEngine = true;
    if (needEngine) {
        // addMotionNamed returns an empty string on success. The temporary motion gets d keys and
        // the buffer's period, so engine times line up with the old keys.
        if (!addMotionNamed(api, name, d, motion.period).isEmpty()) return false;
        api.SetHumanMoveListWaveFlg(0, name.constData(), repeat ? 1 : 0);
        ZReal keyRoot[3];
        for (int k = 0; k < d; ++k) {
            if (!TakeFrame(motion, k, n, keyPose.data(), keyRoot) ||
                !api.SetPauseVectorHML(0, name.constData(), k, n, keyPose.data(), keyRoot[0],
                                       keyRoot[1], keyRoot[2])) {
                // A failed key write deletes the temporary motion, which leaves the motion list as
                // it was.
                api.DeleteHumanMoveListName(0, name.constData());
                return false;
            }
        }
    }
    bool ok = true;
    for (int i = 0; i < frames && ok; ++i) {
        ZReal* pose = result.quaternions.data() + size_t(4) * size_t(n) * size_t(i);
        ZReal* root = result.roots.data() + 3 * i;
        if ((i * num) % den == 0) {
            ok = TakeFrame(motion, int(i * num / den), n, pose, root);
        } else {
            // The time is period * i / den. For 4 repeating keys over 8 frames with period 2,
            // frame 3 is read at 0.75.
            const ZReal time = motion.period * ZReal(i) / ZReal(den);
            ok = api.GetPauseVectorHMLatTime(0, time, name.constData(), n, pose, root) != 0;
        }
    }
    // The temporary motion is removed whether or not every read succeeded. The buffer is replaced
    // only when all frames were filled.
    if (needEngine) api.DeleteHumanMoveListName(0, name.constData());
    if (!ok) return false;
    motion = std::move(result);
    return true;
}

}  // namespace velquist
