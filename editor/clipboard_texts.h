#pragma once
// Poses and whole motions as plain text on the system clipboard, so they travel between poses,
// keys, motions and running copies of the editor. The pose and motion editors write a pose (one
// frame), the motion editor a whole motion; reading fills the process-wide ClipboardBuffer, from
// which the editors take what they need. The engine is not involved.
//
// Pose text (every line ends with CR LF):
//   HPS002 / CopyData / part count / root "x y z" / one "w x y z" line per part
// Motion text:
//   MOV002 / CopyData / part count / frame count / TRUE or FALSE / period /
//   per frame: root "x y z", then one "w x y z" line per part
// Numbers are written with six decimals in the "C" locale's form whatever the process's locale.
#include <cstdint>
#include <vector>

#include <QByteArray>

#include "engine/core/zovrik3d.h"

namespace velquist {

// Clipboard texts are foreign input: counts above these are refused.
constexpr int kMaxClipboardParts = 10000;
constexpr int kMaxClipboardFrames = 10000;

struct ClipboardBuffer {
    enum Kind { Nothing = 0, Pose = 1, Motion = 2 };
    int kind = Nothing;
    int parts = 0;                    // quaternions per frame
    int frames = 0;                   // frames of a motion; 1 for a pose
    ZReal period = 0;                 // motion only, finite and above 0
    bool repeat = false;              // motion only
    std::vector<ZReal> roots;         // (x, y, z) per frame
    std::vector<ZReal> quaternions;   // (w, x, y, z) per part per frame, frame after frame;
                                      // each one has unit length

    // Root and first quaternion of frame i.
    const ZReal* root(int frame) const { return roots.data() + 3 * frame; }
    const ZReal* frame(int frame) const {
        return quaternions.data() + 4 * static_cast<std::int64_t>(frame) * parts;
    }
};

// The buffer filled by the last ReadClipboard (the motion dialogs resample it in place).
ClipboardBuffer& clipboardBuffer();

// The texts themselves, without touching the clipboard.
QByteArray poseText(int parts, const ZReal* root, const ZReal* quaternions);
QByteArray motionText(int parts, int frames, ZReal period, bool repeat, const ZReal* roots,
                      const ZReal* quaternions);
// Parses a clipboard text into buffer and returns its kind (0 when unusable). Lines end at CR,
// LF, CR LF or LF CR; a last line without a break is still read. Counts must lie in 1..10,000;
// a non-finite number or a period that is not finite and above 0 makes the text unusable; a
// zero quaternion becomes the identity and every quaternion is normalised. Values that do not
// scan keep their defaults (root 0, quaternion at rest). A pose text may stop early (missing
// parts at rest); a motion text may not.
int parseClipboardText(const QByteArray& text, ClipboardBuffer& buffer);

// Sets the clipboard's text to a pose, replacing what was there.
void WritePoseText(int parts, const ZReal* root, const ZReal* quaternions);
// Sets the clipboard's text to a motion.
void WriteMotionText(int parts, int frames, ZReal period, bool repeat, const ZReal* roots,
                     const ZReal* quaternions);
// Reads the clipboard's text into clipboardBuffer() and returns its kind; 0 when it holds no
// text or none usable.
int ReadClipboard();

// A pose held in the buffer, fitted to n parts: the first min(n, parts) quaternions, any further
// parts at rest, and the root. False (nothing written) unless the buffer holds a pose.
bool TakePose(int n, ZReal* pose, ZReal* root);
// Frame i of a motion held in the buffer, fitted to n parts as above. False unless the buffer
// holds a motion with more than i frames.
bool TakeFrame(int i, int n, ZReal* pose, ZReal* root);
// The same from a copy of the buffer (the motion paste dialog works on its own copy).
bool TakeFrame(const ClipboardBuffer& buffer, int i, int n, ZReal* pose, ZReal* root);

// Makes a quaternion unit length with w >= 0; one of zero length (or not finite) becomes the
// identity, never NaN.
void normaliseQuaternion(ZReal* q);

}  // namespace velquist
